#include "wizard/QalModalForm.h"

#include "platform/LayoutFont.h"
#include "wizard/QalWindowUtils.h"

#include <QApplication>
#include <QFont>
#include <QHideEvent>
#include <QShowEvent>

#include <utility>

const QFont &DialogFont()
{
    static const QFont font = MakeFont(QStringLiteral("MS Sans Serif"), 8, QFont::SansSerif);
    return font;
}

TQalModalForm::TQalModalForm(QWidget *Owner)
    : QDialog(Owner)
{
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
        if (!window->isVisible() || !window->isEnabled())
            continue;
        window->setEnabled(false);
        TaskWindowList.append(window);
    }
}

void TQalModalForm::DoHide()
{
    const QList<QPointer<QWidget>> windows = std::exchange(TaskWindowList, {});
    for (const QPointer<QWidget> &window : windows) {
        if (window)
            window->setEnabled(true);
    }
    ReactivateWindow(PrevActiveWindow);
}
