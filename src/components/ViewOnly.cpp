#include "components/ViewOnly.h"

#include "components/AccessibleControls.h"
#include "platform/StringGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// How many view-only holds a control has.
constexpr char HoldsProperty[] = "ecrwizardViewOnlyHolds";

int Holds(const QObject *Control)
{
    return Control->property(HoldsProperty).toInt();
}

bool MovesFocusOrLeaves(const QKeyEvent *Key)
{
    switch (Key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return Key->modifiers() & Qt::ControlModifier;
    default:
        return false;
    }
}

} // namespace

TViewOnlyInputFilter::TViewOnlyInputFilter(QObject *Parent)
    : QObject(Parent)
{
}

bool TViewOnlyInputFilter::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Holds(Watched) == 0)
        return QObject::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return !MovesFocusOrLeaves(static_cast<const QKeyEvent *>(Event));
    default:
        return QObject::eventFilter(Watched, Event);
    }
}

void MakeViewOnly(QWidget *Root)
{
    SetViewOnly(Root, true);
}

void SetViewOnly(QWidget *Root, bool ViewOnly)
{
    if (!Root)
        return;
    auto *filter = Root->findChild<TViewOnlyInputFilter *>(QString(), Qt::FindDirectChildrenOnly);
    if (!filter)
        filter = new TViewOnlyInputFilter(Root);
    for (QWidget *control : Root->findChildren<QWidget *>()) {
        auto *grid = qobject_cast<TStringGrid *>(control);
        auto *edit = qobject_cast<QLineEdit *>(control);
        // A list's own edit field is its list's affair.
        if (edit && qobject_cast<QComboBox *>(edit->parentWidget()))
            edit = nullptr;
        const bool takesInput = qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractButton *>(control);
        if (!grid && !edit && !takesInput)
            continue;
        const int holds = Holds(control);
        if (!ViewOnly && holds == 0)
            continue;
        const int now = holds + (ViewOnly ? 1 : -1);
        control->setProperty(HoldsProperty, now);
        const bool held = now > 0;
        if (grid) {
            grid->SetReadOnly(held);
            // Qt's table accessibility has no read-only state for a grid or its cells.
            grid->setAccessibleDescription(held ? QStringLiteral("Только просмотр") : QString());
        } else if (edit) {
            edit->setReadOnly(held);
        } else {
            control->removeEventFilter(filter);
            control->installEventFilter(filter);
            MarkViewOnly(control, held);
        }
    }
}
