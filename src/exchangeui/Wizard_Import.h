#pragma once

#include <QStringList>
#include <QVariant>

class QWidget;

// The "Импорт" button: the operator picks a file, which is then applied to the device. False when
// the operator cancelled; a missing, unreadable, damaged or foreign file or a driver failure
// raises. DeviceChanged, when given, tells whether the device may hold anything of the file,
// also when it raised. Warnings, when given, receives what the operator should know of an import
// that went through: entries passed over because the file sets their setting twice.
bool ImportSettings(const QVariant &Driver, QWidget *Parent = nullptr, bool *DeviceChanged = nullptr,
                    QStringList *Warnings = nullptr);

// The warnings of an import as one message, the first few of them in full.
QString ImportWarningsText(const QStringList &Warnings);
