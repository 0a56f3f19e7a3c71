#pragma once

#include <QString>

// The result codes the emulated device answers, and their texts.
namespace FpResult {

enum Code : int {
    Ok = 0,
    InvalidValue = -6,
    NotSupported = -12,
    NoTransfer = -16,          // GetRecord or SetRecord with no report or picture open
    NoMoreRecords = -17,
    ShiftOpen = -3837,
    NoLink = -3838,
    NoTable = -3839,
    NoRow = -3840,
    NoField = -3841,
    WrongFormat = -3905,
    ReadOnly = -4056,
    PictureMemoryFull = -4070, // a picture record that the picture memory has no room for
};

// Russian text of a result code; an unknown code gets a generic text that names it.
QString describe(int code);

} // namespace FpResult
