#include "driver/QalDispatch.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>

int GetDispID(const QObject *Dispatch, const char *Name)
{
    return Dispatch ? Dispatch->metaObject()->indexOfProperty(Name) : -1;
}

void GetDispProperty(QObject *Dispatch, int DispID, QVariant &Result)
{
    Result = QVariant();
    if (!Dispatch || DispID < 0 || DispID >= Dispatch->metaObject()->propertyCount())
        return;
    const QMetaProperty property = Dispatch->metaObject()->property(DispID);
    if (property.isReadable())
        Result = property.read(Dispatch);
}

void GetDispPropertyText(QObject *Dispatch, int DispID, QString &Text)
{
    QVariant result;
    GetDispProperty(Dispatch, DispID, result);
    // A text is expected; anything else that has a text form is taken as that text.
    Text = result.canConvert<QString>() ? result.toString() : QString();
}
