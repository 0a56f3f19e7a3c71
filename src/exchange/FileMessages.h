#pragma once

#include "platform/Exception.h"

#include <QString>

// How the exchange's messages name a file, and what they say when it cannot be read or written.
QString ShownFileName(const QString &Path); // with the system's separators
Exception FileReadError(const QString &Path, const QString &Reason);
Exception FileWriteError(const QString &Path, const QString &Reason);
