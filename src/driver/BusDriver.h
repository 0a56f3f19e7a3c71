#pragma once

#include "FiscalPrinterBus.h"

#include <QList>
#include <QVariant>

class QDBusAbstractInterface;
class QMetaProperty;
class QObject;

// A driver reached over D-Bus through a QDBusAbstractInterface. Its meta-object, made from the
// remote object's introspection, tells which members there are; each use of one is then a call
// whose reply is checked, since the interface's own meta-calls report a failed call only in
// lastError() and hand back a default value, which would pass for the device's answer. A bus
// error (the service gone, no reply in time, access denied) raises an Exception that names the
// member and gives the bus's text; the device service's own errors (another program holds the
// device, the device could not keep a write) raise what they mean.
namespace BusDriver {

// How long a member use waits for its reply when the host left the interface's timeout at the
// bus default (which is 25 seconds).
constexpr int DefaultTimeout = 10000; // milliseconds

// The object as a bus interface, or null when it is an object in this process.
QDBusAbstractInterface *Interface(QObject *Object);

// Whether the remote object has a method of that name (its introspection says so), such as the
// device service's claim and the calls that need no selection.
bool Offers(const QDBusAbstractInterface *Interface, const char *Method);
bool Offers(const QDBusAbstractInterface *Interface, const FiscalPrinterBus::Method &Method);

// A method with no arguments; its first reply argument, or an invalid variant when it has none.
QVariant Call(QDBusAbstractInterface *Interface, const char *Method);
// A method with arguments; every reply argument, the types checked against Answer ("id": an int
// and a double), so that a reply of another shape raises.
QList<QVariant> CallWith(QDBusAbstractInterface *Interface, const char *Method, const QList<QVariant> &Arguments,
                         const char *Answer);
// A method of the device service's contract, its reply checked against the signature the
// interface file gives it.
QList<QVariant> CallWith(QDBusAbstractInterface *Interface, const FiscalPrinterBus::Method &Method,
                         const QList<QVariant> &Arguments);
// A method with no arguments, sent without waiting for its answer, after every call made before it.
void Post(QDBusAbstractInterface *Interface, const FiscalPrinterBus::Method &Method);
QVariant Read(QDBusAbstractInterface *Interface, const char *Property);
// Value is sent as the property's own type.
void Write(QDBusAbstractInterface *Interface, const QMetaProperty &Property, const QVariant &Value);

} // namespace BusDriver
