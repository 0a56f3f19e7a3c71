#pragma once

#include "exchange/SettingSelection.h"

#include <QList>

// The groups of settings that an export of the model-106 device offers: the root and one node
// per tab of the dialog, each with the grouped settings of its page in the catalogue.
const QList<RSettingNode> &FR106SettingNodes();

// Whether a record has no children in its table: only leaves stand for settings.
bool IsLeafSetting(const QList<RSettingNode> &Table, qsizetype Index);

// The records checked once the Chosen ones are checked, as the selection tree checks them: a
// chosen record with its whole subtree, then every parent checked when all its children are.
// Indices outside the table are ignored.
QList<bool> CheckedSettings(const QList<RSettingNode> &Table, const QList<qsizetype> &Chosen);

// The union of the sets of the checked leaves; AllSelected when every record is checked.
// Checked holds one flag per record of Table; missing flags count as unchecked.
TSelectedSettings SelectionOf(const QList<RSettingNode> &Table, const QList<bool> &Checked);
