#pragma once

#include <QVariant>

#include <functional>

// Runs a walk over the device's picture memory and calls the driver's ClearOutput after it,
// also when the walk fails; then the walk's error is the one raised, whatever ClearOutput says.
void WithClearOutput(const QVariant &Driver, const std::function<void()> &Walk);
