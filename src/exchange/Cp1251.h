#pragma once

#include <QByteArray>
#include <QString>

// Exchange files hold Windows-1251 bytes on every system, as files from other machines do.
// A character without a Windows-1251 form becomes "?".
//
// Byte 0x98 has no character in Windows-1251; it decodes to U+0098 and U+0098 encodes back to
// 0x98, so that every byte sequence survives a decode and an encode unchanged.
QByteArray ToCp1251(const QString &Text);
QString FromCp1251(const QByteArray &Bytes);
