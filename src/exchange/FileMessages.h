#pragma once

#include "platform/Exception.h"

#include <QString>

// How the exchange's messages name a file, and what they say when it cannot be read or written.
QString ShownFileName(const QString &Path); // with the system's separators
Exception FileReadError(const QString &Path, const QString &Reason);
Exception FileWriteError(const QString &Path, const QString &Reason);
// An offending entry's text as a message shows it: decoded as the file is (UTF-8 or the code
// page), control characters as "?", a long text cut.
QString ShownEntryText(const QByteArray &Text, bool Utf8);
