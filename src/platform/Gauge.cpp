#include "platform/Gauge.h"

#include "platform/ApplicationLocal.h"

#include <QEvent>
#include <QHash>
#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace {
constexpr int FrameWidth = 2;

// The classic sunken frame, two pixels wide: dark and light outside, shadow and midlight inside,
// each corner owned by the line a Windows panel gives it. Whole rectangles, since a progress
// bar repaints it hundreds of times in a row.
void DrawSunkenFrame(QPainter &Painter, const QRect &Box, const QPalette &Palette)
{
    const int x = Box.x();
    const int y = Box.y();
    const int w = Box.width();
    const int h = Box.height();
    if (w < 2 || h < 2)
        return;
    const QColor dark = Palette.color(QPalette::Dark);
    Painter.fillRect(x, y, w - 1, 1, dark);
    Painter.fillRect(x, y + 1, 1, h - 2, dark);
    const QColor light = Palette.color(QPalette::Light);
    Painter.fillRect(x, y + h - 1, w, 1, light);
    Painter.fillRect(x + w - 1, y, 1, h - 1, light);
    if (w <= 2 * FrameWidth || h <= 2 * FrameWidth)
        return;
    const QColor shadow = Palette.color(QPalette::Shadow);
    Painter.fillRect(x + 1, y + 1, w - 3, 1, shadow);
    Painter.fillRect(x + 1, y + 2, 1, h - 4, shadow);
    const QColor midlight = Palette.color(QPalette::Midlight);
    Painter.fillRect(x + 1, y + h - 2, w - 2, 1, midlight);
    Painter.fillRect(x + w - 2, y + 1, 1, h - 3, midlight);
}
} // namespace

// A progress dialog lives for one operation and steps its new gauge through the same
// percentages every time: each is laid out once per font.
struct TGauge::TLaidOutPercents
{
    struct TText
    {
        QStaticText Text;
        // Its advance and its ascent plus descent.
        QSizeF Size;
    };
    std::array<std::optional<TText>, 101> Texts; // by percentage

    // Those for the gauge's font at its resolution.
    static std::shared_ptr<TLaidOutPercents> For(const QWidget *Gauge)
    {
        static TApplicationLocal<QHash<QString, std::shared_ptr<TLaidOutPercents>>> all;
        auto &fonts = all.Get([] { return QHash<QString, std::shared_ptr<TLaidOutPercents>>(); });
        const QFont font = Gauge->font();
        const QString key = QString::number(Gauge->logicalDpiX()) + u'|' + font.key() + u'|' + font.families().join(u',');
        std::shared_ptr<TLaidOutPercents> &found = fonts[key];
        if (!found)
            found = std::make_shared<TLaidOutPercents>();
        return found;
    }
};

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
    const int oldFilled = FilledWidth();
    const int oldPercent = PercentDone();
    const QRect oldText = TextBox();
    FProgress = progress;
    // Only what changes: the bar between the old and the new edge, and the percentage where
    // either text stands when it is a new one. A step of a long run is then a strip a few
    // pixels wide, with no text to draw unless the edge crosses it.
    const int newFilled = FilledWidth();
    const QRect inner = BarRect();
    QRect changed;
    if (PercentDone() != oldPercent)
        changed = oldText.united(TextBox());
    if (newFilled != oldFilled)
        changed |= QRect(inner.left() + std::min(oldFilled, newFilled), inner.top(), std::abs(newFilled - oldFilled),
                         inner.height());
    changed &= inner;
    if (!changed.isEmpty())
        repaint(changed);
}

QPointF TGauge::TextOrigin()
{
    LayOutText();
    // Centred as drawText centres a line in the bar.
    const QRect inner = BarRect();
    return {inner.x() + (inner.width() - FTextSize.width()) / 2, inner.y() + (inner.height() - FTextSize.height()) / 2};
}

QRect TGauge::TextBox()
{
    // With room for the glyphs that reach beyond their advance.
    const int overhang = std::max(4, fontMetrics().height() / 4);
    return QRectF(TextOrigin(), FTextSize).toAlignedRect().adjusted(-overhang, -overhang, overhang, overhang);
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

QRect TGauge::BarRect() const
{
    return rect().adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
}

int TGauge::BarWidth() const
{
    return std::max(BarRect().width(), 0);
}

int TGauge::FilledWidth() const
{
    const qint64 range = qint64(FMaxValue) - FMinValue;
    if (range <= 0)
        return 0;
    return int(BarWidth() * (qint64(FProgress) - FMinValue) / range);
}

QSize TGauge::sizeHint() const
{
    return {100, fontMetrics().height() + 2 * FrameWidth + 6};
}

void TGauge::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        FTextPercent = -1;
        FPercents.reset();
    }
    QWidget::changeEvent(event);
}

void TGauge::LayOutText()
{
    const int percent = PercentDone();
    if (percent == FTextPercent)
        return;
    if (!FPercents)
        FPercents = TLaidOutPercents::For(this);
    // The progress is kept within the range, so the percentage within 0..100.
    std::optional<TLaidOutPercents::TText> &laidOut = FPercents->Texts.at(size_t(percent));
    if (!laidOut) {
        const QString text = QStringLiteral("%1%").arg(percent);
        QStaticText prepared(text);
        prepared.setTextFormat(Qt::PlainText);
        prepared.prepare(QTransform(), font());
        // What centring a line of text in a box goes by: its advance and its ascent plus descent.
        const QFontMetricsF metrics(font(), this);
        laidOut = TLaidOutPercents::TText{prepared, QSizeF(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent())};
    }
    FText = laidOut->Text;
    FTextSize = laidOut->Size;
    FTextPercent = percent;
}

void TGauge::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect inner = BarRect();
    // A step repaints within the bar: the frame stays as it is.
    const QRect dirty = event->rect();
    if (!inner.contains(dirty))
        DrawSunkenFrame(painter, rect(), palette());
    if (inner.isEmpty())
        return;
    const int filled = FilledWidth();
    const QRect done(inner.left(), inner.top(), filled, inner.height());
    const QRect rest(inner.left() + filled, inner.top(), inner.width() - filled, inner.height());
    painter.fillRect(done & dirty, FForeColor);
    painter.fillRect(rest & dirty, FBackColor);

    // The text takes the other part's colour on each side of the edge, so it reads over both;
    // one clear of the edge is drawn once, unclipped.
    const QPointF at = TextOrigin();
    const QRect box = TextBox();
    // A strip clear of the text leaves it as it stands.
    if (!box.intersects(dirty))
        return;
    const int edge = done.right() + 1;
    const bool inside = inner.contains(box);
    if (inside && box.left() >= edge) {
        painter.setPen(FForeColor);
        painter.drawStaticText(at, FText);
        return;
    }
    if (inside && box.right() < edge) {
        painter.setPen(FBackColor);
        painter.drawStaticText(at, FText);
        return;
    }
    painter.setClipRect(done);
    painter.setPen(FBackColor);
    painter.drawStaticText(at, FText);
    painter.setClipRect(rest);
    painter.setPen(FForeColor);
    painter.drawStaticText(at, FText);
}
