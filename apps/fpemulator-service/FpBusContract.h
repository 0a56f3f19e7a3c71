#pragma once

#include <QHash>
#include <QString>

// The interface the service serves, as its XML file (installed under
// share/dbus-1/interfaces/) states it: what the service checks every call against and what it
// answers to an introspection. The file is the contract; the service is built from it.
class FpBusContract
{
public:
    // Whether a method changes the device (its ChangesDevice annotation).
    enum class Change { Never, Always, WhileLoadingPicture };
    struct Method {
        QString inSignature;  // the arguments' types, in order
        QString outSignature;
        Change changes = Change::Never;
    };
    struct Property {
        QString type; // one complete type: "i", "d", "b", "s"
        bool writable = false;
    };

    // The contract of the built-in interface file; the one of another XML for tests.
    FpBusContract();
    explicit FpBusContract(const QString &xml);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString interfaceName() const { return m_interface; }
    const QHash<QString, Method> &methods() const { return m_methods; }
    const QHash<QString, Property> &properties() const { return m_properties; }

    // The object's whole introspection: the interface of the file and the standard interfaces
    // the object answers (Introspectable, Properties without a change signal, Peer).
    QString introspection() const;

    // The text of the interface file.
    static const char *interfaceFile();
    // The annotation that marks the methods changing the device.
    static QString changesDeviceAnnotation();

private:
    void parse(const QString &xml);

    QString m_xml;
    QString m_interface;
    QHash<QString, Method> m_methods;
    QHash<QString, Property> m_properties;
    QString m_error;
};
