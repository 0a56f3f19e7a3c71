#include "driver/SettingAccess.h"

#include "driver/DriverAccess.h"
#include "driver/QalDispatch.h"

namespace SettingAccess {

namespace {

QString CaptionByDispatch(const QVariant &Driver)
{
    QObject *Dispatch = DriverAccess::DriverObject(Driver);
    QVariant Result;
    GetDispProperty(Dispatch, GetDispID(Dispatch, "Caption"), Result);
    // A failed read is empty text; an answer that is no text at all is an error, not an empty
    // caption that a later write would put into the device.
    return Result.isValid() ? DriverAccess::TextResult("Caption", Result) : QString();
}

template <typename TRead>
TRead Classed(int Code, TResultClass Class)
{
    TRead Answer;
    Answer.Code = Code;
    Answer.Class = Class;
    return Answer;
}

} // namespace

TValueAnswer ReadValue(const QVariant &Driver, int Purpose, TResultUse Use, TReadOptions Options)
{
    DriverAccess::Put(Driver, "ValuePurpose", Purpose);
    const int Code = DriverAccess::Call(Driver, "GetValue");
    auto Answer = Classed<TValueAnswer>(Code, ClassifyResult(Code, Use));
    if (Answer.Succeeded()) {
        if (Options.MaxLength)
            Answer.MaxLength = DriverAccess::GetInt(Driver, "MaxCaptionLength");
        Answer.Value = DriverAccess::GetDouble(Driver, "Value");
    }
    return Answer;
}

TCaptionAnswer ReadCaption(const QVariant &Driver, int Purpose, TResultUse Use, TReadOptions Options)
{
    DriverAccess::Put(Driver, "CaptionPurpose", Purpose);
    const int Code = DriverAccess::Call(Driver, "GetCaption");
    auto Answer = Classed<TCaptionAnswer>(Code, ClassifyCaptionRead(Code, Purpose, Use));
    if (Answer.Succeeded()) {
        if (Options.MaxLength)
            Answer.MaxLength = DriverAccess::GetInt(Driver, "MaxCaptionLength");
        Answer.Text = Options.DirectCaption ? CaptionByDispatch(Driver) : DriverAccess::GetText(Driver, "Caption");
    }
    return Answer;
}

TAnswer WriteValue(const QVariant &Driver, int Purpose, double Value, TResultUse Use)
{
    DriverAccess::Put(Driver, "ValuePurpose", Purpose);
    DriverAccess::Put(Driver, "Value", Value);
    const int Code = DriverAccess::Call(Driver, "SetValue");
    return Classed<TAnswer>(Code, ClassifyResult(Code, Use));
}

TAnswer WriteCaption(const QVariant &Driver, int Purpose, const QString &Text, TResultUse Use)
{
    DriverAccess::Put(Driver, "CaptionPurpose", Purpose);
    DriverAccess::Put(Driver, "Caption", Text);
    const int Code = DriverAccess::Call(Driver, "SetCaption");
    return Classed<TAnswer>(Code, ClassifyResult(Code, Use));
}

void RaiseOnError(const TAnswer &Answer, const QVariant &Driver)
{
    if (Answer.Class == TResultClass::Error)
        RaiseDriverError(Driver);
}

} // namespace SettingAccess
