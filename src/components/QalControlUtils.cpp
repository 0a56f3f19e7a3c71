#include "components/QalControlUtils.h"

#include "platform/Panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// The nearest Qt class a widget's class derives from (or the class itself).
const char *QtClassName(const QWidget *Widget)
{
    for (const QMetaObject *meta = Widget->metaObject(); meta; meta = meta->superClass()) {
        if (meta->className()[0] == 'Q')
            return meta->className();
    }
    return "";
}

// Whether a widget holds controls of the form. Qt's composite widgets (scroll areas, spin boxes,
// combo boxes, ...) are built of internal children that are not controls of their own.
bool IsContainer(const QWidget *Widget)
{
    if (qobject_cast<const QTabWidget *>(Widget) || qobject_cast<const QGroupBox *>(Widget)
        || qobject_cast<const TPanel *>(Widget)) {
        return true;
    }
    const QByteArray base(QtClassName(Widget));
    return base == "QWidget" || base == "QDialog" || base == "QFrame" || base == "QGroupBox"
        || base == "QStackedWidget";
}

// The controls directly inside Parent: a tab widget's pages (not its tab bar and stack), or the
// non-window child widgets.
QList<QWidget *> ChildControls(const QWidget *Parent)
{
    QList<QWidget *> controls;
    if (const auto *tabs = qobject_cast<const QTabWidget *>(Parent)) {
        for (int i = 0; i < tabs->count(); ++i)
            controls.append(tabs->widget(i));
        return controls;
    }
    for (QObject *child : Parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow())
            controls.append(widget);
    }
    return controls;
}

void EnableChildren(const QWidget *Parent, const QList<const QWidget *> &Except, bool Enable)
{
    for (QWidget *child : ChildControls(Parent)) {
        if (Except.contains(child))
            continue;
        if (!qobject_cast<TPanel *>(child) && !qobject_cast<QGroupBox *>(child)) {
            child->setEnabled(Enable);
            child->repaint();
        }
        if (IsContainer(child))
            EnableChildren(child, Except, Enable);
    }
}

QWidget *FindIn(QWidget *Root, const QWidget *Handle)
{
    if (Root == Handle)
        return Root;
    for (QObject *child : Root->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            if (QWidget *found = FindIn(widget, Handle))
                return found;
        }
    }
    return nullptr;
}

} // namespace

void EnableControls(QWidget *Parent, const QList<const QWidget *> &Except, bool Enable)
{
    if (Parent)
        EnableChildren(Parent, Except, Enable);
}

void SelectComboValue(QComboBox *Combo, int Value)
{
    int index = -1;
    for (int i = 0; i < Combo->count(); ++i) {
        bool ok = false;
        if (Combo->itemData(i).toInt(&ok) == Value && ok) {
            index = i;
            break;
        }
    }
    // Selecting by code is not an edit: no change handler may run for it.
    const QSignalBlocker blocker(Combo);
    Combo->setCurrentIndex(index);
}

int ComboValue(const QComboBox *Combo)
{
    if (Combo->count() == 0)
        return 0;
    const int index = Combo->currentIndex() < 0 ? 0 : Combo->currentIndex();
    return Combo->itemData(index).toInt();
}

void SetCheckedSilently(QCheckBox *Box, bool Checked)
{
    const QSignalBlocker blocker(Box);
    Box->setChecked(Checked);
}

void SetTextSilently(QLineEdit *Edit, const QString &Text)
{
    const QSignalBlocker blocker(Edit);
    Edit->setText(Text);
}

QWidget *FindControlByHandle(QWidget *Root, const QWidget *Handle)
{
    if (!Root || !Handle)
        return nullptr;
    return FindIn(Root, Handle);
}
