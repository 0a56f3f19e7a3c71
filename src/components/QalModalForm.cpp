#include "components/QalModalForm.h"

#include "components/AccessibleControls.h"
#include "components/QalWindowUtils.h"
#include "platform/ApplicationLocal.h"
#include "platform/LayoutFont.h"

#include <QApplication>
#include <QFont>
#include <QHideEvent>
#include <QShowEvent>

#include <utility>

const QFont &DialogFont()
{
    // Per application: a font takes its resolution from the screens of the application it is
    // made under.
    static TApplicationLocal<QFont> font;
    return font.Get([] { return MakeFont(QStringLiteral("MS Sans Serif"), 8, QFont::SansSerif); });
}

TQalModalForm::TQalModalForm(QWidget *Owner)
    : QDialog(Owner)
{
    EnsureAccessibleControls();
    FitFormToFont(this, &DialogFont(), 0, 0);
}

TQalModalForm::~TQalModalForm()
{
    if (isVisible())
        hide();
}

void TQalModalForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || FTaskDisabled)
        return;
    FTaskDisabled = true;
    DoShow();
}

void TQalModalForm::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous() && FTaskDisabled) {
        FTaskDisabled = false;
        DoHide();
    }
    QDialog::hideEvent(event);
}

void TQalModalForm::DoShow()
{
    PrevActiveWindow = QApplication::activeWindow();
    TaskWindowList.clear();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Disabling an owner would disable this form with it, as Qt passes the state on to
        // child windows; the owner is left alone.
        if (window == this || window->isAncestorOf(this))
            continue;
        // As the task's visible windows: one that is being shown but not yet on the screen (a
        // dialog reading its pages while it opens) takes no input that needs stopping, and
        // disabling it would only repaint all of its controls twice.
        if (!IsOnScreen(window) || !window->isEnabled())
            continue;
        TaskWindowList.append(TTaskWindow{window, window->focusWidget()});
        window->setEnabled(false);
    }
}

void TQalModalForm::DoHide()
{
    const QList<TTaskWindow> windows = std::exchange(TaskWindowList, {});
    for (const TTaskWindow &task : windows) {
        if (!task.Window)
            continue;
        task.Window->setEnabled(true);
        if (task.Focus && task.Focus->isVisible() && task.Focus->isEnabled())
            task.Focus->setFocus(Qt::OtherFocusReason);
    }
    ReactivateWindow(PrevActiveWindow);
}
