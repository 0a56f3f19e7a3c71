#pragma once

#include <QVariant>

#include <functional>

// The answer of the call that opens the picture memory (GetStatusPictureArray, ClearPictureArray):
// true on success, false when the device has no picture memory; any other failure raises the
// driver's description.
bool PictureMemoryReady(const QVariant &Driver, int Code);

// Runs a walk over the device's picture memory and calls the driver's ClearOutput after it,
// also when the walk fails; then the walk's error is the one raised, whatever ClearOutput says.
void WithClearOutput(const QVariant &Driver, const std::function<void()> &Walk);
