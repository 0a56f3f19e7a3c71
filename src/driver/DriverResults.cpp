#include "driver/DriverResults.h"

#include "driver/DriverAccess.h"
#include "platform/Exception.h"

#include <QThread>

#include <array>

namespace {

constexpr TResultClass Done = TResultClass::Success;
constexpr TResultClass Over = TResultClass::PassedOver;
constexpr TResultClass Fail = TResultClass::Error;

constexpr std::size_t UseCount = 5;
static_assert(std::size_t(TResultUse::StrictWrite) + 1 == UseCount, "one column per use");

struct TCodeRow
{
    int Code;
    std::array<TResultClass, UseCount> ByUse; // indexed by TResultUse
};

// Every code that is not an error in some use; any other code is an error in every use.
constexpr TCodeRow CodeTable[] = {
    //                          ControlRead ControlWrite ExportRead ImportWrite StrictWrite
    {ResultCodes::Success,      {Done,       Done,        Done,      Done,       Done}},
    {ResultCodes::InvalidValue, {Over,       Over,        Over,      Over,       Fail}},
    {ResultCodes::NotSupported, {Over,       Over,        Over,      Over,       Fail}},
    {ResultCodes::NoTable,      {Over,       Over,        Over,      Over,       Fail}},
    {ResultCodes::NoRow,        {Over,       Over,        Over,      Over,       Fail}},
    {ResultCodes::NoField,      {Over,       Over,        Over,      Over,       Fail}},
    // A setting locked by the open shift is there all the same: a page greys it out, but a file
    // that left it out, or a device that kept its old value, would say nothing of it.
    {ResultCodes::ShiftOpen,    {Over,       Over,        Fail,      Fail,       Fail}},
    // An import applies what the device takes and passes over what it keeps as it is; an
    // operator's edit that the device refuses is told.
    {ResultCodes::ReadOnly,     {Fail,       Fail,        Fail,      Over,       Fail}},
};

struct TPurposeRange
{
    int From;
    int To; // included
};

// The caption purposes whose "wrong format" answer to a page's reading means "no such text".
constexpr TPurposeRange WrongFormatCaptions[] = {{39, 65}, {69, 88}, {122, 190}, {229, 248}};

bool IsWrongFormatTolerated(int CaptionPurpose)
{
    for (const TPurposeRange &Range : WrongFormatCaptions) {
        if (CaptionPurpose >= Range.From && CaptionPurpose <= Range.To)
            return true;
    }
    return false;
}

} // namespace

TResultClass ClassifyResult(int Code, TResultUse Use)
{
    for (const TCodeRow &Row : CodeTable) {
        if (Row.Code == Code)
            return Row.ByUse[std::size_t(Use)];
    }
    return TResultClass::Error;
}

TResultClass ClassifyCaptionRead(int Code, int CaptionPurpose, TResultUse Use)
{
    if (Use == TResultUse::ControlRead && Code == ResultCodes::WrongFormat && IsWrongFormatTolerated(CaptionPurpose))
        return TResultClass::PassedOver;
    return ClassifyResult(Code, Use);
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
