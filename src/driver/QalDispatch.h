#pragma once

#include <QString>
#include <QVariant>

class QObject;

// Direct property reads through the driver object's dispatch table (its meta-object),
// bypassing the late-bound method lookup. Failures are not reported: the result stays
// empty.
int GetDispID(const QObject *Dispatch, const char *Name);   // -1 when the name is unknown
void GetDispProperty(QObject *Dispatch, int DispID, QVariant &Result);
void GetDispPropertyText(QObject *Dispatch, int DispID, QString &Text);
