#pragma once

#include <QCheckBox>

// A check box that can show its caption on the left, with the box at its right edge,
// and wrap a long caption.
class TCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit TCheckBox(const QString &text, QWidget *parent = nullptr);
    ~TCheckBox() override;

    bool CaptionLeft() const { return m_captionLeft; }
    void SetCaptionLeft(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);

    // Where the caption is drawn: with the caption on the left, the room left of the box.
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect IndicatorRect() const;

    bool m_captionLeft = false;
    bool m_wordWrap = false;
};
