#pragma once

#include "driver/DriverResults.h"

#include <QString>
#include <QVariant>

// One setting of the driver, read or written at once: the purpose is selected (ValuePurpose or
// CaptionPurpose), the setting is fetched or stored, and the driver's answer comes back classed
// for the use. This is the only code that selects a setting, so that every transfer follows the
// same sequence and judges the answer by the one table of result codes. Nothing here raises for
// the device's answer; a call that fails on its own (a member the driver lacks, a bus error, an
// answer of the wrong type) raises as DriverAccess does.
namespace SettingAccess {

struct TAnswer
{
    int Code = ResultCodes::Success;
    TResultClass Class = TResultClass::Success;

    bool Succeeded() const { return Class == TResultClass::Success; }
    bool PassedOver() const { return Class == TResultClass::PassedOver; }
};

struct TValueAnswer : TAnswer
{
    double Value = 0; // 0 unless the read succeeded
    int MaxLength = 0;
};

struct TCaptionAnswer : TAnswer
{
    QString Text; // empty unless the read succeeded
    int MaxLength = 0;
};

// What a read takes besides the setting.
struct TReadOptions
{
    // MaxCaptionLength, read right after a successful get and before the value or text.
    bool MaxLength = false;
    // The caption through the driver's dispatch table: a failed property read is empty text
    // rather than an error. Otherwise it is a late-bound get, which raises as every get does.
    bool DirectCaption = false;
};

TValueAnswer ReadValue(const QVariant &Driver, int Purpose, TResultUse Use, TReadOptions Options = {});
TCaptionAnswer ReadCaption(const QVariant &Driver, int Purpose, TResultUse Use, TReadOptions Options = {});
TAnswer WriteValue(const QVariant &Driver, int Purpose, double Value, TResultUse Use);
TAnswer WriteCaption(const QVariant &Driver, int Purpose, const QString &Text, TResultUse Use);

// Raises the driver's description of its last result when the answer is an error.
void RaiseOnError(const TAnswer &Answer, const QVariant &Driver);

} // namespace SettingAccess
