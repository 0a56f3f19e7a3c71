/*
 * Lets the line edit carry out a change, then keeps the result or puts the former text, selection
 * and modified flag back. Input handlers hand the base class's work as a callable to Judged, which
 * saves the state, runs the callable and asks Conclude for the verdict; a change that reached the
 * edit by another route is caught through textChanged and judged against FJudgedText. FInMessage
 * is set throughout a judgement, so text set by a step or by Restore does not start a second one.
 * The integer edit supplies the digit rules, the bounds and the steps. Leaving the field is a
 * separate check, guarded by FInLeavingCheck so that the message it shows cannot trigger it again.
 */
#include "components/QalNumberEdit.h"

#include "components/ExceptionDisplay.h"
#include "components/QalControlUtils.h"
#include "components/QalEditButtons.h"
#include "components/QalMessageBox.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <limits>

TUpDownButtonsType DefaultUpDownType = TUpDownButtonsType::udtDiagonalSpin;

namespace {

constexpr QLatin1String CancelButtonName("btnCancel");
// 16 is 0x10, IconStop in the icon bits, with the button-set and focus bits left at zero.
constexpr quint32 StopIconOkOnly = 16;

// Eats the mouse press that is still on its way to the control which was about to take the focus,
// so that a click refused by the leaving check neither leaves a button pressed nor clicks it.
// Gone at the next turn of the event loop, before any later input.
class TPendingClickEater : public QObject
{
public:
    explicit TPendingClickEater(QObject *parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("qal_pending_click"));
        // Filtering on the application rather than on one control catches the press whichever
        // widget it is delivered to.
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
            // A press reaches the native window's object before the widget under the mouse; only
            // the delivery to the widget is stopped.
            if (watched->isWidgetType()) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }
};

void ReleaseButtonsOf(QWidget *Control)
{
    // Only direct children are searched, so the buttons of an edit nested deeper inside Control
    // keep their state.
    const auto buttons = Control->findChildren<TQalEditButtonCustom *>(QString(), Qt::FindDirectChildrenOnly);
    for (TQalEditButtonCustom *button : buttons)
        button->Release();
}

QChar DecimalSeparator()
{
    const QString separator = QLocale::system().decimalPoint();
    // The character scan compares one character at a time, so a system separator of any other
    // length gives way to the dot.
    return separator.size() == 1 ? separator.at(0) : QLatin1Char('.');
}

} // namespace

// ---- TQalCustomNumberEdit ----

TQalCustomNumberEdit::TQalCustomNumberEdit(QWidget *parent)
    : TQalCustomButtonEdit(parent)
    , FUpDownType(DefaultUpDownType)
{
    // Whatever changes the text outside the judged paths (code calling the edit's own slots, the
    // context menu's actions) is judged here, after the fact.
    connect(this, &QLineEdit::textChanged, this, &TQalCustomNumberEdit::TextChangedElsewhere);
    // No text may be set in this constructor: the connection above would judge it at once and
    // reach CheckDigits, which is still pure virtual here.
    CreateButtons();
}

TQalCustomNumberEdit::~TQalCustomNumberEdit() = default;

// Null while the kind is udtMinusAndPlus, just as PlusMinusButtons is null while it is
// udtDiagonalSpin.
TQalEditButtonDiagonalSpin *TQalCustomNumberEdit::SpinButton() const
{
    return FSpinButton;
}

TQalEditButtonMinusAndPlus *TQalCustomNumberEdit::PlusMinusButtons() const
{
    return FPlusMinusButtons;
}

void TQalCustomNumberEdit::CreateButtons()
{
    // Deleting the buttons also clears the QPointers, so the accessor of the kind not built below
    // answers null. On the first call both are null already and the deletes do nothing.
    delete FSpinButton.data();
    delete FPlusMinusButtons.data();
    if (FUpDownType == TUpDownButtonsType::udtDiagonalSpin) {
        FSpinButton = new TQalEditButtonDiagonalSpin(this);
        FSpinButton->setVisible(FUpDownButtons);
        connect(FSpinButton.data(), &TQalEditButtonDiagonalSpin::OnButtonClick, this,
                &TQalCustomNumberEdit::ButtonClick);
    } else {
        FPlusMinusButtons = new TQalEditButtonMinusAndPlus(this);
        FPlusMinusButtons->MinusButton()->setVisible(FUpDownButtons);
        FPlusMinusButtons->PlusButton()->setVisible(FUpDownButtons);
        connect(FPlusMinusButtons.data(), &TQalEditButtonMinusAndPlus::OnButtonClick, this,
                &TQalCustomNumberEdit::ButtonClick);
    }
    UpdateEditRect();
}

void TQalCustomNumberEdit::SetUpDownButtons(bool Value)
{
    // Kept as well as applied, because CreateButtons reads it to give rebuilt buttons the same
    // visibility.
    FUpDownButtons = Value;
    const QList<TQalEditButtonCustom *> buttons = Buttons();
    for (TQalEditButtonCustom *button : buttons)
        button->setVisible(Value);
    UpdateEditRect();
}

void TQalCustomNumberEdit::SetUpDownType(TUpDownButtonsType Value)
{
    if (Value == FUpDownType)
        return;
    FUpDownType = Value;
    CreateButtons();
}

void TQalCustomNumberEdit::showEvent(QShowEvent *event)
{
    TQalCustomButtonEdit::showEvent(event);
    // A field that never held a number is offered 0, judged like any value set by code: with
    // 0 outside the bounds it stays empty.
    if (!event->spontaneous() && text().isEmpty())
        HandleExceptions(this, [this] { SetTextFromCode(QStringLiteral("0")); });
}

bool TQalCustomNumberEdit::IsWellFormed() const
{
    const QString s = text();
    const int len = int(s.size());
    // Refusing the empty text means the user cannot clear the field: deleting the last digit
    // brings the old number back.
    if (len == 0)
        return false;
    const QChar separator = DecimalSeparator();
    bool negative = false;
    // Positions count from 1, which leaves 0 free to mean that no separator has been seen.
    int pointPos = 0;
    for (int i = 0; i < len; ++i) {
        const QChar c = s.at(i);
        const int position = i + 1;
        if (c == QLatin1Char('-')) {
            if (!FSigned || position != 1)
                return false;
            negative = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            continue;
        } else if (c == separator) {
            if (pointPos != 0 || len <= 1)
                return false;
            pointPos = position;
        } else {
            return false;
        }
    }
    // With a comma as separator, "-120,5" has length 6 and pointPos 5, giving sign 1, intLen 5 - 1
    // - 1 = 3 and fracLen 6 - 5 = 1. "-05" has intLen 2 and a zero at index 1, so it is refused
    // below, while "-0" has intLen 1 and passes.
    const int sign = negative ? 1 : 0;
    const int intLen = pointPos == 0 ? len - sign : pointPos - 1 - sign;
    const int fracLen = pointPos == 0 ? 0 : len - pointPos;
    // No leading zeros; a lone zero, signed or not, passes.
    if (intLen > 1 && s.at(sign) == QLatin1Char('0'))
        return false;
    return CheckDigits(len, pointPos, intLen, fracLen);
}

TQalCustomNumberEdit::TEditState TQalCustomNumberEdit::State() const
{
    TEditState state;
    state.Text = text();
    state.Modified = isModified();
    // Qt's redo of a removed selection can leave one without a start (-1), which could not be
    // put back: then only the caret counts.
    if (hasSelectedText() && selectionStart() >= 0) {
        state.SelStart = selectionStart();
        state.SelLength = selectionLength();
        // Remembers a selection made backwards, so that Restore can put the caret back at its left
        // end.
        state.CaretAtStart = cursorPosition() == state.SelStart;
    } else {
        state.SelStart = cursorPosition();
    }
    return state;
}

void TQalCustomNumberEdit::Restore(const TEditState &Old, bool SelectAll)
{
    // The text must go first: setText clears the modified flag and the selection and moves the
    // caret to the end, which would undo the lines below. It also emits textChanged, so callers
    // hold FInMessage set.
    setText(Old.Text);
    setModified(Old.Modified);
    if (SelectAll)
        selectAll();
    else if (Old.SelLength > 0 && Old.CaretAtStart)
        setSelection(Old.SelStart + Old.SelLength, -Old.SelLength);
    else if (Old.SelLength > 0)
        setSelection(Old.SelStart, Old.SelLength);
    else
        setCursorPosition(Old.SelStart);
}

bool TQalCustomNumberEdit::Conclude(TChangeKind Kind, const TEditState &Old)
{
    // Typing is judged leniently because a number passes through smaller ones on its way: with
    // bounds 10 to 99, "15" begins as "1". Steps, clipboard changes and values from code arrive
    // whole and must meet both bounds.
    const bool strict = Kind != TChangeKind::Typing;
    const bool allowed = FEditorEnabled || Kind == TChangeKind::UpDown || Kind == TChangeKind::Code;
    const bool accepted = allowed && IsWellFormed() && CheckValue(strict);
    if (accepted) {
        // A step writes its number with setText, which has just cleared the flag although the user
        // made the change.
        if (Kind == TChangeKind::UpDown)
            setModified(true);
    } else {
        // An emptied field gets its old text back fully selected: Backspace on "7" restores "7",
        // and typing 4 then replaces it instead of making "74".
        Restore(Old, Kind == TChangeKind::Code || text().isEmpty());
    }
    // Recorded for both verdicts, as TextChangedElsewhere takes it as the text to return to.
    FJudgedText = text();
    return accepted;
}

template <typename Apply>
void TQalCustomNumberEdit::Judged(TChangeKind Kind, Apply &&ApplyChange)
{
    // A nested call, such as SetTextFromCode during a step, only applies its change; the outer
    // call judges the final text and restores from its own saved state.
    if (FInMessage) {
        ApplyChange();
        return;
    }
    const TEditState old = State();
    bool accepted = false;
    {
        const QScopedValueRollback<bool> judging(FInMessage, true);
        ApplyChange();
        // Caret moves and other input that leaves the text alone end here, with no judgement, no
        // restore and no Change.
        if (text() == old.Text) {
            FJudgedText = old.Text;
            return;
        }
        accepted = Conclude(Kind, old);
    }
    // Raised outside the judgement, so that a handler setting a value is judged in turn.
    if (accepted && Kind != TChangeKind::Code)
        Q_EMIT Change();
}

void TQalCustomNumberEdit::TextChangedElsewhere()
{
    if (FInMessage)
        return;
    // By the time this slot runs the old selection is gone. A menu change can fall back on the one
    // saved when the menu opened; any other counts as code, for which Conclude selects the whole
    // restored text.
    const TChangeKind kind = FMenuOpen ? TChangeKind::Clipboard : TChangeKind::Code;
    TEditState old = FMenuOpen ? FMenuState : TEditState{};
    // An earlier accepted change under the same menu may have made the saved text stale, so the
    // last judged text replaces it.
    old.Text = FJudgedText;
    if (!FMenuOpen)
        old.Modified = isModified();
    if (text() == old.Text)
        return;
    bool accepted = false;
    {
        const QScopedValueRollback<bool> judging(FInMessage, true);
        accepted = Conclude(kind, old);
    }
    if (accepted && kind != TChangeKind::Code)
        Q_EMIT Change();
}

void TQalCustomNumberEdit::SetTextFromCode(const QString &Text)
{
    Judged(TChangeKind::Code, [this, &Text] { setText(Text); });
}

void TQalCustomNumberEdit::ButtonClick(QObject *Sender)
{
    quint8 direction = 0;
    if (const auto *spin = qobject_cast<const TQalEditButtonDiagonalSpin *>(Sender))
        direction = spin->Pressed();
    else if (const auto *pair = qobject_cast<const TQalEditButtonMinusAndPlus *>(Sender))
        direction = pair->Direction();
    // 1 steps up and 2 steps down. A null Sender, or one of another class, leaves 0 and nothing
    // happens.
    if (direction != 1 && direction != 2)
        return;
    // Exactly what the arrow key does: stepping, the strict check, the modified flag, Change.
    QKeyEvent press(QEvent::KeyPress, direction == 1 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    // sendEvent returns only after the event is handled, so the event can live on the stack.
    QCoreApplication::sendEvent(this, &press);
}

void TQalCustomNumberEdit::keyPressEvent(QKeyEvent *event)
{
    HandleExceptions(this, [this, event] {
        const int key = event->key();
        const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down;
        if (arrow && !(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
            // Accepted even when the step changes nothing, as in a read-only field, so that the
            // arrow does not travel on to the parent widget.
            event->accept();
            Judged(TChangeKind::UpDown, [this, key] {
                if (isReadOnly())
                    return;
                if (key == Qt::Key_Up)
                    StepUp();
                else
                    StepDown();
            });
            return;
        }
        // Pasting and cutting are held to both bounds at once; every other key, undo included, is
        // judged as typing.
        const bool clipboard = event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
        Judged(clipboard ? TChangeKind::Clipboard : TChangeKind::Typing,
               [this, event] { TQalCustomButtonEdit::keyPressEvent(event); });
    });
}

void TQalCustomNumberEdit::keyReleaseEvent(QKeyEvent *event)
{
    HandleExceptions(this, [this, event] {
        Judged(TChangeKind::Typing, [this, event] { TQalCustomButtonEdit::keyReleaseEvent(event); });
    });
}

// Text composed by an input method arrives here and not as key presses, so it needs a judgement of
// its own.
void TQalCustomNumberEdit::inputMethodEvent(QInputMethodEvent *event)
{
    HandleExceptions(this, [this, event] {
        Judged(TChangeKind::Typing, [this, event] { TQalCustomButtonEdit::inputMethodEvent(event); });
    });
}

void TQalCustomNumberEdit::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging the selection out of the field removes it here.
    HandleExceptions(this, [this, event] {
        Judged(TChangeKind::Clipboard, [this, event] { TQalCustomButtonEdit::mouseMoveEvent(event); });
    });
}

void TQalCustomNumberEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection where the platform has one.
    HandleExceptions(this, [this, event] {
        Judged(TChangeKind::Clipboard, [this, event] { TQalCustomButtonEdit::mouseReleaseEvent(event); });
    });
}

#if QT_CONFIG(draganddrop)
void TQalCustomNumberEdit::dropEvent(QDropEvent *event)
{
    HandleExceptions(this, [this, event] {
        Judged(TChangeKind::Clipboard, [this, event] { TQalCustomButtonEdit::dropEvent(event); });
    });
}
#endif

void TQalCustomNumberEdit::contextMenuEvent(QContextMenuEvent *event)
{
    HandleExceptions(this, [this, event] {
        event->accept();
        const QPointer<QMenu> menu = createStandardContextMenu();
        if (!menu)
            return;
        // The menu's actions change the text through the edit's slots: what they do while it is
        // open is judged as a clipboard change made by the user.
        FMenuState = State();
        FMenuOpen = true;
        // exec runs an event loop in which the edit may be destroyed, and the menu, its child,
        // with it. Both are therefore held by QPointer: the flag is reset only on a living edit,
        // and deleting a null menu does nothing.
        const auto closed = qScopeGuard([self = QPointer<TQalCustomNumberEdit>(this), menu] {
            if (self)
                self->FMenuOpen = false;
            delete menu.data();
        });
        menu->exec(event->globalPos());
    });
}

void TQalCustomNumberEdit::focusOutEvent(QFocusEvent *event)
{
    if (!FInLeavingCheck && MovesFocus(event->reason()) && isVisible() && isEnabled()) {
        // When Qt reports the loss, focusWidget() already names the control that gains the focus.
        QWidget *receiving = FindControlByHandle(window(), QApplication::focusWidget());
        if (receiving && receiving != this && receiving->objectName() != CancelButtonName
            && !CheckValue(true)) {
            // The focus does not leave: the loss is not passed on.
            HandleExceptions(this, [this, receiving, event] {
                // The message box and the return of the focus cause focus changes themselves;
                // while this is set they do not bring up a second message.
                const QScopedValueRollback<bool> checking(FInLeavingCheck, true);
                ReleaseButtonsOf(receiving);
                ReleaseButtonsOf(this);
                const QPointer<TQalCustomNumberEdit> self(this);
                ShowInvalidNumber();
                if (self && event->reason() == Qt::MouseFocusReason)
                    new TPendingClickEater(this);
            });
            return;
        }
    }
    TQalCustomButtonEdit::focusOutEvent(event);
}

bool TQalCustomNumberEdit::CheckLeaving()
{
    // An empty integer field is held back like a number out of bounds, since CheckValue fails on
    // any text that does not convert. During a running check the answer is yes, which keeps a
    // second box from opening.
    if (FInLeavingCheck || !isVisible() || !isEnabled() || isReadOnly() || CheckValue(true))
        return true;
    const QScopedValueRollback<bool> checking(FInLeavingCheck, true);
    ReleaseButtonsOf(this);
    ShowInvalidNumber();
    return false;
}

void TQalCustomNumberEdit::ShowInvalidNumber()
{
    const QPointer<TQalCustomNumberEdit> self(this);
    ShowMessageBox(QStringLiteral("Введено некорректное число!"), StopIconOkOnly);
    if (!self)
        return;
    // The box has no owner: make sure the form, not whatever the window system picks, is active.
    if (!window()->isActiveWindow())
        window()->activateWindow();
    // Comes after the activation, because a control in an inactive window gets the keyboard focus
    // only once that window is active. With everything selected, the next digit typed replaces the
    // wrong number.
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

// ---- TQalIntNumberEdit ----

TQalIntNumberEdit::TQalIntNumberEdit(QWidget *parent)
    : TQalCustomNumberEdit(parent)
{
}

TQalIntNumberEdit::~TQalIntNumberEdit() = default;

// The bounds are not tested: while the user is typing, the result may lie outside them unless the
// matching check flag is set.
int TQalIntNumberEdit::Value() const
{
    bool ok = false;
    const int value = text().toInt(&ok, 10);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' не является допустимым целым числом").arg(text()));
    return value;
}

void TQalIntNumberEdit::SetValue(int Value)
{
    // std::clamp needs ordered bounds. Equal bounds do not mean unlimited: with both at 0,
    // SetValue(5) stays unclamped, fails the strict check and leaves the old text. For the same
    // reason set the bounds before the value, and Signed before a negative one.
    if (FMinValue < FMaxValue)
        Value = std::clamp(Value, FMinValue, FMaxValue);
    const QString shown = QString::number(Value);
    if (shown != text())
        SetTextFromCode(shown);
}

bool TQalIntNumberEdit::CheckDigits(int Len, int PointPos, int IntLen, int FracLen) const
{
    Q_UNUSED(Len)
    if (IntLen > FIntDecimals || FracLen > 0 || PointPos > 0)
        return false;
    bool ok = false;
    // The digit count alone does not ensure that the number fits: "2147483648" has the ten digits
    // allowed by default but overflows an int, so toInt refuses it. It also refuses a lone minus,
    // which the character scan lets through.
    text().toInt(&ok, 10);
    return ok;
}

bool TQalIntNumberEdit::CheckValue(bool Strict) const
{
    bool ok = false;
    const int value = text().toInt(&ok, 10);
    if (!ok)
        return false;
    if ((Strict || MaxBoundCheck()) && value > FMaxValue)
        return false;
    // With MinBoundCheck set and a minimum of 10, even the "1" that starts "15" is refused, so
    // numbers below the minimum cannot be typed digit by digit.
    if ((Strict || MinBoundCheck()) && value < FMinValue)
        return false;
    return true;
}

// Returned as 64 bits so that adding or subtracting the increment cannot overflow.
qint64 TQalIntNumberEdit::StepBase() const
{
    bool ok = false;
    const int value = text().toInt(&ok, 10);
    return ok ? value : 0;
}

void TQalIntNumberEdit::StepTo(qint64 Target)
{
    // Brought back into int range before the narrowing cast: stepping up by 1 from 2147483647
    // gives 2147483648, which becomes 2147483647 again instead of wrapping to a negative number.
    SetValue(int(std::clamp<qint64>(Target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

void TQalIntNumberEdit::StepUp()
{
    // With bounds 0 to 9 and an increment of 5, stepping up from 7 aims at 12 and SetValue clamps
    // it to 9, which is accepted as a change.
    StepTo(StepBase() + FIncrement);
    // Matters when the minimum is not below the maximum, as SetValue does not clamp then: with
    // both at 5, stepping up from 3 gives 4 and is lifted to 5. From 5 the step gives 6, which the
    // strict check refuses, so 5 returns.
    if (StepBase() < FMinValue)
        SetValue(FMinValue);
}

void TQalIntNumberEdit::StepDown()
{
    StepTo(StepBase() - FIncrement);
    // The mirror case: with both bounds at 5, stepping down from 8 gives 7 and is lowered to 5.
    if (StepBase() > FMaxValue)
        SetValue(FMaxValue);
}
