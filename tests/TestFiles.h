#pragma once

#include <QByteArray>
#include <QString>

// A file's bytes as they are on the disk; a null array when it cannot be read.
QByteArray FileBytes(const QString &Path);
// Writes Bytes as the whole of the file; a failure fails the running test.
void StoreFile(const QString &Path, const QByteArray &Bytes);

// Permissions do not bind root. Under root, runs the current test row again in a child of this
// test program as an unprivileged user, whom they bind, and fails the running test unless the
// child passes; true then, when the row has been run so. False when this user is bound by
// permissions already: the row goes on here.
bool RanAsUnprivilegedUser();
