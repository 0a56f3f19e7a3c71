#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

// Moving one setting between the driver and the controls that show it. The driver's
// result code decides: success shows the setting, a "not supported" code disables its
// controls (reads) or is passed over (writes), anything else raises an Exception with
// the driver's ResultDescription.
using ControlList = QList<QWidget *>;

namespace ResultCodes {
constexpr int Success = 0;
constexpr int InvalidValue = -6;
constexpr int NotSupported = -12;
constexpr int ShiftOpen = -3837;
constexpr int NoTable = -3839;
constexpr int NoRow = -3840;
constexpr int NoField = -3841;
constexpr int WrongFormat = -3905;
constexpr int ReadOnly = -4056;
} // namespace ResultCodes

bool IsNotSupportedCode(int Code);
// Caption purposes whose "wrong format" answer on reading means "no such text".
bool IsWrongFormatTolerated(int CaptionPurpose);

double ReadValue(int Purpose, const QVariant &Driver, const ControlList &Controls, int Column);
bool ReadCaption(int Purpose, const QVariant &Driver, const ControlList &Controls, int Column,
                 QString &Text);
void WriteValue(int Purpose, const QVariant &Driver, double Value);
void WriteCaption(int Purpose, const QString &Text, const QVariant &Driver);

void ApplyCaptionLength(QWidget *Control, const QVariant &Driver, int Column);
bool HasNoGridRows(const QWidget *Control);

// Raises the driver's description of its last result.
[[noreturn]] void RaiseDriverError(const QVariant &Driver);

// The exchange speed with the computer. Writing it makes the device switch its link, which
// takes a moment before the next call is understood.
constexpr int ExchangeSpeedPurpose = 34;
constexpr int SpeedChangePause = 500; // milliseconds

// What waits after a speed change; replaceable so that tests need not wait (empty: a plain
// sleep of the calling thread).
std::function<void(int Milliseconds)> &SpeedChangePauseFunction();
void PauseAfterSpeedChange();
