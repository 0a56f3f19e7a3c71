#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QTimer;
class TQalEditButtonCustom;

// Timings of the repeat while an edit button is held, in milliseconds: the first delay and the
// period after it. They come from the platform's keyboard repeat settings, read on first use under
// each application; SetRepeatTimings replaces them for the running application (values below 1 ms
// count as 1 ms).
int RepeatDelay();
int RepeatInterval();
void SetRepeatTimings(int Delay, int Interval);

// The one timer shared by every edit button, made on first use under each application and gone
// with it. It serves one button at a time: the handler is the button whose TimerTick it calls,
// or null.
QTimer *RepeatTimer();
TQalEditButtonCustom *RepeatTimerHandler();

// A small owner-drawn button inside an edit's right edge. It never takes the focus and repeats
// its report through the shared timer while the left mouse button holds it.
//
// The kinds share the pressed state and its round: a change stops the repetition, the kind
// reports or hands the focus on (PressedSet), and a button still pressed repeats while the mouse
// holds it, or lets go when it does not.
class TQalEditButtonCustom : public QWidget
{
    Q_OBJECT

public:
    explicit TQalEditButtonCustom(QWidget *parent = nullptr);
    ~TQalEditButtonCustom() override;

    // 0 when nothing is pressed; each kind numbers its own parts from 1.
    quint8 Pressed() const { return FPressed; }
    void SetPressed(quint8 Value);

    // Called by the repeat timer while this button is its handler.
    virtual void TimerTick();
    // Stops the repetition and shows the button released, without a report.
    virtual void Release();

    // Whether the left mouse button went down on this button and has not come up since.
    bool HasCapture() const { return FCapture; }

Q_SIGNALS:
    void OnButtonClick(QObject *Sender);

protected:
    // The kind's step of SetPressed, once the new state is in place; Changed tells whether it
    // differs from the one before.
    virtual void PressedSet(bool Changed) = 0;
    // A tick while the mouse still holds the button: one more report, then on at the period.
    // False, doing nothing, once the mouse has let go.
    bool RepeatWhileHeld();

    // Makes this button the timer's handler and starts it with the first delay.
    void StartRepeat();
    static void StopRepeat();
    bool EditEnabled() const;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    quint8 FPressed = 0;
    bool FCapture = false;
};

// One square button split by its rising diagonal: the upper-left part steps up, the lower-right
// part steps down. It reports at the press and, while held, after the first delay and then
// every period.
class TQalEditButtonDiagonalSpin : public TQalEditButtonCustom
{
    Q_OBJECT

public:
    enum : quint8 { PartNone = 0, PartUp = 1, PartDown = 2 };

    explicit TQalEditButtonDiagonalSpin(QWidget *parent = nullptr);
    ~TQalEditButtonDiagonalSpin() override;

    // The part under Point in a button of Size; points on the diagonal belong to the up part.
    static quint8 PartAt(const QPoint &Point, const QSize &Size);

    void TimerTick() override;

protected:
    void PressedSet(bool Changed) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A push button that reports when it is released and, while held, after the first delay and
// then every period.
class TQalEditBottonCustomUpDown : public TQalEditButtonCustom
{
    Q_OBJECT

public:
    explicit TQalEditBottonCustomUpDown(QWidget *parent = nullptr);
    ~TQalEditBottonCustomUpDown() override;

protected:
    void PressedSet(bool Changed) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void PaintBevel(QPainter &Painter) const;
};

// The push button showing "–" or "+".
class TQalEditButtonPlusOrMinus : public TQalEditBottonCustomUpDown
{
    Q_OBJECT
    Q_PROPERTY(bool IsMinus READ IsMinus WRITE SetIsMinus)

public:
    explicit TQalEditButtonPlusOrMinus(QWidget *parent = nullptr);
    ~TQalEditButtonPlusOrMinus() override;

    bool IsMinus() const { return FIsMinus; }
    void SetIsMinus(bool Minus);

    void TimerTick() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool FIsMinus = false;
};

// A minus button and a plus button side by side in an edit, reporting as one: Direction is 1
// while the plus button reports, 2 while the minus button reports.
class TQalEditButtonMinusAndPlus : public QObject
{
    Q_OBJECT

public:
    // Both buttons become children of Edit, the minus button first.
    explicit TQalEditButtonMinusAndPlus(QWidget *Edit);
    ~TQalEditButtonMinusAndPlus() override;

    TQalEditButtonPlusOrMinus *MinusButton() const { return FMinusButton; }
    TQalEditButtonPlusOrMinus *PlusButton() const { return FPlusButton; }
    quint8 Direction() const { return FDirection; }

Q_SIGNALS:
    void OnButtonClick(QObject *Sender);

private:
    void ButtonReport(QObject *Sender);

    QPointer<TQalEditButtonPlusOrMinus> FMinusButton;
    QPointer<TQalEditButtonPlusOrMinus> FPlusButton;
    quint8 FDirection = 0;
};
