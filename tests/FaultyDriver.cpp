#include "FaultyDriver.h"

#include "FpEmulator.h"

#include <QPoint>

#include <stdexcept>
#include <utility>

TFaultyDriver::TFaultyDriver(FpEmulator &Device, QObject *Parent)
    : QObject(Parent)
    , FDevice(Device)
{
}

TFaultyDriver::~TFaultyDriver() = default;

void TFaultyDriver::Arm(TFault Fault, int At)
{
    FFault = Fault;
    FLeft = At;
}

void TFaultyDriver::Reset()
{
    FUses.clear();
    FFault = TFault::None;
    FLeft = 0;
}

QString TFaultyDriver::ThrownText(const QString &Member)
{
    return QStringLiteral("Сбой драйвера при обращении к %1").arg(Member);
}

bool TFaultyDriver::Broken(TUseKind Kind, const char *Member)
{
    FUses.append({Kind, QString::fromLatin1(Member)});
    if (FFault == TFault::None || (FFault == TFault::WrongType && Kind == TUseKind::Put))
        return false;
    if (--FLeft > 0)
        return false;
    const TFault Fault = std::exchange(FFault, TFault::None);
    if (Fault == TFault::Throws)
        throw std::runtime_error(ThrownText(QString::fromLatin1(Member)).toStdString());
    return true;
}

QVariant TFaultyDriver::Get(const char *Member)
{
    if (Broken(TUseKind::Get, Member))
        return QVariant(QPoint(1, 2));
    return FDevice.property(Member);
}

void TFaultyDriver::Put(const char *Member, const QVariant &Value)
{
    Broken(TUseKind::Put, Member);
    FDevice.setProperty(Member, Value);
}

QVariant TFaultyDriver::Call(const char *Member)
{
    if (Broken(TUseKind::Call, Member))
        return QVariant(QPoint(1, 2));
    int Code = 0;
    QMetaObject::invokeMethod(&FDevice, Member, Qt::DirectConnection, Q_RETURN_ARG(int, Code));
    return Code;
}

QVariant TFaultyDriver::GetValue() { return Call("GetValue"); }
QVariant TFaultyDriver::SetValue() { return Call("SetValue"); }
QVariant TFaultyDriver::GetCaption() { return Call("GetCaption"); }
QVariant TFaultyDriver::SetCaption() { return Call("SetCaption"); }
QVariant TFaultyDriver::ResetMode() { return Call("ResetMode"); }
QVariant TFaultyDriver::SetMode() { return Call("SetMode"); }
QVariant TFaultyDriver::GetStatusPictureArray() { return Call("GetStatusPictureArray"); }
QVariant TFaultyDriver::ClearPictureArray() { return Call("ClearPictureArray"); }
QVariant TFaultyDriver::BeginReport() { return Call("BeginReport"); }
QVariant TFaultyDriver::GetRecord() { return Call("GetRecord"); }
QVariant TFaultyDriver::EndReport() { return Call("EndReport"); }
QVariant TFaultyDriver::BeginAdd() { return Call("BeginAdd"); }
QVariant TFaultyDriver::SetRecord() { return Call("SetRecord"); }
QVariant TFaultyDriver::EndAdd() { return Call("EndAdd"); }
QVariant TFaultyDriver::ClearOutput() { return Call("ClearOutput"); }
