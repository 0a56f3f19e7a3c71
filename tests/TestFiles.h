#pragma once

#include <QByteArray>
#include <QString>

// A file's bytes as they are on the disk; a null array when it cannot be read.
QByteArray FileBytes(const QString &Path);
// Writes Bytes as the whole of the file; a failure fails the running test.
void StoreFile(const QString &Path, const QByteArray &Bytes);
