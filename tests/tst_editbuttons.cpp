#include "components/QalButtonEdit.h"
#include "components/QalEditButtons.h"
#include "components/QalNumberEdit.h"

#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

class TestEditButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void layout_data();
    void layout();
    void hiddenButtonsGiveTheWidthBack();
    void focusEntry_data();
    void focusEntry();
    void leavingCollapsesTheSelection();
    void enabledStatePassedOn_data();
    void enabledStatePassedOn();
    void drawnFromThePalette_data();
    void drawnFromThePalette();
    void spinHitTest_data();
    void spinHitTest();
    void spinReports_data();
    void spinReports();
    void pressedArrowMoves_data();
    void pressedArrowMoves();
    void spinRepeat();
    void spinDragOffStopsForGood();
    void spinRepeatsOnTheRealTimer();
    void pushButtonReports_data();
    void pushButtonReports();
    void pairReportsItsDirection();
    void releaseStopsWithoutReport();
    void tickAfterTheMouseLetGo_data();
    void tickAfterTheMouseLetGo();
};

namespace {

// Upper limit in milliseconds for the waits. A wait ends as soon as its condition holds, so a
// generous value costs time only when a test fails.
constexpr int Timeout = 10000;
// Long enough never to fire during a test: repeat ticks are driven by hand.
constexpr int Never = 3600 * 1000;

// A form holding one button edit and a plain edit to move the focus to.
struct TForm
{
    TForm()
    {
        // Both edits are children of Window, which deletes them with itself, so the pointers below
        // must not be deleted. The edit is 21 high, which gives the 17x17 buttons that the pixel
        // and hit points in the tests rely on.
        Window.resize(300, 100);
        Edit = new TQalCustomButtonEdit(&Window);
        Edit->setGeometry(10, 10, 153, 21);
        Other = new QLineEdit(&Window);
        Other->setGeometry(10, 50, 100, 21);
    }
    // Focus changes only take effect in an active window, so tests that check hasFocus() must call
    // this first and stop if it returns false.
    bool ShowActive()
    {
        Window.show();
        Window.activateWindow();
        return QTest::qWaitForWindowActive(&Window, Timeout);
    }
    QWidget Window;
    TQalCustomButtonEdit *Edit = nullptr;
    QLineEdit *Other = nullptr;
};

// Records what a button reports: its pressed part (spin) or pressed state (push button).
template <typename Button>
struct TReports
{
    explicit TReports(Button *Source)
    {
        QObject::connect(Source, &Button::OnButtonClick, Source, [this, Source] { Seen.append(Source->Pressed()); });
    }
    QList<int> Seen;
};

// Builds the event by hand so that the caller chooses both the button that caused it and the set
// of buttons held. The position is in the widget's own coordinates and may lie outside it.
void SendMouse(QWidget *Widget, QEvent::Type Type, const QPoint &Pos, Qt::MouseButton Button, Qt::MouseButtons Buttons)
{
    QMouseEvent event(Type, QPointF(Pos), QPointF(Widget->mapToGlobal(Pos)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(Widget, &event);
}

// A drag as Qt describes it: a move has no causing button, and the held left button appears only
// in the button set.
void MoveHeld(QWidget *Widget, const QPoint &Pos)
{
    SendMouse(Widget, QEvent::MouseMove, Pos, Qt::NoButton, Qt::LeftButton);
}

// How many pixels inside the bevel have Colour.
int InnerPixels(const QImage &Image, const QColor &Colour)
{
    // Leaves out three pixels on each side, so a 17x17 button is searched from 3 to 13 both ways.
    // The match is exact: a blended shade of Colour does not count.
    int count = 0;
    for (int y = 3; y < Image.height() - 3; ++y)
        for (int x = 3; x < Image.width() - 3; ++x)
            count += Image.pixel(x, y) == Colour.rgb() ? 1 : 0;
    return count;
}

// Whether the button's arrows or glyph are drawn in Colour: the spin's arrow tips, the push
// button's glyph (the only thing drawn inside its bevel).
bool GlyphIn(TQalEditButtonCustom *Button, const QColor &Colour)
{
    // The spin needs fixed points because its tips at y 2 and y 14 fall in the border that
    // InnerPixels() leaves out. Both tips must match, so one arrow left in the wrong colour is
    // enough to return false. The points hold for a 17x17 button.
    const QImage image = Button->grab().toImage();
    if (qobject_cast<TQalEditButtonDiagonalSpin *>(Button))
        return image.pixel(5, 2) == Colour.rgb() && image.pixel(11, 14) == Colour.rgb();
    return InnerPixels(image, Colour) > 0;
}

// The face's colour: inside the bevel at the top, where neither kind draws its glyph.
QColor FaceOf(TQalEditButtonCustom *Button)
{
    return Button->grab().toImage().pixelColor(Button->width() / 2, 2);
}

// A dark palette whose disabled face differs from the normal one.
QPalette DarkPalette()
{
    QPalette palette(QColor(60, 60, 60), QColor(45, 45, 45));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::ButtonText, QColor(220, 220, 200));
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(30, 30, 40));
    palette.setColor(QPalette::Disabled, QPalette::Dark, QColor(90, 90, 100));
    return palette;
}

} // namespace

void TestEditButtons::init()
{
    // Runs before every test and every data row, so tests that set timings of their own do not
    // pass them on to the next.
    SetRepeatTimings(Never, Never);
}

void TestEditButtons::layout_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRect>>("expected");
    QTest::addColumn<int>("margin");

    // The side of a button is the edit's height less 2 pixels above and below: 21 - 4 = 17. The
    // last one ends 2 pixels from the right edge, so its x is 153 - 2 - 17 = 134. The text margin
    // is the sum of the button widths, without those 2 pixels.
    QTest::newRow("one in a 153x21 edit") << 1 << QSize(153, 21) << QList<QRect>{{134, 2, 17, 17}} << 17;
    QTest::newRow("two: the first stands left of the last")
        << 2 << QSize(153, 21) << QList<QRect>{{117, 2, 17, 17}, {134, 2, 17, 17}} << 34;
    // Here the side is 30 - 4 = 26, the last x is 120 - 2 - 26 = 92, the one before it stands at
    // 92 - 26 = 66, and the margin is 2 * 26 = 52.
    QTest::newRow("squares follow the height") << 2 << QSize(120, 30)
                                               << QList<QRect>{{66, 2, 26, 26}, {92, 2, 26, 26}} << 52;
}

void TestEditButtons::layout()
{
    QFETCH(int, buttons);
    QFETCH(QSize, size);
    QFETCH(QList<QRect>, expected);
    QFETCH(int, margin);

    QWidget window;
    auto *editPtr = new TQalCustomButtonEdit(&window);
    TQalCustomButtonEdit &edit = *editPtr;
    // In the rows that keep 153x21 the later resize changes nothing, so their places come from the
    // layout done before it. The 120x30 row is the one that shows buttons being moved.
    edit.setGeometry(0, 0, 153, 21);
    QList<TQalEditButtonCustom *> made;
    for (int i = 0; i < buttons; ++i)
        made.append(new TQalEditButtonDiagonalSpin(&edit));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, Timeout));
    // A resize lays the buttons out anew.
    edit.resize(size);

    // Buttons() lists them in the order they were created, which is also their order from left to
    // right.
    QCOMPARE(edit.Buttons(), made);
    QList<QRect> placed;
    for (const TQalEditButtonCustom *button : made)
        placed.append(button->geometry());
    QCOMPARE(placed, expected);
    QCOMPARE(edit.textMargins().right(), margin);
    // A button must not take the focus, or a click on it would pull the focus out of the edit. It
    // also needs its own arrow cursor, since a child widget otherwise inherits the text cursor of
    // the edit.
    for (const TQalEditButtonCustom *button : made) {
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(button->cursor().shape(), Qt::ArrowCursor);
    }
}

void TestEditButtons::hiddenButtonsGiveTheWidthBack()
{
    // The edit is not shown here, so isVisible() is false for its buttons from the start. They
    // still get their 34 pixels: what counts is whether a button was hidden explicitly. As nothing
    // is on screen, each change is followed by a call to UpdateEditRect().
    TQalCustomButtonEdit edit;
    edit.resize(153, 21);
    auto *first = new TQalEditButtonDiagonalSpin(&edit);
    auto *last = new TQalEditButtonDiagonalSpin(&edit);
    edit.UpdateEditRect();
    QCOMPARE(edit.textMargins().right(), 34);

    last->hide();
    edit.UpdateEditRect();
    QCOMPARE(edit.textMargins().right(), 17);
    // The remaining button moves into the place of the hidden one instead of leaving a gap at the
    // right.
    QCOMPARE(first->geometry(), QRect(134, 2, 17, 17));

    first->hide();
    edit.UpdateEditRect();
    QCOMPARE(edit.textMargins().right(), 0);
}

void TestEditButtons::focusEntry_data()
{
    // The values of "how" select the branch in focusEntry(): 0 presses Tab, 1 calls setFocus(),
    // and 2, like any other value, clicks.
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("allSelected");

    QTest::newRow("tab") << 0 << true;
    QTest::newRow("focus set by code") << 1 << true;
    QTest::newRow("click") << 2 << false;
}

void TestEditButtons::focusEntry()
{
    QFETCH(int, how);
    QFETCH(bool, allSelected);

    TForm form;
    form.Edit->setText(QStringLiteral("12345"));
    new TQalEditButtonDiagonalSpin(form.Edit);
    form.Edit->UpdateEditRect();
    QVERIFY(form.ShowActive());
    // The focus must start elsewhere and be seen to have arrived there. Otherwise the edit might
    // hold it already, and there would be no entry to test.
    form.Other->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(form.Other->hasFocus(), Timeout);

    if (how == 0) {
        // Sets the edit directly after the plain edit, so a single Tab reaches it.
        form.Window.setTabOrder(form.Other, form.Edit);
        QTest::keyClick(form.Other, Qt::Key_Tab);
    } else if (how == 1) {
        form.Edit->setFocus();
    } else {
        // The click lands at the left edge of the text, so the caret must end at position 0.
        // Selecting everything on entry would lose the place the user clicked.
        QTest::mouseClick(form.Edit, Qt::LeftButton, {}, QPoint(1, 10));
    }
    QTRY_VERIFY_WITH_TIMEOUT(form.Edit->hasFocus(), Timeout);
    QCOMPARE(form.Edit->selectedText(), allSelected ? QStringLiteral("12345") : QString());
    if (!allSelected)
        QCOMPARE(form.Edit->cursorPosition(), 0);
}

void TestEditButtons::leavingCollapsesTheSelection()
{
    TForm form;
    form.Edit->setText(QStringLiteral("12345"));
    QVERIFY(form.ShowActive());
    form.Edit->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(form.Edit->hasFocus(), Timeout);
    // Selects "234" and puts the caret behind it, at 4. After the focus leaves, the caret is
    // expected at 1, so the selection collapses to its start and not to where the caret was.
    form.Edit->setSelection(1, 3);

    form.Other->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(form.Other->hasFocus(), Timeout);
    QVERIFY(!form.Edit->hasSelectedText());
    QCOMPARE(form.Edit->cursorPosition(), 1);
}

void TestEditButtons::enabledStatePassedOn_data()
{
    QTest::addColumn<int>("kind");
    // The enum travels as an int, which needs no registration as a meta type, and is cast back in
    // the test. The button count there relies on the diagonal spin being 0: one button for it, two
    // for the minus and plus pair.
    QTest::newRow("spin") << int(TUpDownButtonsType::udtDiagonalSpin);
    QTest::newRow("minus and plus") << int(TUpDownButtonsType::udtMinusAndPlus);
}

void TestEditButtons::enabledStatePassedOn()
{
    QFETCH(int, kind);

    QWidget window;
    auto *edit = new TQalIntNumberEdit(&window);
    edit->SetUpDownType(TUpDownButtonsType(kind));
    edit->SetUpDownButtons(true);
    edit->setGeometry(0, 0, 153, 21);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, Timeout));

    const QList<TQalEditButtonCustom *> buttons = edit->Buttons();
    QCOMPARE(buttons.size(), kind == 0 ? 1 : 2);
    const QColor frame = buttons.first()->palette().color(QPalette::Active, QPalette::WindowText);
    // A disabled button is drawn from the palette's disabled colours.
    const QColor shadow = buttons.first()->palette().color(QPalette::Disabled, QPalette::Dark);

    for (TQalEditButtonCustom *button : buttons) {
        QVERIFY(button->isEnabled());
        QVERIFY(GlyphIn(button, frame));
    }
    edit->setEnabled(false);
    for (TQalEditButtonCustom *button : buttons) {
        QVERIFY(!button->isEnabled());
        QVERIFY(!GlyphIn(button, frame));
        QVERIFY(GlyphIn(button, shadow));
    }
    edit->setEnabled(true);
    for (TQalEditButtonCustom *button : buttons) {
        QVERIFY(button->isEnabled());
        QVERIFY(GlyphIn(button, frame));
    }
}

void TestEditButtons::drawnFromThePalette_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("spin") << int(TUpDownButtonsType::udtDiagonalSpin) << true;
    QTest::newRow("spin, disabled") << int(TUpDownButtonsType::udtDiagonalSpin) << false;
    QTest::newRow("minus and plus") << int(TUpDownButtonsType::udtMinusAndPlus) << true;
    QTest::newRow("minus and plus, disabled") << int(TUpDownButtonsType::udtMinusAndPlus) << false;
}

void TestEditButtons::drawnFromThePalette()
{
    QFETCH(int, kind);
    QFETCH(bool, enabled);

    QWidget window;
    window.setPalette(DarkPalette());
    auto *edit = new TQalIntNumberEdit(&window);
    edit->SetUpDownType(TUpDownButtonsType(kind));
    edit->SetUpDownButtons(true);
    edit->setGeometry(0, 0, 153, 21);
    edit->setEnabled(enabled);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, Timeout));

    // The face, and the glyph on it, in the colours of the group the button is drawn in.
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    const QPalette palette = DarkPalette();
    for (TQalEditButtonCustom *button : edit->Buttons()) {
        QCOMPARE(FaceOf(button), palette.color(group, QPalette::Button));
        QVERIFY(GlyphIn(button, palette.color(group, enabled ? QPalette::ButtonText : QPalette::Dark)));
    }
}

void TestEditButtons::spinHitTest_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("part");

    // The dividing line runs from lower left to upper right, and points on it belong to the up
    // part, 1. In a 17x17 button that means x + y <= 17: (8, 9) gives 17 and is up, (8, 10) gives
    // 18 and is down, 2.
    const QSize square(17, 17);
    QTest::newRow("upper left corner") << QPoint(0, 0) << square << 1;
    QTest::newRow("lower right corner") << QPoint(16, 16) << square << 2;
    QTest::newRow("on the diagonal") << QPoint(8, 9) << square << 1;
    QTest::newRow("just below the diagonal") << QPoint(8, 10) << square << 2;
    QTest::newRow("lower left end of the diagonal") << QPoint(0, 17) << square << 1;
    QTest::newRow("right edge above the diagonal") << QPoint(16, 1) << square << 1;
    QTest::newRow("right edge below the diagonal") << QPoint(16, 2) << square << 2;
    // With unequal sides the line follows the proportions: up while x * 17 + y * 34 <= 34 * 17 =
    // 578. The point (10, 12) gives 170 + 408 = 578, still up; (10, 13) gives 612 and is down.
    QTest::newRow("wide: on the diagonal") << QPoint(10, 12) << QSize(34, 17) << 1;
    QTest::newRow("wide: below") << QPoint(10, 13) << QSize(34, 17) << 2;
}

void TestEditButtons::spinHitTest()
{
    QFETCH(QPoint, point);
    QFETCH(QSize, size);
    QFETCH(int, part);
    QCOMPARE(int(TQalEditButtonDiagonalSpin::PartAt(point, size)), part);
}

void TestEditButtons::spinReports_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<int>>("atPress");
    QTest::addColumn<QList<int>>("atRelease");

    // The lists hold the pressed part at each report: 1 up, 2 down, 0 let go. The second list
    // includes the first. A right button starts no press, yet its release is reported with 0; a
    // disabled widget gets no mouse events from Qt, so nothing is reported.
    const int left = int(Qt::LeftButton);
    QTest::newRow("up part") << QPoint(3, 3) << left << true << QList<int>{1} << QList<int>{1, 0};
    QTest::newRow("down part") << QPoint(14, 14) << left << true << QList<int>{2} << QList<int>{2, 0};
    QTest::newRow("right button") << QPoint(3, 3) << int(Qt::RightButton) << true << QList<int>{}
                                  << QList<int>{0};
    QTest::newRow("disabled") << QPoint(3, 3) << left << false << QList<int>{} << QList<int>{};
}

void TestEditButtons::spinReports()
{
    QFETCH(QPoint, point);
    QFETCH(int, button);
    QFETCH(bool, enabled);
    QFETCH(QList<int>, atPress);
    QFETCH(QList<int>, atRelease);

    TForm form;
    auto *spin = new TQalEditButtonDiagonalSpin(form.Edit);
    form.Edit->UpdateEditRect();
    form.Edit->setEnabled(enabled);
    QVERIFY(form.ShowActive());
    form.Other->setFocus();
    TReports<TQalEditButtonDiagonalSpin> reports(spin);

    QTest::mousePress(spin, Qt::MouseButton(button), {}, point);
    QCOMPARE(reports.Seen, atPress);
    if (!atPress.isEmpty()) {
        // The press hands the focus to the edit, which takes it as a click would.
        QTRY_VERIFY_WITH_TIMEOUT(form.Edit->hasFocus(), Timeout);
        QCOMPARE(int(spin->Pressed()), atPress.first());
        // A press starts the timer with the longer first wait, RepeatDelay(), and makes this
        // button the handler that gets the ticks.
        QVERIFY(RepeatTimer()->isActive());
        QCOMPARE(RepeatTimer()->interval(), RepeatDelay());
        QCOMPARE(RepeatTimerHandler(), spin);
    }
    QTest::mouseRelease(spin, Qt::MouseButton(button), {}, point);
    QCOMPARE(reports.Seen, atRelease);
    QCOMPARE(int(spin->Pressed()), 0);
    QVERIFY(!RepeatTimer()->isActive());
}

void TestEditButtons::pressedArrowMoves_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("onlyReleased");
    QTest::addColumn<QPoint>("onlyPressed");

    // Up arrow: tip (5, 2), stem x 4..6 at y 5..7; pressed one pixel right and down. Down arrow:
    // stem x 10..12 at y 9..11, likewise.
    QTest::newRow("up") << QPoint(3, 3) << QPoint(5, 2) << QPoint(7, 8);
    QTest::newRow("down") << QPoint(14, 14) << QPoint(10, 9) << QPoint(13, 10);
}

void TestEditButtons::pressedArrowMoves()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, onlyReleased);
    QFETCH(QPoint, onlyPressed);

    TForm form;
    auto *spin = new TQalEditButtonDiagonalSpin(form.Edit);
    QVERIFY(form.ShowActive());
    // The pixel positions hold for this size only, so a change in layout is reported here and not
    // as a puzzling colour mismatch.
    QCOMPARE(spin->size(), QSize(17, 17));
    const QRgb frame = spin->palette().color(QPalette::Active, QPalette::WindowText).rgb();
    // Grabs the button anew on each call, so the answer reflects its present state.
    const auto drawn = [spin, frame](const QPoint &Point) { return spin->grab().toImage().pixel(Point) == frame; };
    QVERIFY(drawn(onlyReleased));
    QVERIFY(!drawn(onlyPressed));

    QTest::mousePress(spin, Qt::LeftButton, {}, press);
    QVERIFY(!drawn(onlyReleased));
    QVERIFY(drawn(onlyPressed));
    QTest::mouseRelease(spin, Qt::LeftButton, {}, press);
    QVERIFY(drawn(onlyReleased));
}

void TestEditButtons::spinRepeat()
{
    TForm form;
    auto *spin = new TQalEditButtonDiagonalSpin(form.Edit);
    form.Edit->UpdateEditRect();
    QVERIFY(form.ShowActive());
    // Two different values let the interval tell which timing is in use, while both remain too
    // long to fire by themselves.
    SetRepeatTimings(Never - 1, Never - 2);
    TReports<TQalEditButtonDiagonalSpin> reports(spin);

    QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(13, 13));
    QCOMPARE(reports.Seen, QList<int>{2});
    QCOMPARE(RepeatTimer()->interval(), Never - 1);

    // The ticks the timer would deliver: each reports once and switches to the period.
    spin->TimerTick();
    QCOMPARE(reports.Seen, (QList<int>{2, 2}));
    QVERIFY(RepeatTimer()->isActive());
    QCOMPARE(RepeatTimer()->interval(), Never - 2);
    spin->TimerTick();
    QCOMPARE(reports.Seen, (QList<int>{2, 2, 2}));

    // Nothing more at the release.
    QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(13, 13));
    QCOMPARE(reports.Seen, (QList<int>{2, 2, 2, 0}));
    QVERIFY(!RepeatTimer()->isActive());
    // Letting go also clears the handler, so the shared timer keeps no pointer to a button that
    // may be deleted later.
    QCOMPARE(RepeatTimerHandler(), nullptr);
}

void TestEditButtons::spinDragOffStopsForGood()
{
    TForm form;
    auto *spin = new TQalEditButtonDiagonalSpin(form.Edit);
    form.Edit->UpdateEditRect();
    QVERIFY(form.ShowActive());
    TReports<TQalEditButtonDiagonalSpin> reports(spin);

    QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(3, 3));
    MoveHeld(spin, QPoint(4, 4));   // still on the up part
    QCOMPARE(reports.Seen, QList<int>{1});
    QVERIFY(RepeatTimer()->isActive());

    MoveHeld(spin, QPoint(14, 14)); // onto the down part
    // Changing parts does not turn an up press into a down press: it ends the press, reports 0
    // once and stops the timer. Sliding across the diagonal thus cannot start counting the other
    // way.
    QCOMPARE(reports.Seen, (QList<int>{1, 0}));
    QCOMPARE(int(spin->Pressed()), 0);
    QVERIFY(!RepeatTimer()->isActive());

    MoveHeld(spin, QPoint(3, 3));   // back onto the up part: no new press
    QCOMPARE(reports.Seen, (QList<int>{1, 0}));
    QVERIFY(!RepeatTimer()->isActive());
    QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(3, 3));

    // Leaving the button altogether ends the press as well.
    reports.Seen.clear();
    QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(3, 3));
    // By the diagonal alone (-1, 3) would still be up, since -1 + 3 = 2. Being outside the button
    // is what ends the press.
    MoveHeld(spin, QPoint(-1, 3));
    QCOMPARE(reports.Seen, (QList<int>{1, 0}));
    QVERIFY(!RepeatTimer()->isActive());
    QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(-1, 3));
}

void TestEditButtons::spinRepeatsOnTheRealTimer()
{
    TForm form;
    auto *spin = new TQalEditButtonDiagonalSpin(form.Edit);
    form.Edit->UpdateEditRect();
    QVERIFY(form.ShowActive());
    // 20 ms before the first repeat and 5 ms between the later ones. Waiting for four reports
    // means the press and at least three ticks, so the switch to the shorter interval has happened
    // by then.
    SetRepeatTimings(20, 5);
    TReports<TQalEditButtonDiagonalSpin> reports(spin);

    QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(3, 3));
    QTRY_VERIFY_WITH_TIMEOUT(reports.Seen.size() >= 4, Timeout);
    QCOMPARE(RepeatTimer()->interval(), 5);
    QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(!RepeatTimer()->isActive());
    QCOMPARE(reports.Seen.last(), 0);
    // A 0 before the last entry would mean that the press had been dropped while the button was
    // held.
    QVERIFY(!reports.Seen.mid(0, reports.Seen.size() - 1).contains(0));
}

void TestEditButtons::pushButtonReports_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("reports");

    // Unlike the spin, the push button is silent at the press and reports at each tick and at the
    // release. The count is therefore ticks + 1: 0 gives 1, 3 gives 4. Releasing outside does not
    // cancel the report, so 2 gives 3 there as well.
    QTest::newRow("short click: once, at the release") << 0 << QPoint(8, 8) << 1;
    QTest::newRow("held: each tick and the release") << 3 << QPoint(8, 8) << 4;
    QTest::newRow("released outside the button") << 2 << QPoint(40, -20) << 3;
}

void TestEditButtons::pushButtonReports()
{
    QFETCH(int, ticks);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, reports);

    TForm form;
    auto *plus = new TQalEditButtonPlusOrMinus(form.Edit);
    form.Edit->UpdateEditRect();
    QVERIFY(form.ShowActive());
    form.Other->setFocus();
    TReports<TQalEditBottonCustomUpDown> seen(plus);

    QTest::mousePress(plus, Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(seen.Seen.isEmpty());
    QCOMPARE(int(plus->Pressed()), 1);
    QTRY_VERIFY_WITH_TIMEOUT(form.Edit->hasFocus(), Timeout);
    QVERIFY(RepeatTimer()->isActive());
    QCOMPARE(RepeatTimer()->interval(), RepeatDelay());
    for (int i = 0; i < ticks; ++i) {
        plus->TimerTick();
        QCOMPARE(RepeatTimer()->interval(), RepeatInterval());
    }
    QCOMPARE(seen.Seen.size(), ticks);

    QTest::mouseRelease(plus, Qt::LeftButton, {}, releaseAt);
    QCOMPARE(seen.Seen.size(), reports);
    // The button is no longer pressed when the release is reported, so listeners can tell this
    // report from one made during the hold.
    QCOMPARE(seen.Seen.last(), 0);
    QVERIFY(!RepeatTimer()->isActive());

    // A right-button press does nothing.
    QTest::mousePress(plus, Qt::RightButton, {}, QPoint(8, 8));
    QCOMPARE(int(plus->Pressed()), 0);
    QVERIFY(!RepeatTimer()->isActive());
    QTest::mouseRelease(plus, Qt::RightButton, {}, QPoint(8, 8));
    QCOMPARE(seen.Seen.size(), reports);
}

void TestEditButtons::pairReportsItsDirection()
{
    TQalCustomButtonEdit edit;
    edit.resize(153, 21);
    auto *pair = new TQalEditButtonMinusAndPlus(&edit);
    edit.UpdateEditRect();

    // The pair is a component that puts two separate buttons into the edit, minus first, and so
    // minus stands on the left.
    QCOMPARE(edit.Buttons(), (QList<TQalEditButtonCustom *>{pair->MinusButton(), pair->PlusButton()}));
    QVERIFY(pair->MinusButton()->IsMinus());
    QVERIFY(!pair->PlusButton()->IsMinus());
    QVERIFY(pair->MinusButton()->x() < pair->PlusButton()->x());

    QList<int> directions;
    // The direction must be read inside the signal, as it is back to 0 once the click is over: 1
    // for plus, 2 for minus. A failing QCOMPARE in here leaves only the lambda; the test is marked
    // as failed but goes on.
    connect(pair, &TQalEditButtonMinusAndPlus::OnButtonClick, this, [&](QObject *Sender) {
        QCOMPARE(Sender, pair);
        directions.append(pair->Direction());
    });
    QTest::mouseClick(pair->PlusButton(), Qt::LeftButton);
    QTest::mouseClick(pair->MinusButton(), Qt::LeftButton);
    QCOMPARE(directions, (QList<int>{1, 2}));
    QCOMPARE(int(pair->Direction()), 0);

    // The component's buttons go with it.
    QPointer<TQalEditButtonPlusOrMinus> minus = pair->MinusButton();
    delete pair;
    QVERIFY(minus.isNull());
    QVERIFY(edit.Buttons().isEmpty());
}

void TestEditButtons::releaseStopsWithoutReport()
{
    TForm form;
    auto *spin = new TQalEditButtonDiagonalSpin(form.Edit);
    auto *plus = new TQalEditButtonPlusOrMinus(form.Edit);
    form.Edit->UpdateEditRect();
    QVERIFY(form.ShowActive());
    TReports<TQalEditButtonDiagonalSpin> spinReports(spin);
    TReports<TQalEditBottonCustomUpDown> plusReports(plus);

    QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(3, 3));
    // Release() ends the press from code: the state and the timer are cleared, but no 0 is
    // reported, so the list keeps just the press.
    spin->Release();
    QCOMPARE(int(spin->Pressed()), 0);
    QVERIFY(!RepeatTimer()->isActive());
    QCOMPARE(spinReports.Seen, QList<int>{1});

    // A new press elsewhere takes the timer over.
    QTest::mousePress(plus, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(RepeatTimerHandler(), plus);
    plus->Release();
    QCOMPARE(int(plus->Pressed()), 0);
    QVERIFY(!RepeatTimer()->isActive());
    QVERIFY(plusReports.Seen.isEmpty());
    // The mouse comes up after Release() has already ended the press. The push button then has
    // nothing to report, although a release normally is its one sure report.
    QTest::mouseRelease(plus, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(plusReports.Seen.isEmpty());
}

void TestEditButtons::tickAfterTheMouseLetGo_data()
{
    QTest::addColumn<bool>("spin");
    QTest::addColumn<QList<int>>("atTick");
    QTest::addColumn<int>("pressedAfterTick");
    QTest::addColumn<QList<int>>("atRelease");

    // The spin lets go and reports it; the push button stays drawn pressed, silent until the
    // mouse comes up.
    QTest::newRow("spin") << true << QList<int>{1, 0} << 0 << QList<int>{1, 0, 0};
    QTest::newRow("push button") << false << QList<int>{} << 1 << QList<int>{0};
}

void TestEditButtons::tickAfterTheMouseLetGo()
{
    QFETCH(bool, spin);
    QFETCH(QList<int>, atTick);
    QFETCH(int, pressedAfterTick);
    QFETCH(QList<int>, atRelease);

    TForm form;
    // The cast gives both branches of the conditional a common type, as pointers to two different
    // derived classes have none by themselves.
    TQalEditButtonCustom *button = spin ? static_cast<TQalEditButtonCustom *>(new TQalEditButtonDiagonalSpin(form.Edit))
                                        : new TQalEditButtonPlusOrMinus(form.Edit);
    form.Edit->UpdateEditRect();
    QVERIFY(form.ShowActive());
    TReports<TQalEditButtonCustom> reports(button);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(RepeatTimerHandler(), button);
    // The window losing the mouse while the button is held.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(button, &deactivate);
    QVERIFY(!button->HasCapture());

    button->TimerTick();
    QCOMPARE(reports.Seen, atTick);
    QCOMPARE(int(button->Pressed()), pressedAfterTick);
    QVERIFY(!RepeatTimer()->isActive());
    QCOMPARE(RepeatTimerHandler(), nullptr);

    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(reports.Seen, atRelease);
    QCOMPARE(int(button->Pressed()), 0);
}

// Supplies main() with the QApplication that widgets need. The moc file has to be included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestEditButtons)
#include "tst_editbuttons.moc"
