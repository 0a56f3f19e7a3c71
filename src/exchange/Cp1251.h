#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Exchange files hold Windows-1251 bytes on every system, as files from other machines do.
// A character without a Windows-1251 form becomes "?".
//
// Byte 0x98 has no character in Windows-1251; it decodes to U+0098 and U+0098 encodes back to
// 0x98, so that every byte sequence survives a decode and an encode unchanged.
QByteArray ToCp1251(const QString &Text);
QString FromCp1251(const QByteArray &Bytes);

// Whether Bytes are UTF-8 throughout (no overlong forms, no surrogates) and hold at least one
// character beyond ASCII: the mark of a file saved by an editor that writes UTF-8. Every
// Windows-1251 text of letters fails the test.
bool IsUtf8Text(const QByteArray &Bytes);
// The offset of the first byte that begins no UTF-8 sequence, or -1 when Bytes are UTF-8
// throughout; BeyondAscii tells whether any character is beyond ASCII.
qsizetype FirstNonUtf8Byte(QByteArrayView Bytes, bool *BeyondAscii = nullptr);
