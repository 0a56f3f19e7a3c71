#include "driver/BusDriver.h"

#include "platform/CoreText.h"
#include "platform/Exception.h"

#include <QDBusAbstractInterface>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMetaMethod>
#include <QMetaProperty>

namespace BusDriver {

namespace {

int TimeoutOf(const QDBusAbstractInterface *Interface)
{
    return Interface->timeout() >= 0 ? Interface->timeout() : DefaultTimeout;
}

[[noreturn]] void RaiseBusError(const char *Member, const QDBusMessage &Reply)
{
    const QDBusError error(Reply);
    // Another program's work on the device, in its own words.
    if (error.name() == QLatin1String(FiscalPrinterBus::Errors::Busy))
        throw Exception(CoreText::tr("ККМ занята другой программой: %1. Ничего не записано; повторите, когда "
                                     "эта работа закончится.")
                            .arg(error.message()));
    if (error.name() == QLatin1String(FiscalPrinterBus::Errors::NotSaved))
        throw Exception(CoreText::tr("ККМ приняла запись, но не смогла её сохранить: %1").arg(error.message()));
    QString text = error.message();
    if (text.isEmpty())
        text = error.isValid() ? error.name() : CoreText::tr("нет ответа");
    throw Exception(CoreText::tr("Ошибка связи с драйвером при обращении к «%1»: %2")
                        .arg(QString::fromLatin1(Member), text));
}

QDBusMessage Exchange(QDBusAbstractInterface *Interface, const char *Member, const QDBusMessage &Request)
{
    const QDBusMessage reply = Interface->connection().call(Request, QDBus::Block, TimeoutOf(Interface));
    if (reply.type() != QDBusMessage::ReplyMessage)
        RaiseBusError(Member, reply);
    return reply;
}

QDBusMessage PropertyCall(const QDBusAbstractInterface *Interface, const QString &Method)
{
    return QDBusMessage::createMethodCall(Interface->service(), Interface->path(),
                                          QStringLiteral("org.freedesktop.DBus.Properties"), Method);
}

} // namespace

QDBusAbstractInterface *Interface(QObject *Object)
{
    return qobject_cast<QDBusAbstractInterface *>(Object);
}

bool Offers(const QDBusAbstractInterface *Interface, const char *Method)
{
    const QMetaObject *meta = Interface->metaObject();
    for (int index = meta->methodOffset(); index < meta->methodCount(); ++index) {
        if (meta->method(index).name() == Method)
            return true;
    }
    return false;
}

bool Offers(const QDBusAbstractInterface *Interface, const FiscalPrinterBus::Method &Method)
{
    return Offers(Interface, Method.Name);
}

QList<QVariant> CallWith(QDBusAbstractInterface *Interface, const char *Method, const QList<QVariant> &Arguments,
                         const char *Answer)
{
    QDBusMessage request = QDBusMessage::createMethodCall(Interface->service(), Interface->path(),
                                                          Interface->interface(), QString::fromLatin1(Method));
    request.setArguments(Arguments);
    const QDBusMessage reply = Exchange(Interface, Method, request);
    if (reply.signature() != QLatin1String(Answer))
        throw Exception(CoreText::tr("Драйвер ответил на «%1» не тем, чем должен: (%2) вместо (%3).")
                            .arg(QString::fromLatin1(Method), reply.signature(), QLatin1String(Answer)));
    return reply.arguments();
}

QList<QVariant> CallWith(QDBusAbstractInterface *Interface, const FiscalPrinterBus::Method &Method,
                         const QList<QVariant> &Arguments)
{
    return CallWith(Interface, Method.Name, Arguments, Method.Out);
}

QVariant Call(QDBusAbstractInterface *Interface, const char *Method)
{
    const QDBusMessage request = QDBusMessage::createMethodCall(
        Interface->service(), Interface->path(), Interface->interface(), QString::fromLatin1(Method));
    const QList<QVariant> arguments = Exchange(Interface, Method, request).arguments();
    return arguments.isEmpty() ? QVariant() : arguments.first();
}

void Post(QDBusAbstractInterface *Interface, const FiscalPrinterBus::Method &Method)
{
    QDBusMessage request = QDBusMessage::createMethodCall(Interface->service(), Interface->path(),
                                                          Interface->interface(), QString::fromLatin1(Method.Name));
    request.setAutoStartService(false);
    Interface->connection().send(request);
}

QVariant Read(QDBusAbstractInterface *Interface, const char *Property)
{
    QDBusMessage request = PropertyCall(Interface, QStringLiteral("Get"));
    request << Interface->interface() << QString::fromLatin1(Property);
    const QList<QVariant> arguments = Exchange(Interface, Property, request).arguments();
    // Get answers with one variant; anything else is no value of the property.
    if (arguments.size() != 1 || arguments.first().metaType() != QMetaType::fromType<QDBusVariant>())
        throw Exception(CoreText::tr("Драйвер ответил на чтение «%1» не значением.")
                            .arg(QString::fromLatin1(Property)));
    return qvariant_cast<QDBusVariant>(arguments.first()).variant();
}

void Write(QDBusAbstractInterface *Interface, const QMetaProperty &Property, const QVariant &Value)
{
    QVariant typed = Value;
    if (!typed.convert(Property.metaType()))
        throw Exception(CoreText::tr("Не удалось записать свойство драйвера «%1».")
                            .arg(QString::fromLatin1(Property.name())));
    QDBusMessage request = PropertyCall(Interface, QStringLiteral("Set"));
    request << Interface->interface() << QString::fromLatin1(Property.name())
            << QVariant::fromValue(QDBusVariant(typed));
    Exchange(Interface, Property.name(), request);
}

} // namespace BusDriver
