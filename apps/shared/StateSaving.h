#pragma once

#include <QString>

class FpEmulator;

namespace StateSaving {

// Saves the emulated device into File, its folder made first: the default file's may not be
// there yet. False with *Error set when it cannot be saved.
bool save(const FpEmulator &device, const QString &file, QString *error);

} // namespace StateSaving
