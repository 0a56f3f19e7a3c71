#pragma once

#include "exchange/SettingSelection.h"

#include <QDialog>
#include <QList>
#include <QString>


class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The check state of a tree node; also the index of its image in the state image list.
enum TNodeState {
    nsChecked = 1,
    nsUnchecked = 2,
    nsPartlyChecked = 3,
    nsFixed = 4, // no box is drawn; toggling never changes it
};

// "Выбор настроек": the groups of settings in a tree with a three-state box on every node.
class TfrmWizard_SelectSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmWizard_SelectSettings(QWidget *Parent = nullptr);

    // Adds one node per record, every node checked.
    void Build(const QList<RSettingNode> &Table);
    // The union of the checked leaves' sets over Table, the table the tree was built from.
    TSelectedSettings Selection(const QList<RSettingNode> &Table) const;

    static TNodeState NodeState(const QTreeWidgetItem *Node);
    static void SetNodeState(QTreeWidgetItem *Node, TNodeState State);
    static TNodeState StateFromChildStates(const QTreeWidgetItem *Node);
    static void UpdateParentStates(QTreeWidgetItem *Node);
    static void SetSubtreeState(QTreeWidgetItem *Node, TNodeState State);
    static void ToggleNodeState(QTreeWidgetItem *Node);
    void UpdateOKButton();

    QTreeWidget *TVSettings;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // Esc must not close the dialog, which has no cancel button.
    void keyPressEvent(QKeyEvent *Event) override;

    void FormShow();
    // Toggles the selected node, then follows with the OK button.
    void Toggle();
};

// Shows the tree for Table; true when the operator confirmed with "OK", and then Result holds
// the choice. Result is left as it was otherwise.
bool SelectSettings(const QList<RSettingNode> &Table, TSelectedSettings &Result, QWidget *Parent = nullptr);
