#include "driver/QalDispatch.h"

#include "driver/BusDriver.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>

namespace {

bool IsMethodNamed(const QMetaObject *MetaObject, int Index, const char *Name)
{
    if (Index < 0 || Index >= MetaObject->methodCount())
        return false;
    const QMetaMethod method = MetaObject->method(Index);
    return method.parameterCount() == 0 && method.name() == Name;
}

bool IsPropertyNamed(const QMetaObject *MetaObject, int Index, const char *Name)
{
    return Index >= 0 && Index < MetaObject->propertyCount()
        && qstrcmp(MetaObject->property(Index).name(), Name) == 0;
}

// What one class's names resolved to, with what tells that class from another one whose
// meta-object took the same address. Names are kept by the address of their text, as callers
// pass literals; a kept member counts only while it still bears the name that text holds now.
class TClassMembers
{
public:
    explicit TClassMembers(const QMetaObject *MetaObject = nullptr)
    {
        if (!MetaObject)
            return;
        FClassName = MetaObject->className();
        FSuperClass = MetaObject->superClass();
        FMethodCount = MetaObject->methodCount();
        FPropertyCount = MetaObject->propertyCount();
    }

    bool Describes(const QMetaObject *MetaObject) const
    {
        return FMethodCount == MetaObject->methodCount() && FPropertyCount == MetaObject->propertyCount()
            && FSuperClass == MetaObject->superClass() && FClassName == MetaObject->className();
    }

    TDispMember GetMember(const QMetaObject *MetaObject, const char *Name)
    {
        TDispMember &kept = Kept(Name);
        if (kept.IsMethod ? IsMethodNamed(MetaObject, kept.Index, Name)
                          : IsPropertyNamed(MetaObject, kept.Index, Name))
            return kept;
        const QByteArray signature = QByteArray(Name) + "()";
        TDispMember member;
        member.Index = MetaObject->indexOfMethod(signature.constData());
        member.IsMethod = member.Index >= 0;
        if (!member.IsMethod)
            member.Index = MetaObject->indexOfProperty(Name);
        kept = member;
        return member;
    }

private:
    TDispMember &Kept(const char *Name)
    {
        // Names made at run time at ever new addresses must not pile up.
        constexpr qsizetype MaxNames = 256;
        if (FNames.size() >= MaxNames && !FNames.contains(Name))
            FNames.clear();
        return FNames[Name];
    }

    QByteArray FClassName;
    const QMetaObject *FSuperClass = nullptr;
    int FMethodCount = 0;
    int FPropertyCount = 0;
    QHash<const char *, TDispMember> FNames;
};

TClassMembers &MembersOf(const QMetaObject *MetaObject)
{
    static QHash<const QMetaObject *, TClassMembers> classes;
    TClassMembers &members = classes[MetaObject];
    if (!members.Describes(MetaObject))
        members = TClassMembers(MetaObject);
    return members;
}

} // namespace

TDispMember FindGetMember(const QMetaObject *MetaObject, const char *Name)
{
    return MembersOf(MetaObject).GetMember(MetaObject, Name);
}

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
    if (!property.isReadable())
        return;
    if (QDBusAbstractInterface *bus = BusDriver::Interface(Dispatch))
        Result = BusDriver::Read(bus, property.name());
    else
        Result = property.read(Dispatch);
}

void GetDispPropertyText(QObject *Dispatch, int DispID, QString &Text)
{
    QVariant result;
    GetDispProperty(Dispatch, DispID, result);
    // A text is expected; anything else that has a text form is taken as that text.
    Text = result.canConvert<QString>() ? result.toString() : QString();
}
