#pragma once

#include <QVariant>

class QWidget;

// The "Импорт" button: the operator picks a file, which is then applied to the device. False when
// the operator cancelled; a missing, unreadable, damaged or foreign file or a driver failure
// raises. DeviceChanged, when given, tells whether the device may hold anything of the file,
// also when it raised.
bool ImportSettings(const QVariant &Driver, QWidget *Parent = nullptr, bool *DeviceChanged = nullptr);
