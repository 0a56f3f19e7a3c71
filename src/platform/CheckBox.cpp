/*
 * Paints a check box with its caption left of the box when that mode is on, and leaves painting
 * and hit testing to QCheckBox otherwise. The caption's room is worked out from the place of the
 * box, so the two follow the control's width together. Word wrap affects only the caption-left
 * painting.
 */
#include "platform/CheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

TCheckBox::TCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
}

TCheckBox::~TCheckBox() = default;

void TCheckBox::SetCaptionLeft(bool on)
{
    m_captionLeft = on;
    update();
}

void TCheckBox::SetWordWrap(bool on)
{
    m_wordWrap = on;
    update();
}

QRect TCheckBox::IndicatorRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // The style still decides the size and vertical place of the box; only its horizontal place
    // changes, to end at the control's last pixel column.
    indicator.moveRight(rect().right());
    return indicator;
}

QRect TCheckBox::CaptionRect() const
{
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    QRect caption = rect();
    caption.setRight(IndicatorRect().left() - spacing);
    return caption;
}

void TCheckBox::paintEvent(QPaintEvent *event)
{
    if (!m_captionLeft) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton box = option;
    box.rect = IndicatorRect();
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

    const QRect caption = CaptionRect();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic
        | (m_wordWrap ? Qt::TextWordWrap : 0);
    painter.drawItemText(caption, flags, option.palette, isEnabled(), text(), QPalette::WindowText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame follows the text as drawn, one pixel wider on each side, and is cut to
        // the control for captions that overrun it.
        focus.rect = painter.fontMetrics().boundingRect(caption, flags, text()).adjusted(-1, 0, 1, 0)
                         .intersected(rect());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool TCheckBox::hitButton(const QPoint &pos) const
{
    // The whole control answers, as the caption and box share one line.
    return m_captionLeft ? rect().contains(pos) : QCheckBox::hitButton(pos);
}
