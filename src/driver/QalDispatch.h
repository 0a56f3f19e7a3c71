#pragma once

#include <QString>
#include <QVariant>

class QObject;
struct QMetaObject;

// Direct property reads through the driver object's dispatch table (its meta-object),
// bypassing the late-bound method lookup. Failures are not reported: the result stays
// empty. A bus error of a D-Bus driver is no failure of the device but no answer at all, and
// raises (see BusDriver).
int GetDispID(const QObject *Dispatch, const char *Name);   // -1 when the name is unknown
void GetDispProperty(QObject *Dispatch, int DispID, QVariant &Result);
void GetDispPropertyText(QObject *Dispatch, int DispID, QString &Text);

// How a get or a call reaches a member by name: a method that takes no arguments or, failing
// that, a property. Index is -1 when the class has neither.
struct TDispMember
{
    bool IsMethod = false;
    int Index = -1;
};

// Finding a method costs more than an emulated driver takes to answer (the meta-object parses a
// signature built for the name and compares it with every method), so what a name resolved to
// is kept per class, that is per meta-object, and name; a put needs no such help, as a property
// is found by comparing names alone. A name the class lacks is resolved afresh on every use, so
// it fails as it always did. A meta-object made at run time (a D-Bus interface, a proxy) may be
// freed and another one made at the same address: what is kept for a class is used only while
// the meta-object there still describes that class, and a kept member only while it still bears
// the name asked for. User-interface thread only, as every driver use.
TDispMember FindGetMember(const QMetaObject *MetaObject, const char *Name);
