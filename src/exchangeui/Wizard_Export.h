#pragma once

#include "exchange/SettingSelection.h"

#include <QList>
#include <QVariant>

class QWidget;

// The "Экспорт" button: the operator chooses the groups and the file, then the device's
// settings are written into it. False when the operator cancelled; a failure raises and leaves
// an existing file as it was.
bool ExportSettings(const QVariant &Driver, const QList<RSettingNode> &Table, QWidget *Parent = nullptr);
