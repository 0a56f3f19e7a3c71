#pragma once

#include <QList>
#include <QObject>

class QPushButton;

// Where a row of buttons goes: its top and height, the width a button has at least, the room
// at either end of the row, between two buttons of a group and, at least, between the groups.
struct TButtonRowMetrics
{
    int Top = 0;
    int Height = 0;
    int MinWidth = 0;
    int Margin = 0;
    int Gap = 0;
    int GroupGap = 0;
};

// A row of push buttons in two groups, one from the row's left end and one up to its right end.
// Each button is as wide as the metrics say, or as its caption needs when that is more, and its
// neighbours move aside; whenever a button's font or style changes the row is laid out again.
class TButtonRow : public QObject
{
    Q_OBJECT

public:
    TButtonRow(QList<QPushButton *> Left, QList<QPushButton *> Right, const TButtonRowMetrics &Metrics,
               QObject *Parent = nullptr);
    ~TButtonRow() override;

    // The width of a row that holds every button at its width with the least room between.
    int NeededWidth() const;
    // Places the buttons in a row Width pixels wide.
    void Arrange(int Width);

Q_SIGNALS:
    // A button's font or style changed: the owner of the row arranges it again.
    void CaptionsChanged();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    int ButtonWidth(const QPushButton *Button) const;
    int GroupWidth(const QList<QPushButton *> &Group) const;

    QList<QPushButton *> FLeft;
    QList<QPushButton *> FRight;
    TButtonRowMetrics FMetrics;
};
