#include "driver/DriverAccess.h"

#include "driver/BusDriver.h"
#include "driver/QalDispatch.h"
#include "platform/CoreText.h"
#include "platform/Exception.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>

namespace DriverAccess {

namespace {

QString MemberName(const char *Member)
{
    return QString::fromLatin1(Member);
}

[[noreturn]] void RaiseMissing(const char *Member)
{
    throw Exception(CoreText::tr("Объект драйвера не имеет члена «%1».").arg(MemberName(Member)));
}

[[noreturn]] void RaiseWrongType(const char *Member, const QVariant &Result)
{
    const char *typeName = Result.isValid() ? Result.metaType().name() : "void";
    throw Exception(CoreText::tr("Член драйвера «%1» вернул значение неожиданного типа (%2).")
                        .arg(MemberName(Member), QString::fromLatin1(typeName)));
}

bool IsNumber(const QVariant &Value)
{
    switch (Value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QVariant InvokeMethod(QObject *Object, const QMetaMethod &Method, const char *Member)
{
    const QMetaType returnType = Method.returnMetaType();
    if (!returnType.isValid() || returnType.id() == QMetaType::Void) {
        if (!Method.invoke(Object, Qt::DirectConnection))
            throw Exception(CoreText::tr("Не удалось вызвать метод драйвера «%1».").arg(MemberName(Member)));
        return QVariant();
    }
    QVariant result(returnType, nullptr);
    if (!Method.invoke(Object, Qt::DirectConnection,
                       QGenericReturnArgument(returnType.name(), result.data())))
        throw Exception(CoreText::tr("Не удалось вызвать метод драйвера «%1».").arg(MemberName(Member)));
    // A method declared to return a variant (as automation wrappers do) hands over what it holds.
    if (returnType == QMetaType::fromType<QVariant>())
        return *static_cast<const QVariant *>(result.constData());
    return result;
}

} // namespace

QObject *DriverObject(const QVariant &Driver)
{
    if (!Driver.isValid() || Driver.isNull())
        throw Exception(CoreText::tr("Объект драйвера не задан."));
    if (!(Driver.metaType().flags() & QMetaType::PointerToQObject))
        throw Exception(CoreText::tr("Объект драйвера имеет неподходящий тип (%1).")
                            .arg(QString::fromLatin1(Driver.metaType().name())));
    QObject *object = *static_cast<QObject *const *>(Driver.constData());
    if (!object)
        throw Exception(CoreText::tr("Объект драйвера не задан."));
    return object;
}

void Put(const QVariant &Driver, const char *Member, const QVariant &Value)
{
    QObject *object = DriverObject(Driver);
    const QMetaObject *metaObject = object->metaObject();
    const int index = metaObject->indexOfProperty(Member);
    if (index < 0)
        RaiseMissing(Member);
    const QMetaProperty property = metaObject->property(index);
    if (!property.isWritable())
        throw Exception(CoreText::tr("Свойство драйвера «%1» не допускает записи.").arg(MemberName(Member)));
    if (QDBusAbstractInterface *bus = BusDriver::Interface(object)) {
        BusDriver::Write(bus, property, Value);
        return;
    }
    if (!property.write(object, Value))
        throw Exception(CoreText::tr("Не удалось записать свойство драйвера «%1».").arg(MemberName(Member)));
}

QVariant Get(const QVariant &Driver, const char *Member)
{
    QObject *object = DriverObject(Driver);
    const QMetaObject *metaObject = object->metaObject();
    const TDispMember member = FindGetMember(metaObject, Member);
    QDBusAbstractInterface *bus = BusDriver::Interface(object);
    if (member.IsMethod)
        return bus ? BusDriver::Call(bus, Member) : InvokeMethod(object, metaObject->method(member.Index), Member);
    if (member.Index < 0)
        RaiseMissing(Member);
    const QMetaProperty property = metaObject->property(member.Index);
    if (!property.isReadable())
        RaiseMissing(Member);
    return bus ? BusDriver::Read(bus, Member) : property.read(object);
}

int GetInt(const QVariant &Driver, const char *Member)
{
    const QVariant result = Get(Driver, Member);
    if (!IsNumber(result))
        RaiseWrongType(Member, result);
    bool ok = false;
    const double number = result.toDouble(&ok);
    if (!ok || number < -2147483648.0 || number > 2147483647.0)
        RaiseWrongType(Member, result);
    return qRound(number);
}

double GetDouble(const QVariant &Driver, const char *Member)
{
    const QVariant result = Get(Driver, Member);
    if (!IsNumber(result))
        RaiseWrongType(Member, result);
    return result.toDouble();
}

bool GetBool(const QVariant &Driver, const char *Member)
{
    const QVariant result = Get(Driver, Member);
    if (!IsNumber(result))
        RaiseWrongType(Member, result);
    return result.toDouble() != 0.0;
}

QString GetText(const QVariant &Driver, const char *Member)
{
    return TextResult(Member, Get(Driver, Member));
}

int Call(const QVariant &Driver, const char *Method)
{
    return GetInt(Driver, Method);
}

QString TextResult(const char *Member, const QVariant &Result)
{
    if (Result.metaType().id() == QMetaType::QString)
        return Result.toString();
    if (IsNumber(Result) || Result.metaType().id() == QMetaType::QByteArray)
        return Result.toString();
    RaiseWrongType(Member, Result);
}

} // namespace DriverAccess
