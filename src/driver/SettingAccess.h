#pragma once

#include "driver/DriverResults.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One setting of the driver, read or written at once: the purpose is selected (ValuePurpose or
// CaptionPurpose), the setting is fetched or stored, and the driver's answer comes back classed
// for the use. This is the only code that selects a setting, so that every transfer follows the
// same sequence and judges the answer by the one table of result codes. A driver on the bus that
// reads and writes a setting by its purpose in one call (the device service) is asked so, which
// saves the round trips of the selection and leaves its selection alone. Nothing here raises for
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
// Many settings in one call, where the driver reads many at once (HasBatchReads); else one by
// one. A batch reads every purpose it is given: the caller judges the answers in order. An error
// answer of a batch tells nothing of its reason: read that setting alone to raise it.
bool HasBatchReads(const QVariant &Driver);
// The settings one batch call reads: few enough that a slow link still shows progress.
constexpr qsizetype BatchReadSize = 32;
QList<TValueAnswer> ReadValues(const QVariant &Driver, const QList<int> &Purposes, TResultUse Use);
QList<TCaptionAnswer> ReadCaptions(const QVariant &Driver, const QList<int> &Purposes, TResultUse Use);
TCaptionAnswer ReadCaption(const QVariant &Driver, int Purpose, TResultUse Use, TReadOptions Options = {});
TAnswer WriteValue(const QVariant &Driver, int Purpose, double Value, TResultUse Use);
TAnswer WriteCaption(const QVariant &Driver, int Purpose, const QString &Text, TResultUse Use);
// Many settings written in order, in few calls where the driver writes many at once, else one
// by one; the writing stops after the first setting that does not answer success, so the answers
// are those of the settings written or tried, the last one the first that was not a success.
constexpr qsizetype BatchWriteSize = 32;
QList<TAnswer> WriteValues(const QVariant &Driver, const QList<int> &Purposes, const QList<double> &Values, TResultUse Use);
QList<TAnswer> WriteCaptions(const QVariant &Driver, const QList<int> &Purposes, const QStringList &Texts, TResultUse Use);

// What a write of that value or text would answer, asked without writing (CheckValue,
// CheckCaption: the emulator has them, the driver's table does not), classed for Use. Only for a
// driver that HasWriteChecks; any other can tell only by writing.
bool HasWriteChecks(const QVariant &Driver);
TAnswer CheckValue(const QVariant &Driver, int Purpose, double Value, TResultUse Use);
TAnswer CheckCaption(const QVariant &Driver, int Purpose, const QString &Text, TResultUse Use);

// Raises the driver's description of its last result when the answer is an error.
void RaiseOnError(const TAnswer &Answer, const QVariant &Driver);

} // namespace SettingAccess
