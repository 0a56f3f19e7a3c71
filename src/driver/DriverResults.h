#pragma once

#include "driver/ResultCodes.h"

#include <QVariant>

#include <functional>

// What the driver's result codes (driver/ResultCodes.h) mean to the library, and what follows
// from a driver call.

// Where an answer of GetValue, GetCaption, SetValue or SetCaption is judged: the same code means
// one thing to a page that shows or writes its controls and another to an exchange file.
enum class TResultUse {
    ControlRead,  // a page reads a setting into its controls
    ControlWrite, // a page writes a setting from its controls
    ExportRead,   // an export reads a setting into the file
    ImportWrite,  // an import writes a setting from the file
    StrictWrite,  // a page writes a setting that takes no answer but success
};

enum class TResultClass {
    Success,
    // Not an error: the setting is shown as unsupported (its controls disabled) when read for a
    // page, and left out otherwise.
    PassedOver,
    // The driver's description is raised.
    Error,
};

TResultClass ClassifyResult(int Code, TResultUse Use);
// The answer to reading a caption: as ClassifyResult, except that for a page's reading "wrong
// format" means "no such text" for the caption purposes that answer so.
TResultClass ClassifyCaptionRead(int Code, int CaptionPurpose, TResultUse Use = TResultUse::ControlRead);

// Raises the driver's description of its last result.
[[noreturn]] void RaiseDriverError(const QVariant &Driver);

// Writing the exchange speed with the computer makes the device switch its link, which takes a
// moment before the next call is understood.
constexpr int SpeedChangePause = 500; // milliseconds

// What waits after a speed change; replaceable so that tests need not wait (empty: a plain
// sleep of the calling thread).
std::function<void(int Milliseconds)> &SpeedChangePauseFunction();
void PauseAfterSpeedChange();
