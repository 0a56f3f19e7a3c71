#pragma once

#include <QString>
#include <QVariant>

class QObject;

// Late-bound access to the driver's automation object held in a variant. Members are
// reached by name through the object's meta-object: a put writes a property; a get or
// a method call invokes a method with no arguments or, failing that, reads a property.
// A member the object lacks, or a result of an unexpected type, raises an Exception
// that names the member. A D-Bus interface is reached the same way, each use checked for a
// bus error (see BusDriver).
namespace DriverAccess {

// The object inside the variant; raises when the variant is empty or holds no object.
QObject *DriverObject(const QVariant &Driver);

void Put(const QVariant &Driver, const char *Member, const QVariant &Value);
QVariant Get(const QVariant &Driver, const char *Member);

int GetInt(const QVariant &Driver, const char *Member);
double GetDouble(const QVariant &Driver, const char *Member);
bool GetBool(const QVariant &Driver, const char *Member);
QString GetText(const QVariant &Driver, const char *Member);
// Calls a driver method that answers with a result code, and returns the code.
int Call(const QVariant &Driver, const char *Method);
// A member's answer as text: a text, a number or bytes; anything else raises.
QString TextResult(const char *Member, const QVariant &Result);

} // namespace DriverAccess
