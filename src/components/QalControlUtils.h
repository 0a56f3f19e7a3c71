#pragma once

#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QString;
class QWidget;

// Enables or disables the controls of Parent's tree. Panels and group boxes keep their own state
// while their contents change; an excepted control is neither changed nor searched.
void EnableControls(QWidget *Parent, const QList<const QWidget *> &Except, bool Enable);

// Selects the first item whose data (Qt::UserRole) is Value; none selected when no item has it.
// No change signal is emitted.
void SelectComboValue(QComboBox *Combo, int Value);
// The selected item's value; the first item's with nothing selected; 0 for an empty list.
int ComboValue(const QComboBox *Combo);

// Change the control without any of its change handlers running.
void SetCheckedSilently(QCheckBox *Box, bool Checked);
void SetTextSilently(QLineEdit *Edit, const QString &Text);

// Root itself or its first descendant (depth first, in child order) that is Handle.
QWidget *FindControlByHandle(QWidget *Root, const QWidget *Handle);
