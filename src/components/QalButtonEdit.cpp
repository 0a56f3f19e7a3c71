#include "components/QalButtonEdit.h"

#include "components/QalEditButtons.h"

#include <QFocusEvent>

#include <algorithm>

TQalCustomButtonEdit::TQalCustomButtonEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

TQalCustomButtonEdit::~TQalCustomButtonEdit() = default;

QList<TQalEditButtonCustom *> TQalCustomButtonEdit::Buttons() const
{
    return findChildren<TQalEditButtonCustom *>(QString(), Qt::FindDirectChildrenOnly);
}

void TQalCustomButtonEdit::UpdateEditRect()
{
    const QList<TQalEditButtonCustom *> buttons = Buttons();
    const int side = std::max(height() - 2 * BorderWidth, 0);
    int x = width() - 2 * BorderWidth;
    int sum = 0;
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
        TQalEditButtonCustom *button = *it;
        if (button->isHidden())
            continue;
        x -= side;
        button->setGeometry(BorderWidth + x, BorderWidth, side, side);
        sum += button->width();
    }
    const QMargins margins = textMargins();
    if (margins.right() != sum)
        setTextMargins(margins.left(), margins.top(), sum, margins.bottom());
    update();
}

void TQalCustomButtonEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    UpdateEditRect();
}

void TQalCustomButtonEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateEditRect();
}

bool TQalCustomButtonEdit::MovesFocus(Qt::FocusReason Reason)
{
    return Reason != Qt::ActiveWindowFocusReason && Reason != Qt::PopupFocusReason
        && Reason != Qt::MenuBarFocusReason;
}

void TQalCustomButtonEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (MovesFocus(event->reason()) && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void TQalCustomButtonEdit::focusOutEvent(QFocusEvent *event)
{
    const bool leaving = MovesFocus(event->reason());
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    QLineEdit::focusOutEvent(event);
    // The caret goes to where the selection began, so a long text shows from there.
    if (leaving) {
        deselect();
        setCursorPosition(start);
    }
}
