#pragma once

#include <QVariant>

#include <functional>

// What the driver's result codes mean, and what follows from a driver call.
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
