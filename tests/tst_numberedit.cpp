/*
 * Drives a numeric line edit through real key, mouse, clipboard and focus events and checks what
 * its text, selection, caret, change signal and focus end up as. Each test builds its own TForm,
 * sets bounds and options before the value, and shows and activates the window before sending
 * input that depends on focus. Typing may leave a number outside the bounds, so the tests cover
 * two stages: which edits are refused at once, and what happens when the focus tries to leave with
 * such a number. Where a message box is due, TMessages has to be armed before the action that
 * opens it; where none is due, TUnexpectedBoxes closes and counts what appears. Data functions
 * feed rows to the test of the same name.
 */
#include "components/QalEditButtons.h"
#include "components/QalMessageBox.h"
#include "components/QalNumberEdit.h"
#include "platform/Exception.h"

#include "TestSupport.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <climits>

using namespace Qt::StringLiterals;

class TestNumberEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and again before each data row, so no row
    // inherits repeat timings from an earlier one.
    void init();
    void keySequences_data();
    void keySequences();
    void valueSetByCode_data();
    void valueSetByCode();
    void emptyUntilAValueFits();
    void textSetByCode();
    void buttonsStep_data();
    void buttonsStep();
    void heldSpinKeepsStepping();
    void contextMenuPaste_data();
    void contextMenuPaste();
    void leavingCheck_data();
    void leavingCheck();
    void leavingCheckAsOftenAsTried();
    void refusedClickIsNotDelivered();
    void spinOfAnotherEditIsReleased();
    void windowDeactivationIsNotLeaving();
};

namespace {

// Upper limit in milliseconds for the waits. They return as soon as their condition holds, so a
// large value costs time just when a test is about to fail.
constexpr int Timeout = 10000;
// Compared in full with the caption the box shows, so a change of wording in the edit has to be
// made here too.
const QString InvalidNumber = QStringLiteral("Введено некорректное число!");

// A form with the numeric edit, a plain edit and the dialog's two buttons.
struct TForm
{
    // The order in which the children are created is also the tab order: Edit, Other, Ok, Cancel.
    // Tab from Edit therefore reaches Other, and Shift+Tab wraps round to Cancel; leavingCheck
    // relies on both.
    TForm()
    {
        Window.setObjectName(QStringLiteral("frmTest"));
        Window.resize(400, 120);
        Edit = new TQalIntNumberEdit(&Window);
        Edit->setObjectName(QStringLiteral("lveTest"));
        Edit->setGeometry(10, 10, 153, 21);
        Edit->SetUpDownButtons(true);
        // Default bounds for tests that set none of their own. They make 300 the usual
        // out-of-range number and 200 a fitting one.
        Edit->SetMinValue(0);
        Edit->SetMaxValue(255);
        Other = new QLineEdit(&Window);
        Other->setObjectName(QStringLiteral("edtOther"));
        Other->setGeometry(10, 40, 100, 21);
        Ok = new QPushButton(QStringLiteral("OK"), &Window);
        Ok->setObjectName(QStringLiteral("btnOK"));
        Ok->setGeometry(200, 80, 75, 25);
        Cancel = new QPushButton(QStringLiteral("Отмена"), &Window);
        Cancel->setObjectName(QStringLiteral("btnCancel"));
        Cancel->setGeometry(290, 80, 75, 25);
        // The lambdas count into this object through the captured pointer, so the form has to stay
        // at one address while its window lives.
        QObject::connect(Edit, &TQalCustomNumberEdit::Change, Edit, [this] { ++Changes; });
        QObject::connect(Ok, &QPushButton::clicked, Ok, [this] { ++OkClicks; });
        QObject::connect(Cancel, &QPushButton::clicked, Cancel, [this] { ++CancelClicks; });
    }

    // Activation is granted by the window system some time after the request, so the result has to
    // be waited for. Returns false on timeout, which callers turn into a failure with QVERIFY.
    bool ShowActive()
    {
        Window.show();
        Window.activateWindow();
        return QTest::qWaitForWindowActive(&Window, Timeout);
    }

    // hasFocus() is true only in an active window, so ShowActive() has to come first; otherwise
    // this waits for the full timeout and returns false.
    bool FocusEdit()
    {
        Edit->setFocus();
        return QTest::qWaitFor([this] { return Edit->hasFocus(); }, Timeout);
    }

    // Owns the widgets below as their parent. The pointers are plain references and end with the
    // window.
    QWidget Window;
    TQalIntNumberEdit *Edit = nullptr;
    QLineEdit *Other = nullptr;
    QPushButton *Ok = nullptr;
    QPushButton *Cancel = nullptr;
    // Counts since construction, setup included. Tests can compare them with exact totals because
    // setting a value by code emits no Change.
    int Changes = 0;
    int OkClicks = 0;
    int CancelClicks = 0;
};

// The invalid-number messages seen, answered with the box's button.
struct TMessages
{
    // Answers the next box named frmQalMessageBox.
    void Expect()
    {
        // The handler writes to this object, so it has to outlive the awaited box. One call is
        // made per box: a test that expects two messages calls Expect() twice.
        WhenModalNamed(QStringLiteral("frmQalMessageBox"), [this](QWidget *Modal) {
            auto *box = qobject_cast<TfrmQalMessageBox *>(Modal);
            // A dialog of another type records a text that cannot equal the expected message, so
            // the comparison in the test fails with a readable reason.
            Seen.append(box ? box->lblText->Caption() : QStringLiteral("<not the message box>"));
            Flags.append(box ? box->Tag() : 0);
            // Answering with the box's own button follows the path a user takes. A dialog without
            // buttons, or of another type, is still closed, so that its modal loop ends and the
            // test can go on to report the failure.
            if (box && !box->Buttons().isEmpty())
                box->Buttons().constFirst()->click();
            else
                static_cast<QDialog *>(Modal)->done(0);
        });
    }
    QStringList Seen;
    QList<quint32> Flags;
};

// Fails instead of hanging when a box shows that nobody expects.
class TUnexpectedBoxes : public QObject
{
public:
    TUnexpectedBoxes()
    {
        // Timer events are also delivered inside a dialog's own event loop, which is why this can
        // close a box while the test is blocked in the call that opened it. The class adds no
        // signals or slots and serves just as the context of the connection.
        connect(&FTimer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++Count;
                box->done(0);
            }
        });
        // Runs from construction to destruction. An instance must not be alive while TMessages
        // awaits a box, since it could close that box first.
        FTimer.start(5);
    }
    int Count = 0;

private:
    QTimer FTimer;
};

// One step of a key sequence: a key name, "paste:" and the clipboard text, or text to type.
void Perform(QWidget *Widget, const QString &Step)
{
    // Built once and shared by the calls. A step has to match a name exactly, including case, so
    // these words cannot be typed as text in a sequence.
    static const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {QStringLiteral("Home"), {Qt::Key_Home, Qt::NoModifier}},
        {QStringLiteral("End"), {Qt::Key_End, Qt::NoModifier}},
        {QStringLiteral("Left"), {Qt::Key_Left, Qt::NoModifier}},
        {QStringLiteral("Right"), {Qt::Key_Right, Qt::NoModifier}},
        {QStringLiteral("ShiftLeft"), {Qt::Key_Left, Qt::ShiftModifier}},
        {QStringLiteral("BS"), {Qt::Key_Backspace, Qt::NoModifier}},
        {QStringLiteral("Del"), {Qt::Key_Delete, Qt::NoModifier}},
        {QStringLiteral("Up"), {Qt::Key_Up, Qt::NoModifier}},
        {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier}},
        {QStringLiteral("SelAll"), {Qt::Key_A, Qt::ControlModifier}},
        {QStringLiteral("Cut"), {Qt::Key_X, Qt::ControlModifier}},
        {QStringLiteral("Undo"), {Qt::Key_Z, Qt::ControlModifier}},
    };
    const auto key = keys.constFind(Step);
    if (key != keys.constEnd()) {
        QTest::keyClick(Widget, key->first, key->second);
    } else if (Step.startsWith(QLatin1String("paste:"))) {
        // Drops the six characters of "paste:", so "paste:42" puts "42" on the clipboard. The real
        // clipboard is used and keeps the text after the test.
        QGuiApplication::clipboard()->setText(Step.mid(6));
        QTest::keyClick(Widget, Qt::Key_V, Qt::ControlModifier);
    } else {
        TypeText(Widget, Step);
    }
}

} // namespace

void TestNumberEdit::init()
{
    // Both timings are 3600000, far longer than a test runs, so a held button does not repeat by
    // itself. Steps then come just from presses and from explicit TimerTick() calls, which keeps
    // the expected counts exact on a slow machine.
    SetRepeatTimings(3600 * 1000, 3600 * 1000);
}

void TestNumberEdit::keySequences_data()
{
    // Option words are looked up with contains(), so several can be combined in one string. A new
    // word must not contain an existing one: "unsigned" would also switch on "signed".
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("initial");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    // Expected number of Change signals over the whole sequence. A refused edit counts as 0, even
    // though the text was put back.
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("cursor"); // -1: not checked

    const QString none;
    const QString sig = QStringLiteral("signed");
    // clang-format off
    QTest::newRow("letter undone, caret back") << none << 0 << 9999 << 10 << 123 << Words("Home Right a") << u"123"_s << 0 << u""_s << 1;
    QTest::newRow("plus sign") << none << 0 << 9999 << 10 << 5 << Words("End +") << u"5"_s << 0 << u""_s << 1;
    QTest::newRow("second minus") << sig << -100 << 100 << 10 << -5 << Words("End -") << u"-5"_s << 0 << u""_s << 2;
    QTest::newRow("minus before minus") << sig << -100 << 100 << 10 << -5 << Words("Home -") << u"-5"_s << 0 << u""_s << 0;
    QTest::newRow("minus, not signed") << none << -10 << 10 << 10 << 5 << Words("Home -") << u"5"_s << 0 << u""_s << 0;
    // An edit that would leave the field empty is undone and the digit comes back selected. That
    // selection is what lets the next row type 7 over the 5, with one change for both keys
    // together.
    QTest::newRow("deleting the only digit") << none << 0 << 255 << 10 << 5 << Words("End BS") << u"5"_s << 0 << u"5"_s << -1;
    QTest::newRow("then a digit replaces it") << none << 0 << 255 << 10 << 5 << Words("End BS 7") << u"7"_s << 1 << u""_s << 1;
    // "05" is refused, while the next row accepts a 0 that stands alone.
    QTest::newRow("leading zero") << none << 0 << 255 << 10 << 5 << Words("Home 0") << u"5"_s << 0 << u""_s << 0;
    QTest::newRow("lone zero") << none << 0 << 255 << 10 << 5 << Words("SelAll 0") << u"0"_s << 1 << u""_s << 1;
    // A minus in front of 0 is accepted although the value stays 0; it counts as a change of the
    // text.
    QTest::newRow("minus zero, signed") << sig << -10 << 10 << 10 << 0 << Words("Home -") << u"-0"_s << 1 << u""_s << 1;
    // 1234 would be below the maximum of 9999, so it is the limit of 3 digits that refuses the 4.
    QTest::newRow("more digits than IntDecimals") << none << 0 << 9999 << 3 << 123 << Words("End 4") << u"123"_s << 0 << u""_s << 3;
    QTest::newRow("eleven digits") << none << 0 << INT_MAX << 10 << 1000000000 << Words("End 0") << u"1000000000"_s << 0 << u""_s << 10;
    // 2147483648 has ten digits and passes the digit limit, but is one more than an int holds. It
    // is refused although the maximum check is off; the next row ends in 7 and fits exactly.
    QTest::newRow("one above the largest") << none << 0 << INT_MAX << 10 << 214748364 << Words("End 8") << u"214748364"_s << 0 << u""_s << 9;
    QTest::newRow("the largest") << none << 0 << INT_MAX << 10 << 214748364 << Words("End 7") << u"2147483647"_s << 1 << u""_s << 10;
    // The negative side reaches one further: -2147483648 is a valid int and -2147483649 is not.
    // The caret ends at 11 because the minus takes a position besides the ten digits.
    QTest::newRow("the smallest") << sig << INT_MIN << 0 << 10 << -214748364 << Words("End 8") << u"-2147483648"_s << 1 << u""_s << 11;
    QTest::newRow("one below the smallest") << sig << INT_MIN << 0 << 10 << -214748364 << Words("End 9") << u"-214748364"_s << 0 << u""_s << 10;
    QTest::newRow("separator at the end") << none << 0 << 255 << 10 << 12 << Words("End .") << u"12"_s << 0 << u""_s << 2;
    QTest::newRow("separator at the start") << none << 0 << 255 << 10 << 12 << Words("Home .") << u"12"_s << 0 << u""_s << 0;
    QTest::newRow("comma inside") << none << 0 << 255 << 10 << 12 << Words("Home Right ,") << u"12"_s << 0 << u""_s << 1;
    // Without the "max" option typing may pass the maximum. The text goes through 3, 30 and 300,
    // hence three changes.
    QTest::newRow("typing 300 with bound checks off") << none << 0 << 255 << 10 << 0 << Words("SelAll 300") << u"300"_s << 3 << u""_s << 3;
    // From above the maximum, Up and Down both land on 255, not on 301 or 299. This is the fourth
    // change after the three typed digits.
    QTest::newRow("Up on 300") << none << 0 << 255 << 10 << 0 << Words("SelAll 300 Up") << u"255"_s << 4 << u""_s << -1;
    QTest::newRow("Down on 300") << none << 0 << 255 << 10 << 0 << Words("SelAll 300 Down") << u"255"_s << 4 << u""_s << -1;
    // With the check on, the 6 would make 256, one above the maximum, so it is refused at the key
    // press.
    QTest::newRow("max check: 25 to 256") << u"max"_s << 0 << 255 << 10 << 25 << Words("End 6") << u"25"_s << 0 << u""_s << 2;
    // Deleting the 0 leaves 1, which equals the minimum and is accepted. In the next row deleting
    // the 1 leaves 0, below the minimum, so 10 is restored with the caret back at the start.
    QTest::newRow("min check: deleting the 0 of 10") << u"min"_s << 1 << 255 << 10 << 10 << Words("End BS") << u"1"_s << 1 << u""_s << 1;
    QTest::newRow("min check: deleting the 1 of 10") << u"min"_s << 1 << 255 << 10 << 10 << Words("Home Del") << u"10"_s << 0 << u""_s << 0;
    // A step that cannot move the value changes nothing at all: no signal is sent and the
    // selection stays.
    QTest::newRow("Up at the maximum") << none << 0 << 255 << 10 << 255 << Words("SelAll Up") << u"255"_s << 0 << u"255"_s << -1;
    QTest::newRow("Up below the maximum") << none << 0 << 255 << 10 << 254 << Words("Up") << u"255"_s << 1 << u""_s << -1;
    QTest::newRow("Down at the minimum") << none << 1 << 255 << 10 << 1 << Words("SelAll Down") << u"1"_s << 0 << u"1"_s << -1;
    // Two steps of 5 take 100 to 95 and then to 90, with one change for each.
    QTest::newRow("Down by the increment") << u"inc5"_s << 0 << 255 << 10 << 100 << Words("Down Down") << u"90"_s << 2 << u""_s << -1;
    QTest::newRow("Up with equal bounds") << none << 0 << 0 << 10 << 0 << Words("End Up") << u"0"_s << 0 << u""_s << 1;
    // A disabled editor blocks typing, deleting and pasting but still steps with Up, as the fourth
    // row of this group shows. Read-only, in the row after it, blocks stepping as well.
    QTest::newRow("editor disabled: typing") << u"noeditor"_s << 0 << 255 << 10 << 5 << Words("End 7") << u"5"_s << 0 << u""_s << 1;
    QTest::newRow("editor disabled: deleting") << u"noeditor"_s << 0 << 255 << 10 << 15 << Words("End BS") << u"15"_s << 0 << u""_s << 2;
    QTest::newRow("editor disabled: pasting") << u"noeditor"_s << 0 << 255 << 10 << 5 << Words("SelAll paste:7") << u"5"_s << 0 << u"5"_s << -1;
    QTest::newRow("editor disabled: Up") << u"noeditor"_s << 0 << 255 << 10 << 5 << Words("Up") << u"6"_s << 1 << u""_s << -1;
    QTest::newRow("read-only: Up and typing") << u"readonly"_s << 0 << 255 << 10 << 5 << Words("Up End 7 Down") << u"5"_s << 0 << u""_s << -1;
    QTest::newRow("paste a number") << none << 0 << 255 << 10 << 5 << Words("SelAll paste:42") << u"42"_s << 1 << u""_s << 2;
    // A paste is taken whole or not at all: the valid 4 in "4a" is not kept, and the old text
    // stays selected.
    QTest::newRow("paste letters") << none << 0 << 255 << 10 << 5 << Words("SelAll paste:4a") << u"5"_s << 0 << u"5"_s << -1;
    // Unlike typing, a paste is held to the bounds even with both checks off: 300 can be typed
    // here but not pasted.
    QTest::newRow("paste beyond the bounds") << none << 0 << 255 << 10 << 5 << Words("SelAll paste:300") << u"5"_s << 0 << u"5"_s << -1;
    QTest::newRow("cut everything") << none << 0 << 255 << 10 << 12 << Words("SelAll Cut") << u"12"_s << 0 << u"12"_s << -1;
    QTest::newRow("cut a digit") << none << 0 << 255 << 10 << 125 << Words("End ShiftLeft Cut") << u"12"_s << 1 << u""_s << 2;
    // The cut would leave 1, below the minimum of 100. The refusal has to restore the direction of
    // the selection too: "25" was selected from right to left, so the caret is at 1, its left end.
    QTest::newRow("cut restores a backward selection") << u"min"_s << 100 << 255 << 10 << 125 << Words("End ShiftLeft ShiftLeft Cut") << u"125"_s << 0 << u"25"_s << 1;
    // Typing 3 gives 123 and the undo returns to 12; both count as changes.
    QTest::newRow("undo of typing") << none << 0 << 255 << 10 << 12 << Words("End 3 Undo") << u"12"_s << 2 << u""_s << -1;
    // clang-format on
}

void TestNumberEdit::keySequences()
{
    QFETCH(QString, options);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, decimals);
    QFETCH(int, initial);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(int, changes);
    QFETCH(QString, selected);
    QFETCH(int, cursor);

    TForm form;
    TQalIntNumberEdit *edit = form.Edit;
    // Options and bounds go in before the value, because SetValue() clamps to the bounds in force
    // and refuses a minus unless the edit is signed. Setting the value first would cut an initial
    // 9999 down to 255.
    edit->SetSigned(options.contains(QLatin1String("signed")));
    edit->SetMaxBoundCheck(options.contains(QLatin1String("max")));
    edit->SetMinBoundCheck(options.contains(QLatin1String("min")));
    edit->SetEditorEnabled(!options.contains(QLatin1String("noeditor")));
    edit->setReadOnly(options.contains(QLatin1String("readonly")));
    if (options.contains(QLatin1String("inc5")))
        edit->SetIncrement(5);
    edit->SetIntDecimals(decimals);
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    edit->SetValue(initial);
    // Stops a row whose initial value was clamped or refused, since its steps would then start
    // from a different text than the row states.
    QCOMPARE(edit->text(), QString::number(initial));
    QVERIFY(form.ShowActive());
    QVERIFY(form.FocusEdit());

    for (const QString &step : steps)
        Perform(edit, step);

    QCOMPARE(edit->text(), text);
    QCOMPARE(form.Changes, changes);
    QCOMPARE(edit->selectedText(), selected);
    if (cursor >= 0)
        QCOMPARE(edit->cursorPosition(), cursor);
    // Holds for every row, whether the edit was taken or refused. Well-formed does not mean within
    // the bounds: the rows ending in 300 and in "-0" have to pass as well.
    QVERIFY(edit->IsWellFormed());
}

void TestNumberEdit::valueSetByCode_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");

    QTest::newRow("within the bounds") << 0 << 255 << false << 3 << 100 << u"100"_s << u""_s;
    QTest::newRow("clamped to the maximum") << 0 << 255 << false << 3 << 1000 << u"255"_s << u""_s;
    // Clamping comes before the sign check: -7 becomes 1, so no minus is left to refuse although
    // the edit is not signed.
    QTest::newRow("clamped to the minimum") << 1 << 9999 << false << 3 << -7 << u"1"_s << u""_s;
    // Here -5 lies within the bounds and is not clamped, so its minus is refused. The old 5 stays
    // and is selected, which is how a refusal shows in these rows.
    QTest::newRow("minus refused when not signed") << -10 << 10 << false << 5 << -5 << u"5"_s << u"5"_s;
    QTest::newRow("signed") << -10 << 10 << true << 5 << -5 << u"-5"_s << u""_s;
    // Equal bounds switch clamping off, so 7 is not turned into 0. It is refused instead, and the
    // old 0 is left selected.
    QTest::newRow("equal bounds: not clamped, refused") << 0 << 0 << false << 0 << 7 << u"0"_s << u"0"_s;
    QTest::newRow("equal bounds: the value itself") << 4 << 4 << false << 4 << 4 << u"4"_s << u""_s;
}

void TestNumberEdit::valueSetByCode()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, isSigned);
    QFETCH(int, initial);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(QString, selected);

    TForm form;
    form.Edit->SetSigned(isSigned);
    form.Edit->SetMinValue(min);
    form.Edit->SetMaxValue(max);
    form.Edit->SetValue(initial);
    // Clears what the first SetValue() may have selected, so a selection found below comes from
    // the second call.
    form.Edit->deselect();
    form.Edit->SetValue(value);

    QCOMPARE(form.Edit->text(), text);
    QCOMPARE(form.Edit->Value(), text.toInt());
    QCOMPARE(form.Edit->selectedText(), selected);
    // Change and the modified flag report edits by the user; a value set by code leaves both
    // untouched, even when it is clamped.
    QCOMPARE(form.Changes, 0);
    QVERIFY(!form.Edit->isModified());
}

void TestNumberEdit::emptyUntilAValueFits()
{
    TForm form;
    // A minimum of 1 excludes 0, which is what keeps the field empty when it is first shown.
    form.Edit->SetMinValue(1);
    form.Edit->SetMaxValue(9999);
    QVERIFY(form.ShowActive());
    // Shown before any value was set: the offered 0 does not fit.
    QCOMPARE(form.Edit->text(), QString());
    // Empty text has no number, and Value() reports that by throwing rather than by returning 0.
    // Callers that may meet an untouched field have to expect it.
    QVERIFY_THROWS_EXCEPTION(ConversionError, form.Edit->Value());

    // Stepping starts from the bound instead of failing on the empty text.
    QVERIFY(form.FocusEdit());
    QTest::keyClick(form.Edit, Qt::Key_Up);
    // The first Up gives the minimum itself, 1, and not 1 plus the increment.
    QCOMPARE(form.Edit->text(), QStringLiteral("1"));
    QCOMPARE(form.Changes, 1);

    form.Edit->SetValue(5);
    QCOMPARE(form.Edit->Value(), 5);

    // With 0 within the bounds the field shows 0.
    TForm other;
    // This form keeps the default bounds 0 to 255, so the offered 0 fits.
    QVERIFY(other.ShowActive());
    QCOMPARE(other.Edit->text(), QStringLiteral("0"));
}

void TestNumberEdit::textSetByCode()
{
    TForm form;
    form.Edit->SetValue(12);
    QVERIFY(form.ShowActive());

    // Text set by code goes through the same refusal as user edits: the previous text returns and
    // is selected.
    form.Edit->setText(QStringLiteral("abc"));
    QCOMPARE(form.Edit->text(), QStringLiteral("12"));
    QCOMPARE(form.Edit->selectedText(), QStringLiteral("12"));
    form.Edit->clear();
    QCOMPARE(form.Edit->text(), QStringLiteral("12"));
    // Refused by its value although the maximum check is off, as with a paste. The limit is looser
    // for typed digits.
    form.Edit->setText(QStringLiteral("300"));
    QCOMPARE(form.Edit->text(), QStringLiteral("12"));
    form.Edit->setText(QStringLiteral("77"));
    QCOMPARE(form.Edit->text(), QStringLiteral("77"));
    form.Edit->insert(QStringLiteral("x"));
    QCOMPARE(form.Edit->text(), QStringLiteral("77"));
    QCOMPARE(form.Changes, 0);
}

void TestNumberEdit::buttonsStep_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("afterPress");
    // The two button kinds act at different moments: the spin steps at the press, the plus and
    // minus buttons at the release. Comparing the text at both moments tells them apart.
    QTest::addColumn<QString>("afterRelease");

    const int spin = int(TUpDownButtonsType::udtDiagonalSpin);
    const int pair = int(TUpDownButtonsType::udtMinusAndPlus);
    QTest::newRow("spin up: at the press") << spin << true << u""_s << u"6"_s << u"6"_s;
    QTest::newRow("spin down") << spin << false << u""_s << u"4"_s << u"4"_s;
    QTest::newRow("plus: at the release") << pair << true << u""_s << u"5"_s << u"6"_s;
    QTest::newRow("minus") << pair << false << u""_s << u"5"_s << u"4"_s;
    QTest::newRow("spin, editor disabled") << spin << true << u"noeditor"_s << u"6"_s << u"6"_s;
    QTest::newRow("spin, read-only") << spin << true << u"readonly"_s << u"5"_s << u"5"_s;
    QTest::newRow("plus, read-only") << pair << true << u"readonly"_s << u"5"_s << u"5"_s;
}

void TestNumberEdit::buttonsStep()
{
    QFETCH(int, kind);
    QFETCH(bool, up);
    QFETCH(QString, options);
    QFETCH(QString, afterPress);
    QFETCH(QString, afterRelease);

    TForm form;
    form.Edit->SetUpDownType(TUpDownButtonsType(kind));
    QCOMPARE(form.Edit->UpDownType(), TUpDownButtonsType(kind));
    form.Edit->SetEditorEnabled(options != QLatin1String("noeditor"));
    form.Edit->setReadOnly(options == QLatin1String("readonly"));
    form.Edit->SetValue(5);
    QVERIFY(form.ShowActive());
    // Puts the focus elsewhere first, so that the wait after the press proves that pressing a
    // button moves the focus into the edit.
    form.Other->setFocus();

    QWidget *button = nullptr;
    QPoint point;
    if (kind == int(TUpDownButtonsType::udtDiagonalSpin)) {
        QVERIFY(form.Edit->SpinButton());
        QVERIFY(!form.Edit->PlusMinusButtons());
        button = form.Edit->SpinButton();
        // The spin is a single widget split along its diagonal: a point near the upper left corner
        // steps up, one near the lower right steps down.
        point = up ? QPoint(3, 3) : QPoint(14, 14);
    } else {
        QVERIFY(!form.Edit->SpinButton());
        QVERIFY(form.Edit->PlusMinusButtons());
        button = up ? form.Edit->PlusMinusButtons()->PlusButton() : form.Edit->PlusMinusButtons()->MinusButton();
        point = QPoint(8, 8);
    }
    QCOMPARE(form.Edit->Buttons().size(), kind == 0 ? 1 : 2);
    QVERIFY(button->isVisible());

    QTest::mousePress(button, Qt::LeftButton, {}, point);
    QCOMPARE(form.Edit->text(), afterPress);
    QTRY_VERIFY_WITH_TIMEOUT(form.Edit->hasFocus(), Timeout);
    QTest::mouseRelease(button, Qt::LeftButton, {}, point);
    QCOMPARE(form.Edit->text(), afterRelease);
    // The value starts at 5, so a different final text means one step. Unlike SetValue(), a button
    // step counts as a user edit: it sends Change and sets the modified flag.
    const bool stepped = afterRelease != QLatin1String("5");
    QCOMPARE(form.Changes, stepped ? 1 : 0);
    QCOMPARE(form.Edit->isModified(), stepped);
    // The release has to stop the shared repeat timer, also in the read-only rows where nothing
    // was stepped.
    QVERIFY(!RepeatTimer()->isActive());
}

void TestNumberEdit::heldSpinKeepsStepping()
{
    TForm form;
    form.Edit->SetValue(5);
    QVERIFY(form.ShowActive());
    TQalEditButtonDiagonalSpin *spin = form.Edit->SpinButton();

    QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(form.Edit->Value(), 6);
    // Stands in for the repeat timer, which init() keeps from firing. The press makes 5 into 6 and
    // the two ticks give 7 and 8; the release adds nothing, so there are three changes.
    spin->TimerTick();
    spin->TimerTick();
    QCOMPARE(form.Edit->Value(), 8);
    QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(form.Edit->Value(), 8);
    QCOMPARE(form.Changes, 3);

    // Without the buttons shown the text has the whole width.
    QCOMPARE(form.Edit->textMargins().right(), 17);
    form.Edit->SetUpDownButtons(false);
    QVERIFY(!spin->isVisible());
    QCOMPARE(form.Edit->textMargins().right(), 0);
}

void TestNumberEdit::contextMenuPaste_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes");

    QTest::newRow("a number") << u"42"_s << u"42"_s << 1;
    QTest::newRow("letters") << u"4a"_s << u"5"_s << 0;
    QTest::newRow("beyond the bounds") << u"300"_s << u"5"_s << 0;
}

void TestNumberEdit::contextMenuPaste()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(int, changes);

    TForm form;
    form.Edit->SetValue(5);
    QVERIFY(form.ShowActive());
    QVERIFY(form.FocusEdit());
    // The paste has to replace the 5; without a selection it would be inserted beside it.
    form.Edit->selectAll();
    QGuiApplication::clipboard()->setText(clipboard);

    bool pasted = false;
    QTimer chooser;
    // The menu opens while sendEvent() is running, so the choice has to come from a timer started
    // beforehand. Ticks that find no popup yet just wait for the next one.
    connect(&chooser, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the action is triggered, so that a further tick cannot paste a second
        // time.
        chooser.stop();
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            // Matches part of the label, since it may also carry a mnemonic mark or the shortcut.
            // The label has to be the English one.
            if (action->text().contains(QLatin1String("Paste"))) {
                action->trigger();
                pasted = true;
            }
        }
        menu->close();
    });
    chooser.start(5);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), form.Edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form.Edit, &event);

    // Without this check the refused rows would pass even if the menu had never opened, because
    // their text stays at 5 either way.
    QVERIFY(pasted);
    QCOMPARE(form.Edit->text(), text);
    QCOMPARE(form.Changes, changes);
}

void TestNumberEdit::leavingCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    // Whether the focus has to come back to the edit. With 300 in the field every way out is
    // refused except those that lead to btnCancel, so that a form can be abandoned with a bad
    // number in it.
    QTest::addColumn<bool>("refused");

    QTest::newRow("tab, out of range") << u"300"_s << u"tab"_s << true;
    QTest::newRow("shift+tab, out of range") << u"300"_s << u"shift+tab"_s << true;
    QTest::newRow("shift+tab to btnCancel, out of range") << u"300"_s << u"shift+tab to cancel"_s << false;
    QTest::newRow("click on OK, out of range") << u"300"_s << u"click ok"_s << true;
    QTest::newRow("focus set by code, out of range") << u"300"_s << u"code"_s << true;
    QTest::newRow("click on the plain edit, out of range") << u"300"_s << u"click other"_s << true;
    QTest::newRow("click on btnCancel, out of range") << u"300"_s << u"click cancel"_s << false;
    QTest::newRow("tab, within range") << u"200"_s << u"tab"_s << false;
    QTest::newRow("shift+tab, within range") << u"200"_s << u"shift+tab"_s << false;
    QTest::newRow("click on OK, within range") << u"200"_s << u"click ok"_s << false;
}

void TestNumberEdit::leavingCheck()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(bool, refused);

    TForm form;
    form.Edit->SetValue(0);
    QVERIFY(form.ShowActive());
    QVERIFY(form.FocusEdit());
    form.Edit->selectAll();
    TypeText(form.Edit, typed);
    // The out-of-range number is accepted while typing; the check under test starts when the focus
    // leaves.
    QCOMPARE(form.Edit->text(), typed);

    TMessages messages;
    // Created just for the rows that expect no box, as it would otherwise compete with TMessages
    // for the expected one. It or Expect() has to be in place before the focus moves.
    std::unique_ptr<TUnexpectedBoxes> unexpected;
    if (refused)
        messages.Expect();
    else
        unexpected = std::make_unique<TUnexpectedBoxes>();

    QWidget *target = nullptr;
    if (how == QLatin1String("tab")) {
        target = form.Other;
        QTest::keyClick(form.Edit, Qt::Key_Tab);
    } else if (how.startsWith(QLatin1String("shift+tab"))) {
        // As a keyboard sends it. The edit is first in the window, so Shift+Tab goes round to
        // btnCancel unless the plain edit is put before it.
        if (how == QLatin1String("shift+tab")) {
            QWidget::setTabOrder(form.Other, form.Edit);
            target = form.Other;
        } else {
            target = form.Cancel;
        }
        QTest::keyClick(form.Edit, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == QLatin1String("code")) {
        target = form.Other;
        form.Other->setFocus();
    } else {
        target = how == QLatin1String("click ok") ? static_cast<QWidget *>(form.Ok)
               : how == QLatin1String("click cancel") ? static_cast<QWidget *>(form.Cancel)
                                                      : static_cast<QWidget *>(form.Other);
        // A click both moves the focus and presses the target, so the refused rows below also
        // check that OK was neither left down nor clicked.
        QTest::mouseClick(target, Qt::LeftButton);
    }

    if (refused) {
        // The message and the return of the focus may come after the key or mouse call has ended,
        // so both are waited for.
        QTRY_COMPARE_WITH_TIMEOUT(messages.Seen, QStringList{InvalidNumber}, Timeout);
        QCOMPARE(messages.Flags, QList<quint32>{16});
        QTRY_VERIFY_WITH_TIMEOUT(form.Edit->hasFocus(), Timeout);
        // The bad number stays in the field, selected, so that the next digit typed replaces it.
        QCOMPARE(form.Edit->selectedText(), typed);
        QVERIFY(!form.Ok->isDown());
        QCOMPARE(form.OkClicks, 0);
    } else {
        // The focus has to arrive at the intended widget; having left the edit is not enough.
        QTRY_VERIFY_WITH_TIMEOUT(target->hasFocus(), Timeout);
        QCOMPARE(unexpected->Count, 0);
        QCOMPARE(form.OkClicks, how == QLatin1String("click ok") ? 1 : 0);
        QCOMPARE(form.CancelClicks, how == QLatin1String("click cancel") ? 1 : 0);
    }
    QCOMPARE(form.Edit->text(), typed);
}

void TestNumberEdit::leavingCheckAsOftenAsTried()
{
    TForm form;
    form.Edit->SetValue(0);
    QVERIFY(form.ShowActive());
    QVERIFY(form.FocusEdit());
    form.Edit->selectAll();
    TypeText(form.Edit, QStringLiteral("300"));

    TMessages messages;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Armed again for each attempt, because one call answers one box. A refusal must not
        // switch off the check for the next try with the same text.
        messages.Expect();
        QTest::keyClick(form.Edit, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(messages.Seen.size(), attempt, Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(form.Edit->hasFocus(), Timeout);
    }
    // Up brings the value within the bounds; then the focus may leave.
    QTest::keyClick(form.Edit, Qt::Key_Up);
    QCOMPARE(form.Edit->text(), QStringLiteral("255"));
    // Created after the loop, since it would have closed the boxes expected there.
    TUnexpectedBoxes unexpected;
    QTest::keyClick(form.Edit, Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(form.Other->hasFocus(), Timeout);
    QCOMPARE(unexpected.Count, 0);
    QCOMPARE(messages.Seen.size(), 2);
}

void TestNumberEdit::refusedClickIsNotDelivered()
{
    TForm form;
    form.Edit->SetValue(0);
    QVERIFY(form.ShowActive());
    QVERIFY(form.FocusEdit());
    form.Edit->selectAll();
    TypeText(form.Edit, QStringLiteral("300"));

    // The press that tried to take the focus ends in nothing: the release that follows finds no
    // pressed button.
    TMessages messages;
    messages.Expect();
    QTest::mousePress(form.Ok, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(messages.Seen.size(), 1, Timeout);
    QVERIFY(!form.Ok->isDown());
    QTest::mouseRelease(form.Ok, Qt::LeftButton);
    QCOMPARE(form.OkClicks, 0);
    QTRY_VERIFY_WITH_TIMEOUT(form.Edit->hasFocus(), Timeout);

    // Later clicks, after the event loop has turned, go through once the value fits.
    QTRY_VERIFY_WITH_TIMEOUT(!form.Edit->findChild<QObject *>(QStringLiteral("qal_pending_click")), Timeout);
    form.Edit->SetValue(7);
    // The earlier refusal must not swallow this click: it counts once and, with 7 in range, OK
    // also keeps the focus.
    QTest::mouseClick(form.Ok, Qt::LeftButton);
    QCOMPARE(form.OkClicks, 1);
    QVERIFY(form.Ok->hasFocus());
}

void TestNumberEdit::spinOfAnotherEditIsReleased()
{
    TForm form;
    // A second edit with a fitting value, so the message can come just from the first one, which
    // holds 300.
    auto *second = new TQalIntNumberEdit(&form.Window);
    second->setGeometry(200, 10, 153, 21);
    second->SetMaxValue(9999);
    second->SetUpDownButtons(true);
    second->SetValue(10);
    int secondChanges = 0;
    connect(second, &TQalCustomNumberEdit::Change, this, [&] { ++secondChanges; });
    QVERIFY(form.ShowActive());
    QVERIFY(form.FocusEdit());
    form.Edit->selectAll();
    TypeText(form.Edit, QStringLiteral("300"));

    TMessages messages;
    messages.Expect();
    TQalEditButtonDiagonalSpin *spin = second->SpinButton();
    QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(3, 3));
    QTRY_COMPARE_WITH_TIMEOUT(messages.Seen.size(), 1, Timeout);
    // The click gives the other edit the focus before its button sees the press, so the refused
    // press neither steps it nor leaves the button pressed or repeating.
    QCOMPARE(int(spin->Pressed()), 0);
    QVERIFY(!RepeatTimer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(form.Edit->hasFocus(), Timeout);
    QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(3, 3));
    // Still 10 after press and release: a spin steps at the press, so a press that got through
    // would show 11 here and one change.
    QCOMPARE(second->text(), QStringLiteral("10"));
    QCOMPARE(secondChanges, 0);
    QVERIFY(!RepeatTimer()->isActive());
}

void TestNumberEdit::windowDeactivationIsNotLeaving()
{
    TForm form;
    form.Edit->SetValue(0);
    QVERIFY(form.ShowActive());
    QVERIFY(form.FocusEdit());
    form.Edit->selectAll();
    TypeText(form.Edit, QStringLiteral("300"));

    TUnexpectedBoxes unexpected;
    // A separate top-level window. Activating it takes the focus from the edit without moving it
    // to another widget of the form, and that must not trigger the check.
    QWidget elsewhere;
    elsewhere.resize(100, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere, Timeout));
    QCOMPARE(unexpected.Count, 0);
    // focusWidget() remembers the window's focus child while the window is inactive; hasFocus()
    // would be false at this point.
    QCOMPARE(form.Window.focusWidget(), form.Edit);

    form.Window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form.Window, Timeout));
    QTRY_VERIFY_WITH_TIMEOUT(form.Edit->hasFocus(), Timeout);
    QCOMPARE(unexpected.Count, 0);
    // The unfinished number survives the switch of windows; it is neither clamped nor restored to
    // the earlier 0.
    QCOMPARE(form.Edit->text(), QStringLiteral("300"));
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code of the test class, as that class is declared in a source file and not in a
// header.
QTEST_MAIN(TestNumberEdit)
#include "tst_numberedit.moc"
