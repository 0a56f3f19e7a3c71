/*
 * Sizes push buttons and places them in two groups, one packed from the left margin and one packed
 * back from the right. Measuring and placing both ask for each button's width at the time of the
 * call, so nothing is cached between them. A font or style change on a button only emits a signal
 * here; the buttons move when the owner calls Arrange again.
 */
#include "platform/ButtonRow.h"

#include "platform/CaptionFit.h"

#include <QEvent>
#include <QPushButton>

#include <algorithm>
#include <utility>

TButtonRow::TButtonRow(QList<QPushButton *> Left, QList<QPushButton *> Right, const TButtonRowMetrics &Metrics,
                       QObject *Parent)
    : QObject(Parent)
    , FLeft(std::move(Left))
    , FRight(std::move(Right))
    , FMetrics(Metrics)
{
    for (QPushButton *button : FLeft + FRight)
        button->installEventFilter(this);
}

TButtonRow::~TButtonRow() = default;

int TButtonRow::ButtonWidth(const QPushButton *Button) const
{
    return std::max(FMetrics.MinWidth, CaptionWidth(Button));
}

int TButtonRow::GroupWidth(const QList<QPushButton *> &Group) const
{
    int width = 0;
    for (const QPushButton *button : Group)
        width += ButtonWidth(button);
    // Buttons of 75 and 90 with a Gap of 6 give 171. The floor of 0 keeps an empty group at 0
    // rather than minus one gap.
    return width + FMetrics.Gap * std::max(int(Group.size()) - 1, 0);
}

int TButtonRow::NeededWidth() const
{
    const int between = FLeft.isEmpty() || FRight.isEmpty() ? 0 : FMetrics.GroupGap;
    return 2 * FMetrics.Margin + GroupWidth(FLeft) + between + GroupWidth(FRight);
}

void TButtonRow::Arrange(int Width)
{
    int left = FMetrics.Margin;
    for (QPushButton *button : std::as_const(FLeft)) {
        const int width = ButtonWidth(button);
        button->setGeometry(left, FMetrics.Top, width, FMetrics.Height);
        left += width + FMetrics.Gap;
    }
    // A row too narrow for both groups keeps the least room between them; the right group then
    // runs past the row's end rather than over the left group.
    int right = std::max(Width - FMetrics.Margin, NeededWidth() - FMetrics.Margin);
    // Walked from the last button to the first, so the last one ends at the margin and the group
    // still reads in list order.
    for (auto it = FRight.crbegin(); it != FRight.crend(); ++it) {
        const int width = ButtonWidth(*it);
        right -= width;
        (*it)->setGeometry(right, FMetrics.Top, width, FMetrics.Height);
        right -= FMetrics.Gap;
    }
}

bool TButtonRow::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange)
        Q_EMIT CaptionsChanged();
    return QObject::eventFilter(Watched, Event);
}
