#include "driver/DriverResults.h"

#include "driver/DriverAccess.h"
#include "platform/Exception.h"

#include <QThread>

bool IsNotSupportedCode(int Code)
{
    switch (Code) {
    case ResultCodes::NoField:
    case ResultCodes::NoRow:
    case ResultCodes::NoTable:
    case ResultCodes::ShiftOpen:
    case ResultCodes::NotSupported:
    case ResultCodes::InvalidValue:
        return true;
    default:
        return false;
    }
}

bool IsWrongFormatTolerated(int CaptionPurpose)
{
    const auto in = [CaptionPurpose](int from, int to) {
        return CaptionPurpose >= from && CaptionPurpose <= to;
    };
    return in(39, 65) || in(69, 88) || in(122, 190) || in(229, 248);
}

void RaiseDriverError(const QVariant &Driver)
{
    throw Exception(DriverAccess::GetText(Driver, "ResultDescription"));
}

std::function<void(int)> &SpeedChangePauseFunction()
{
    static std::function<void(int)> Function;
    return Function;
}

void PauseAfterSpeedChange()
{
    if (const std::function<void(int)> &Pause = SpeedChangePauseFunction())
        Pause(SpeedChangePause);
    else
        QThread::msleep(static_cast<unsigned long>(SpeedChangePause));
}
