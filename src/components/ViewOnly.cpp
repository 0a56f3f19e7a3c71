#include "components/ViewOnly.h"

#include "platform/StringGrid.h"

#include <QAbstractButton>
#include "components/AccessibleControls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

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
    if (!Root)
        return;
    auto *filter = Root->findChild<TViewOnlyInputFilter *>(QString(), Qt::FindDirectChildrenOnly);
    if (!filter)
        filter = new TViewOnlyInputFilter(Root);
    for (QWidget *control : Root->findChildren<QWidget *>()) {
        if (auto *grid = qobject_cast<TStringGrid *>(control)) {
            grid->SetReadOnly(true);
            // Qt's table accessibility has no read-only state for a grid or its cells.
            grid->setAccessibleDescription(QStringLiteral("Только просмотр"));
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            // A list's own edit field is its list's affair.
            if (!qobject_cast<QComboBox *>(edit->parentWidget()))
                edit->setReadOnly(true);
        } else if (qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractButton *>(control)) {
            control->removeEventFilter(filter);
            control->installEventFilter(filter);
            MarkViewOnly(control);
        }
    }
}
