#pragma once

#include <QLineEdit>
#include <QList>

class TQalEditButtonCustom;

// A single-line edit that carries its buttons inside its right edge: squares as high as the
// space within the border, laid out from the right, with the text kept clear of them. Entering
// it from the keyboard selects all its text, a click places the caret; leaving it collapses the
// selection.
class TQalCustomButtonEdit : public QLineEdit
{
    Q_OBJECT

public:
    // The classic sunken border within which the buttons sit.
    static constexpr int BorderWidth = 2;

    explicit TQalCustomButtonEdit(QWidget *parent = nullptr);
    ~TQalCustomButtonEdit() override;

    // Places the visible buttons, the last one at the right edge and each earlier one to its
    // left, and narrows the text to the space left of them.
    void UpdateEditRect();

    // The edit's buttons, in child order.
    QList<TQalEditButtonCustom *> Buttons() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // Focus moves that enter or leave the field, as opposed to the window being deactivated
    // or a popup menu opening over it.
    static bool MovesFocus(Qt::FocusReason Reason);
};
