#pragma once

#include <QColor>
#include <QStaticText>
#include <QWidget>

#include <memory>

// A classic gauge: a sunken box filled from the left in proportion to the progress, with the
// percentage written across it. Changing the progress repaints at once, because the code that
// advances it usually keeps the event loop busy until its work is done.
class TGauge : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE SetForeColor)

public:
    explicit TGauge(QWidget *parent = nullptr);
    ~TGauge() override;

    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value);
    // Kept within MinValue..MaxValue.
    int Progress() const { return FProgress; }
    void SetProgress(int Value);

    QColor BackColor() const { return FBackColor; }
    void SetBackColor(const QColor &Color);
    QColor ForeColor() const { return FForeColor; }
    void SetForeColor(const QColor &Color);

    // Percentage done, truncated; 0 for an empty range.
    int PercentDone() const;

    // The bar inside the frame; its width (0 when the frame leaves no room) is the fill at
    // full progress.
    QRect BarRect() const;
    int BarWidth() const;
    // The pixels of the bar filled at the current progress.
    int FilledWidth() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int Clamped(int Value) const;
    // Lays the percentage out again when it or the font has changed since the last time.
    void LayOutText();
    // Where the percentage is drawn, and the box its pixels stay within.
    QPointF TextOrigin();
    QRect TextBox();

    int FMinValue = 0;
    int FMaxValue = 100;
    int FProgress = 0;
    QColor FBackColor;
    QColor FForeColor;

    // The percentages as laid out in the current font, shared by the gauges of the application.
    struct TLaidOutPercents;
    std::shared_ptr<TLaidOutPercents> FPercents;
    QStaticText FText;
    // The percentage FText holds; -1 until it is laid out for the current font.
    int FTextPercent = -1;
    // Its advance and its ascent plus descent, which centring it goes by.
    QSizeF FTextSize;
};
