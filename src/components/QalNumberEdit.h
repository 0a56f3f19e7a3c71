#pragma once

#include "components/QalButtonEdit.h"

#include <QPointer>
#include <QString>

class TQalEditButtonDiagonalSpin;
class TQalEditButtonMinusAndPlus;

// The kind of step buttons a numeric edit carries.
enum class TUpDownButtonsType : quint8 { udtDiagonalSpin = 0, udtMinusAndPlus = 1 };

// The kind every new numeric edit starts with.
extern TUpDownButtonsType DefaultUpDownType;

// A numeric edit: every change of its text is applied first and then judged, and a refused change
// is undone at once, so the field never shows a malformed number. Up and Down and the step
// buttons change the value by its increment. Change is raised only for accepted changes made by
// the user, never for text or values set by code. While the value lies outside its bounds the
// focus cannot leave the field, except towards the dialog's "btnCancel".
//
// Set the value through the concrete class (SetValue): text set with signals blocked passes
// unjudged.
class TQalCustomNumberEdit : public TQalCustomButtonEdit
{
    Q_OBJECT
    Q_PROPERTY(bool Signed READ Signed WRITE SetSigned)
    Q_PROPERTY(bool MaxBoundCheck READ MaxBoundCheck WRITE SetMaxBoundCheck)
    Q_PROPERTY(bool MinBoundCheck READ MinBoundCheck WRITE SetMinBoundCheck)
    Q_PROPERTY(bool UpDownButtons READ UpDownButtons WRITE SetUpDownButtons)
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)

public:
    explicit TQalCustomNumberEdit(QWidget *parent = nullptr);
    ~TQalCustomNumberEdit() override;

    // A leading minus sign is allowed.
    bool Signed() const { return FSigned; }
    void SetSigned(bool Value) { FSigned = Value; }
    // The upper bound is tested also while the user types.
    bool MaxBoundCheck() const { return FMaxBoundCheck; }
    void SetMaxBoundCheck(bool Value) { FMaxBoundCheck = Value; }
    // The lower bound is tested also while the user types.
    bool MinBoundCheck() const { return FMinBoundCheck; }
    void SetMinBoundCheck(bool Value) { FMinBoundCheck = Value; }
    // The step buttons are shown.
    bool UpDownButtons() const { return FUpDownButtons; }
    void SetUpDownButtons(bool Value);
    // The user may type, paste, cut and clear; stepping and values set by code work regardless.
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
    // Changing the kind rebuilds the buttons.
    TUpDownButtonsType UpDownType() const { return FUpDownType; }
    void SetUpDownType(TUpDownButtonsType Value);

    // Shows the invalid-number message, then gives the field the focus with all its text selected.
    void ShowInvalidNumber();
    // Whether the focus may leave the field now, as it is about to by other means than a focus
    // change (its tab is switched away): with a number outside the bounds the message is shown,
    // the field keeps the focus and the answer is no.
    bool CheckLeaving();

    // The text passes the character scan and the digit rules.
    bool IsWellFormed() const;

    TQalEditButtonDiagonalSpin *SpinButton() const;
    TQalEditButtonMinusAndPlus *PlusMinusButtons() const;

public Q_SLOTS:
    // The buttons' report: steps up or down as the Up and Down keys do.
    void ButtonClick(QObject *Sender);

Q_SIGNALS:
    // An accepted change made by the user.
    void Change();

protected:
    // Judges the digit counts of a text that passed the character scan.
    virtual bool CheckDigits(int Len, int PointPos, int IntLen, int FracLen) const = 0;
    // Converts the text and tests it against the bounds: both of them when Strict, otherwise
    // only those whose check flags are set.
    virtual bool CheckValue(bool Strict) const = 0;
    virtual void StepUp() = 0;
    virtual void StepDown() = 0;

    // Sets the text from code: judged strictly, never raising Change. Inside a judged change it
    // passes straight to the edit, which the enclosing judgement then weighs.
    void SetTextFromCode(const QString &Text);

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
#if QT_CONFIG(draganddrop)
    void dropEvent(QDropEvent *event) override;
#endif
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // How a change came about; it decides how strictly it is judged and what follows.
    enum class TChangeKind { Code, Typing, UpDown, Clipboard };

    struct TEditState
    {
        QString Text;
        int SelStart = 0;
        int SelLength = 0;
        bool CaretAtStart = false;
        bool Modified = false;
    };

    TEditState State() const;
    void Restore(const TEditState &Old, bool SelectAll);
    template <typename Apply>
    void Judged(TChangeKind Kind, Apply &&Change);
    // Weighs the text now shown against Old; false when it was put back.
    bool Conclude(TChangeKind Kind, const TEditState &Old);
    void TextChangedElsewhere();
    void CreateButtons();

    QPointer<TQalEditButtonDiagonalSpin> FSpinButton;
    bool FSigned = false;
    // True while a change is being applied and judged: the edit's own changes pass unjudged.
    bool FInMessage = false;
    bool FInLeavingCheck = false;
    bool FMaxBoundCheck = false;
    bool FMinBoundCheck = false;
    bool FUpDownButtons = false;
    bool FEditorEnabled = true;
    TUpDownButtonsType FUpDownType = TUpDownButtonsType::udtDiagonalSpin;
    QPointer<TQalEditButtonMinusAndPlus> FPlusMinusButtons;
    // The text as last judged, and the selection the context menu was opened on.
    QString FJudgedText;
    bool FMenuOpen = false;
    TEditState FMenuState;
};

// The numeric edit for whole numbers (signed 32-bit).
class TQalIntNumberEdit : public TQalCustomNumberEdit
{
    Q_OBJECT
    Q_PROPERTY(int IntDecimals READ IntDecimals WRITE SetIntDecimals)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int Value READ Value WRITE SetValue STORED false)

public:
    explicit TQalIntNumberEdit(QWidget *parent = nullptr);
    ~TQalIntNumberEdit() override;

    // The text as a number; a ConversionError while the field is still empty.
    int Value() const;
    // Clamped to MinValue..MaxValue when MinValue < MaxValue; never raises Change.
    void SetValue(int Value);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value) { FMinValue = Value; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value) { FMaxValue = Value; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int Value) { FIncrement = Value; }
    // The most digits the number may have.
    int IntDecimals() const { return FIntDecimals; }
    void SetIntDecimals(int Value) { FIntDecimals = Value; }

protected:
    bool CheckDigits(int Len, int PointPos, int IntLen, int FracLen) const override;
    bool CheckValue(bool Strict) const override;
    void StepUp() override;
    void StepDown() override;

private:
    // The value to step from: the number shown, or 0 while the field is still empty.
    qint64 StepBase() const;
    void StepTo(qint64 Target);

    int FIntDecimals = 10;
    int FMaxValue = 0;
    int FMinValue = 0;
    int FIncrement = 1;
};
