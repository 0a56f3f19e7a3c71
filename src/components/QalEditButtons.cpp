#include "components/QalEditButtons.h"

#include "platform/ApplicationLocal.h"
#include "platform/LayoutFont.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// Used where the platform has no keyboard repeat settings.
constexpr int FallbackDelay = 500;
constexpr int FallbackInterval = 28;
// The range the classic keyboard speed setting spans.
constexpr int FastestInterval = 28;
constexpr int SlowestInterval = 400;

struct TRepeatTimings
{
    int Delay = FallbackDelay;
    int Interval = FallbackInterval;
};

TRepeatTimings PlatformTimings()
{
    TRepeatTimings timings;
#ifdef Q_OS_WIN
    int delaySetting = 0;
    if (SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delaySetting, 0))
        timings.Delay = (std::clamp(delaySetting, 0, 3) + 1) * 250;
    DWORD speedSetting = 0;
    if (SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speedSetting, 0))
        timings.Interval = SlowestInterval - 12 * std::clamp(int(speedSetting), 0, 31);
#else
    if (qGuiApp) {
        const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
        if (rate > 0)
            timings.Interval = std::clamp(1000 / rate, FastestInterval, SlowestInterval);
    }
#endif
    return timings;
}

// The repeat state shared by every button. It belongs to the running application: its timer
// runs on that application's event loop, and the timings are that application's settings.
struct TRepeatState
{
    std::unique_ptr<QTimer> Timer;
    QPointer<TQalEditButtonCustom> Handler;
    std::optional<TRepeatTimings> Timings;

    const TRepeatTimings &CurrentTimings()
    {
        if (!Timings)
            Timings = PlatformTimings();
        return *Timings;
    }
};

TApplicationLocal<TRepeatState> &RepeatStateStore()
{
    static TApplicationLocal<TRepeatState> store;
    return store;
}

TRepeatState &RepeatState()
{
    return RepeatStateStore().Get([] { return TRepeatState(); });
}

// The system colours of the classic button look, taken from the widget's palette in the colour
// group it is drawn in (a disabled or inactive window has its own).
struct TButtonColors
{
    explicit TButtonColors(const QWidget &Button)
        : TButtonColors(Button.palette(), ColorGroupOf(Button))
    {
    }
    TButtonColors(const QPalette &Palette, QPalette::ColorGroup Group)
        : WindowFrame(Palette.color(Group, QPalette::WindowText))
        , BtnFace(Palette.color(Group, QPalette::Button))
        , BtnText(Palette.color(Group, QPalette::ButtonText))
        , BtnShadow(Palette.color(Group, QPalette::Dark))
        , BtnHighlight(Palette.color(Group, QPalette::Light))
    {
    }
    static QPalette::ColorGroup ColorGroupOf(const QWidget &Button)
    {
        if (!Button.isEnabled())
            return QPalette::Disabled;
        return Button.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    }

    QColor WindowFrame;
    QColor BtnFace;
    QColor BtnText;
    QColor BtnShadow;
    QColor BtnHighlight;
};

// A line as the classic canvas draws it: from From up to, but not including, To.
void Segment(QPainter &Painter, const QPoint &From, const QPoint &To)
{
    const int dx = To.x() - From.x();
    const int dy = To.y() - From.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return;
    const QPoint last(From.x() + int(std::lround(double(dx) * (steps - 1) / steps)),
                      From.y() + int(std::lround(double(dy) * (steps - 1) / steps)));
    if (last == From)
        Painter.drawPoint(From);
    else
        Painter.drawLine(From, last);
}

void Polyline(QPainter &Painter, std::initializer_list<QPoint> Points)
{
    const QPoint *previous = nullptr;
    for (const QPoint &point : Points) {
        if (previous)
            Segment(Painter, *previous, point);
        previous = &point;
    }
}

void PaintFace(QPainter &Painter, const TButtonColors &Colors, int W, int H)
{
    Painter.setPen(QPen(Colors.WindowFrame, 0));
    Painter.setBrush(Colors.BtnFace);
    Painter.drawRect(0, 0, W - 1, H - 1);
}

QPoint MousePoint(const QMouseEvent *Event)
{
    const QPointF position = Event->position();
    return QPoint(int(std::floor(position.x())), int(std::floor(position.y())));
}

} // namespace

int RepeatDelay()
{
    return RepeatState().CurrentTimings().Delay;
}

int RepeatInterval()
{
    return RepeatState().CurrentTimings().Interval;
}

void SetRepeatTimings(int Delay, int Interval)
{
    RepeatState().Timings = TRepeatTimings{std::max(Delay, 1), std::max(Interval, 1)};
}

QTimer *RepeatTimer()
{
    TRepeatState &state = RepeatState();
    if (!state.Timer) {
        state.Timer = std::make_unique<QTimer>();
        QTimer *timer = state.Timer.get();
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            if (TQalEditButtonCustom *handler = RepeatTimerHandler())
                handler->TimerTick();
            else
                timer->stop();
        });
    }
    return state.Timer.get();
}

TQalEditButtonCustom *RepeatTimerHandler()
{
    const TRepeatState *state = RepeatStateStore().Find();
    return state ? state->Handler.data() : nullptr;
}

// ---- TQalEditButtonCustom ----

TQalEditButtonCustom::TQalEditButtonCustom(QWidget *parent)
    : QWidget(parent)
{
    // The edit's text cursor must not show over the buttons.
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TQalEditButtonCustom::~TQalEditButtonCustom()
{
    if (RepeatTimerHandler() == this)
        StopRepeat();
}

void TQalEditButtonCustom::SetPressed(quint8 Value)
{
    StopRepeat();
    const bool changed = Value != FPressed;
    if (changed) {
        FPressed = Value;
        update();
    }
    const QPointer<TQalEditButtonCustom> self(this);
    PressedSet(changed);
    if (!self || FPressed == 0)
        return;
    if (HasCapture())
        StartRepeat();
    else
        SetPressed(0);
}

void TQalEditButtonCustom::TimerTick()
{
    StopRepeat();
}

void TQalEditButtonCustom::Release()
{
    StopRepeat();
    FCapture = false;
    FPressed = 0;
    update();
}

bool TQalEditButtonCustom::RepeatWhileHeld()
{
    if (!HasCapture())
        return false;
    const QPointer<TQalEditButtonCustom> self(this);
    Q_EMIT OnButtonClick(this);
    if (self && RepeatTimerHandler() == this)
        RepeatTimer()->setInterval(RepeatInterval());
    return true;
}

void TQalEditButtonCustom::StartRepeat()
{
    QTimer *timer = RepeatTimer();
    RepeatState().Handler = this;
    timer->start(RepeatDelay());
}

void TQalEditButtonCustom::StopRepeat()
{
    // Buttons may go after their application's state: nothing is made again for them.
    TRepeatState *state = RepeatStateStore().Find();
    if (!state)
        return;
    if (state->Timer)
        state->Timer->stop();
    state->Handler = nullptr;
}

bool TQalEditButtonCustom::EditEnabled() const
{
    const QWidget *edit = parentWidget();
    return edit ? edit->isEnabled() : isEnabled();
}

void TQalEditButtonCustom::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        FCapture = true;
    event->accept();
}

void TQalEditButtonCustom::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        FCapture = false;
    event->accept();
}

void TQalEditButtonCustom::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled window loses the mouse: a held button stops at its next tick.
        if (!isEnabled())
            FCapture = false;
        update();
    }
}

void TQalEditButtonCustom::hideEvent(QHideEvent *event)
{
    FCapture = false;
    QWidget::hideEvent(event);
}

bool TQalEditButtonCustom::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        FCapture = false;
    return QWidget::event(event);
}

// ---- TQalEditButtonDiagonalSpin ----

TQalEditButtonDiagonalSpin::TQalEditButtonDiagonalSpin(QWidget *parent)
    : TQalEditButtonCustom(parent)
{
}

TQalEditButtonDiagonalSpin::~TQalEditButtonDiagonalSpin() = default;

quint8 TQalEditButtonDiagonalSpin::PartAt(const QPoint &Point, const QSize &Size)
{
    if (Size.width() <= 0)
        return PartUp;
    const double w = Size.width();
    const double h = Size.height();
    return Point.y() > h - (h / w) * Point.x() ? quint8(PartDown) : quint8(PartUp);
}

// The spin reports every change, at the press too; the edit ignores a report with nothing
// pressed.
void TQalEditButtonDiagonalSpin::PressedSet(bool Changed)
{
    Q_UNUSED(Changed)
    Q_EMIT OnButtonClick(this);
}

void TQalEditButtonDiagonalSpin::TimerTick()
{
    if (RepeatWhileHeld())
        return;
    const QPointer<TQalEditButtonDiagonalSpin> self(this);
    SetPressed(PartNone);
    if (self)
        TQalEditButtonCustom::TimerTick();
}

void TQalEditButtonDiagonalSpin::mousePressEvent(QMouseEvent *event)
{
    TQalEditButtonCustom::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const QPointer<TQalEditButtonDiagonalSpin> self(this);
    SetPressed(PartAt(MousePoint(event), size()));
    if (self && parentWidget())
        parentWidget()->setFocus(Qt::MouseFocusReason);
}

void TQalEditButtonDiagonalSpin::mouseMoveEvent(QMouseEvent *event)
{
    TQalEditButtonCustom::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || !isEnabled() || Pressed() == PartNone)
        return;
    const QPoint point = MousePoint(event);
    const bool outside = point.x() < 0 || point.x() > width() || point.y() < 0 || point.y() > height();
    const quint8 part = outside ? quint8(PartNone) : PartAt(point, size());
    // Leaving the pressed part ends the press for good: coming back does not press again.
    if (part != Pressed())
        SetPressed(PartNone);
}

void TQalEditButtonDiagonalSpin::mouseReleaseEvent(QMouseEvent *event)
{
    TQalEditButtonCustom::mouseReleaseEvent(event);
    SetPressed(PartNone);
}

void TQalEditButtonDiagonalSpin::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TButtonColors colors(*this);
    const int W = width();
    const int H = height();
    const bool up = Pressed() == PartUp;
    const bool down = Pressed() == PartDown;

    PaintFace(painter, colors, W, H);
    painter.setPen(QPen(colors.WindowFrame, 0));
    Polyline(painter, {{0, H - 1}, {W - 1, 0}});
    painter.setPen(QPen(up ? colors.BtnShadow : colors.BtnHighlight, 0));
    Polyline(painter, {{1, H - 3}, {1, 1}, {W - 3, 1}});
    painter.setPen(QPen(up ? colors.BtnHighlight : colors.BtnShadow, 0));
    Polyline(painter, {{1, H - 3}, {W - 3, 1}});
    painter.setPen(QPen(down ? colors.BtnHighlight : colors.BtnShadow, 0));
    Polyline(painter, {{2, H - 2}, {W - 2, H - 2}, {W - 2, 2}});
    painter.setPen(QPen(down ? colors.BtnShadow : colors.BtnHighlight, 0));
    Polyline(painter, {{2, H - 2}, {W - 2, 2}});

    const QColor arrow = EditEnabled() ? colors.BtnText : colors.BtnShadow;
    painter.setPen(QPen(arrow, 0));
    painter.setBrush(arrow);

    const int w1 = W / 17;
    const int w3 = (W * 3) / 17;
    const int h3 = (H * 3) / 17;
    const int h5 = (H * 5) / 17;

    const int p = up ? 1 : 0;
    const int ux = (W * 5) / 17 + p;
    const int uy = (H * 2) / 17 + p;
    painter.drawPolygon(QPolygon({{ux - w1, uy + h5},
                                  {ux - w1, uy + h3},
                                  {ux - w3, uy + h3},
                                  {ux, uy},
                                  {ux + w3, uy + h3},
                                  {ux + w1, uy + h3},
                                  {ux + w1, uy + h5}}));

    const int q = down ? 1 : 0;
    const int dx = W - 1 + q - (W * 5) / 17;
    const int dy = H - 1 + q - (H * 2) / 17;
    painter.drawPolygon(QPolygon({{dx - w1, dy - h5},
                                  {dx - w1, dy - h3},
                                  {dx - w3, dy - h3},
                                  {dx, dy},
                                  {dx + w3, dy - h3},
                                  {dx + w1, dy - h3},
                                  {dx + w1, dy - h5}}));
}

// ---- TQalEditBottonCustomUpDown ----

TQalEditBottonCustomUpDown::TQalEditBottonCustomUpDown(QWidget *parent)
    : TQalEditButtonCustom(parent)
{
}

TQalEditBottonCustomUpDown::~TQalEditBottonCustomUpDown() = default;

// A push button takes the edit's focus when it goes down and reports when it comes up.
void TQalEditBottonCustomUpDown::PressedSet(bool Changed)
{
    if (!Changed)
        return;
    if (Pressed() == 0)
        Q_EMIT OnButtonClick(this);
    else if (parentWidget())
        parentWidget()->setFocus(Qt::MouseFocusReason);
}

void TQalEditBottonCustomUpDown::mousePressEvent(QMouseEvent *event)
{
    TQalEditButtonCustom::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled())
        SetPressed(1);
}

void TQalEditBottonCustomUpDown::mouseReleaseEvent(QMouseEvent *event)
{
    TQalEditButtonCustom::mouseReleaseEvent(event);
    SetPressed(0);
}

void TQalEditBottonCustomUpDown::PaintBevel(QPainter &Painter) const
{
    const TButtonColors colors(*this);
    const int W = width();
    const int H = height();
    const bool pressed = Pressed() != 0;
    Painter.setPen(QPen(pressed ? colors.BtnHighlight : colors.BtnShadow, 0));
    Polyline(Painter, {{2, H - 2}, {W - 2, H - 2}, {W - 2, 2}});
    Painter.setPen(QPen(pressed ? colors.BtnShadow : colors.BtnHighlight, 0));
    Polyline(Painter, {{1, H - 2}, {1, 1}, {W - 2, 1}});
}

void TQalEditBottonCustomUpDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintFace(painter, TButtonColors(*this), width(), height());
    PaintBevel(painter);
}

// ---- TQalEditButtonPlusOrMinus ----

TQalEditButtonPlusOrMinus::TQalEditButtonPlusOrMinus(QWidget *parent)
    : TQalEditBottonCustomUpDown(parent)
{
}

TQalEditButtonPlusOrMinus::~TQalEditButtonPlusOrMinus() = default;

void TQalEditButtonPlusOrMinus::SetIsMinus(bool Minus)
{
    if (FIsMinus == Minus)
        return;
    FIsMinus = Minus;
    update();
}

void TQalEditButtonPlusOrMinus::TimerTick()
{
    // Once the mouse has let go the button stays drawn pressed until the mouse comes up or the
    // button is released.
    if (!RepeatWhileHeld())
        TQalEditButtonCustom::TimerTick();
}

void TQalEditButtonPlusOrMinus::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TButtonColors colors(*this);
    const int W = width();
    const int H = height();
    const bool pressed = Pressed() != 0;

    PaintFace(painter, colors, W, H);
    PaintBevel(painter);

    // A bold fixed-pitch glyph whose cell is four pixels taller than the button.
    QFont font = MakeFont(QStringLiteral("Courier New"), 10, QFont::TypeWriter);
    font.setBold(true);
    const int cellHeight = std::max(H + 4, 1);
    font.setPixelSize(cellHeight);
    const int measured = QFontMetrics(font).height();
    if (measured > 0 && measured != cellHeight)
        font.setPixelSize(std::max(1, int(std::lround(double(cellHeight) * cellHeight / measured))));
    painter.setFont(font);
    painter.setPen(EditEnabled() ? colors.BtnText : colors.BtnShadow);
    QRect textRect = rect().adjusted(-2, -2, 2, 2);
    if (pressed)
        textRect.translate(1, 1);
    painter.drawText(textRect, Qt::AlignCenter, FIsMinus ? QString(QChar(0x2013)) : QStringLiteral("+"));

    painter.setPen(QPen(colors.WindowFrame, 0));
    painter.setBrush(Qt::NoBrush);
    Polyline(painter, {{0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}, {0, 0}});
    PaintBevel(painter);
}

// ---- TQalEditButtonMinusAndPlus ----

TQalEditButtonMinusAndPlus::TQalEditButtonMinusAndPlus(QWidget *Edit)
    : QObject(Edit)
{
    const auto makeButton = [this, Edit](bool Minus) {
        auto *button = new TQalEditButtonPlusOrMinus(Edit);
        button->SetIsMinus(Minus);
        connect(button, &TQalEditBottonCustomUpDown::OnButtonClick, this,
                &TQalEditButtonMinusAndPlus::ButtonReport);
        if (Edit)
            button->show();
        return button;
    };
    FMinusButton = makeButton(true);
    FPlusButton = makeButton(false);
}

TQalEditButtonMinusAndPlus::~TQalEditButtonMinusAndPlus()
{
    delete FMinusButton.data();
    delete FPlusButton.data();
}

void TQalEditButtonMinusAndPlus::ButtonReport(QObject *Sender)
{
    if (Sender && Sender == FPlusButton.data())
        FDirection = 1;
    else if (Sender && Sender == FMinusButton.data())
        FDirection = 2;
    else
        FDirection = 0;
    const QPointer<TQalEditButtonMinusAndPlus> self(this);
    Q_EMIT OnButtonClick(this);
    if (self)
        FDirection = 0;
}
