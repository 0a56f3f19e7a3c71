#pragma once

#include <QString>
#include <QtGlobal>

// The serial link between a driver and the emulated device, as a delay charged for every
// exchange by the bytes it carries. An exchange is a request frame from the driver and an answer
// frame from the device; each frame is FrameOverheadBytes of framing (start byte, address,
// command, length, two bytes of checksum, end byte) around its payload, and every byte is
// BitsPerByte on the wire (a start bit, eight data bits, a stop bit). A payload holds what the
// exchange carries: a purpose, a number, a result code, a text of one byte a character (the
// device's code page) after a length byte.
namespace FpLink {

constexpr int FrameOverheadBytes = 7;
constexpr int BitsPerByte = 10;
constexpr int PurposeBytes = 2;
constexpr int NumberBytes = 8;
constexpr int CodeBytes = 2;

constexpr int TextBytes(qsizetype Characters)
{
    return 1 + int(Characters);
}

// The bytes of one exchange of a driver method (its name, as the driver's), which answered
// Code; Carried is the characters of the text it carries, either way (a caption or a record
// written, or read when the answer is 0). 0 for a name that is no exchange with the device.
int ExchangeBytes(const QString &Method, int Code, qsizetype Carried);

// How long the bytes take at the speed.
constexpr qint64 Microseconds(qint64 Bytes, int Baud)
{
    return Baud > 0 ? Bytes * BitsPerByte * 1000000 / Baud : 0;
}

} // namespace FpLink
