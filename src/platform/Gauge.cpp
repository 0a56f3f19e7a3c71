#include "platform/Gauge.h"

#include <QPainter>
#include <QPaintEvent>
#include <qdrawutil.h>

#include <algorithm>

namespace {
constexpr int FrameWidth = 2;
} // namespace

TGauge::TGauge(QWidget *parent)
    : QWidget(parent)
    , FBackColor(palette().color(QPalette::Button))
    , FForeColor(palette().color(QPalette::Highlight))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TGauge::~TGauge() = default;

int TGauge::Clamped(int Value) const
{
    if (FMinValue > FMaxValue)
        return FMinValue;
    return std::clamp(Value, FMinValue, FMaxValue);
}

void TGauge::SetMinValue(int Value)
{
    if (Value == FMinValue)
        return;
    FMinValue = Value;
    FProgress = Clamped(FProgress);
    repaint();
}

void TGauge::SetMaxValue(int Value)
{
    if (Value == FMaxValue)
        return;
    FMaxValue = Value;
    FProgress = Clamped(FProgress);
    repaint();
}

void TGauge::SetProgress(int Value)
{
    const int progress = Clamped(Value);
    if (progress == FProgress)
        return;
    FProgress = progress;
    repaint();
}

void TGauge::SetBackColor(const QColor &Color)
{
    if (Color == FBackColor)
        return;
    FBackColor = Color;
    update();
}

void TGauge::SetForeColor(const QColor &Color)
{
    if (Color == FForeColor)
        return;
    FForeColor = Color;
    update();
}

int TGauge::PercentDone() const
{
    const qint64 range = qint64(FMaxValue) - FMinValue;
    if (range <= 0)
        return 0;
    return int((qint64(FProgress) - FMinValue) * 100 / range);
}

QSize TGauge::sizeHint() const
{
    return {100, fontMetrics().height() + 2 * FrameWidth + 6};
}

void TGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), true);

    const QRect inner = rect().adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    if (inner.isEmpty())
        return;
    const qint64 range = qint64(FMaxValue) - FMinValue;
    const int filled = range <= 0 ? 0 : int(inner.width() * (qint64(FProgress) - FMinValue) / range);
    const QRect done(inner.left(), inner.top(), filled, inner.height());
    const QRect rest(inner.left() + filled, inner.top(), inner.width() - filled, inner.height());
    painter.fillRect(done, FForeColor);
    painter.fillRect(rest, FBackColor);

    // The text takes the other part's colour on each side of the edge, so it reads over both.
    const QString text = QStringLiteral("%1%").arg(PercentDone());
    painter.setClipRect(done);
    painter.setPen(FBackColor);
    painter.drawText(inner, Qt::AlignCenter, text);
    painter.setClipRect(rest);
    painter.setPen(FForeColor);
    painter.drawText(inner, Qt::AlignCenter, text);
}
