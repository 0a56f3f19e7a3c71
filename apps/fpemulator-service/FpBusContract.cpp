/*
 * Reads the XML of a D-Bus interface into tables of methods and properties, and makes the
 * introspection text from the same XML. The constructors keep the text and parse it at once; after
 * an error the tables may be filled only in part, so isValid() has to be asked before they are
 * used. The introspection is cut from the kept text and not put together from the tables, so it
 * repeats the file's own wording.
 */
#include "FpBusContract.h"
#include "ServiceText.h"

#include <QXmlStreamReader>

namespace {

// As the bus's own objects describe them; the Properties interface announces no change signal,
// since no property of this object sends one.
constexpr char StandardInterfaces[] = R"(  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="xml_data" type="s" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Set">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="in"/>
    </method>
    <method name="GetAll">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="values" type="a{sv}" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.DBus.Peer">
    <method name="Ping"/>
    <method name="GetMachineId"><arg name="machine_uuid" type="s" direction="out"/></method>
  </interface>
)";

} // namespace

FpBusContract::FpBusContract()
    : FpBusContract(QString::fromUtf8(interfaceFile()))
{
}

FpBusContract::FpBusContract(const QString &xml)
    : m_xml(xml)
{
    parse(xml);
}

// Goes through the XML once, with method naming the element it is inside of. The end tag empties
// it, so an arg or annotation outside a method, such as a signal's, is passed over.
void FpBusContract::parse(const QString &xml)
{
    QXmlStreamReader reader(xml);
    QString method;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("method"))
            method.clear();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString name = attributes.value(QLatin1String("name")).toString();
        if (reader.name() == QLatin1String("interface")) {
            if (!m_interface.isEmpty()) {
                m_error = FpService::tr("the file declares more than one interface");
                return;
            }
            m_interface = name;
        } else if (reader.name() == QLatin1String("method")) {
            method = name;
            m_methods.insert(method, Method());
        } else if (reader.name() == QLatin1String("arg") && !method.isEmpty()) {
            Method &m = m_methods[method];
            // Types are joined in the order of the args, and an arg without a direction counts as
            // an input: inputs "i" and "s" give the inSignature "is", the form a call's signature
            // is compared with.
            const QString type = attributes.value(QLatin1String("type")).toString();
            (attributes.value(QLatin1String("direction")) == QLatin1String("out") ? m.outSignature : m.inSignature) += type;
        } else if (reader.name() == QLatin1String("annotation") && !method.isEmpty()
                   && name == changesDeviceAnnotation()) {
            const QString value = attributes.value(QLatin1String("value")).toString();
            Method &m = m_methods[method];
            if (value == QLatin1String("always")) {
                m.changes = Change::Always;
            } else if (value == QLatin1String("while-loading-a-picture")) {
                m.changes = Change::WhileLoadingPicture;
            } else {
                // Another value is an error and is not taken as Never, which would let a changing
                // method pass without a refusal or a save.
                m_error = FpService::tr("line %1: %2 of %3 is neither \"always\" nor \"while-loading-a-picture\"")
                              .arg(reader.lineNumber()).arg(name, method);
                return;
            }
        } else if (reader.name() == QLatin1String("property")) {
            // "write" and "readwrite" both make the property writable; "read" does not, nor does a
            // missing access.
            const QString access = attributes.value(QLatin1String("access")).toString();
            m_properties.insert(name, {attributes.value(QLatin1String("type")).toString(), access.contains(QLatin1String("write"))});
        }
    }
    // A syntax error also ends the loop, since atEnd() is true after one. It is told first,
    // because broken XML may have stopped the reading before the interface was reached.
    if (reader.hasError())
        m_error = FpService::tr("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    else if (m_interface.isEmpty())
        m_error = FpService::tr("the file declares no interface");
}

QString FpBusContract::changesDeviceAnnotation()
{
    return QStringLiteral("org.ecrwizard.FiscalPrinter.ChangesDevice");
}

QString FpBusContract::introspection() const
{
    // The 6 is the length of the opening tag: with one character between the tags, open is 0 and
    // close is 7, so mid(6, 1) takes just that character. An opening tag with attributes is not
    // found, and then only the standard interfaces are described.
    const qsizetype open = m_xml.indexOf(QLatin1String("<node>"));
    const qsizetype close = m_xml.lastIndexOf(QLatin1String("</node>"));
    const QString body = open >= 0 && close > open ? m_xml.mid(open + 6, close - open - 6) : QString();
    return QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n")
           + QString::fromLatin1(StandardInterfaces) + body.trimmed().prepend(QStringLiteral("  "))
           + QStringLiteral("\n</node>\n");
}
