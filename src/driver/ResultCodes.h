#pragma once

// The driver's result codes: what GetValue, SetValue and every other method of the driver
// answer, and ResultCode holds. The one table of them, for the library that judges the answers
// and for the emulated device that gives them (its own texts of them are the device's); plain
// constants, so that the device can take them without the library.
namespace ResultCodes {
constexpr int Success = 0;
constexpr int InvalidValue = -6;        // the value or text is out of the setting's bounds
constexpr int NotSupported = -12;       // the device's version has no such setting or method
constexpr int NoTransfer = -16;         // a record read or written with no report or picture open
constexpr int NoMoreRecords = -17;      // a report has no record left
constexpr int ShiftOpen = -3837;        // the setting cannot be changed while the shift is open
constexpr int NoLink = -3838;           // the device does not answer
constexpr int NoTable = -3839;          // the setting's table is not in the device
constexpr int NoRow = -3840;            // nor its row
constexpr int NoField = -3841;          // nor its field
constexpr int WrongFormat = -3905;      // the value or text is not of the setting's form
constexpr int ReadOnly = -4056;         // the setting is only read
constexpr int PictureMemoryFull = -4070; // a picture record the picture memory has no room for
} // namespace ResultCodes
