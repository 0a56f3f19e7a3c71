#pragma once

#include <QByteArray>
#include <QString>

// Exchange files hold Windows-1251 bytes on every system, as files from other machines do.
// A character without a Windows-1251 form becomes "?".
QByteArray ToCp1251(const QString &Text);
QString FromCp1251(const QByteArray &Bytes);
