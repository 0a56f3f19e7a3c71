#pragma once

#include "exchange/SettingSelection.h"

#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

// The "Экспорт" button: the operator chooses the groups and the file, then the device's
// settings are written into it. False when the operator cancelled; a failure raises and leaves
// an existing file as it was.
bool ExportSettings(const QVariant &Driver, const QList<RSettingNode> &Table, QWidget *Parent = nullptr);

// What the button does once the operator has chosen: the chosen settings written to Target,
// with the progress dialog shown. A failure raises and leaves an existing file as it was.
void ExportSettingsTo(const QVariant &Driver, const TSelectedSettings &Selection, const QString &Target);
