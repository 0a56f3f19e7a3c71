#include "FpEmulator.h"
#include "TestSupport.h"
#include "components/QalEditButtons.h"
#include "components/QalNumberEdit.h"
#include "driver/DriverResults.h"
#include "exchange/SettingsCatalogue.h"
#include "platform/StringGrid.h"
#include "wizard/PageReadNotice.h"
#include "wizard/QalRegistry.h"
#include "models/Wizard_Models_FR106.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// What every control of a page shows, one line per control.
QStringList Shown(const QWidget *Page)
{
    QStringList Lines;
    for (const QWidget *W : Page->findChildren<QWidget *>()) {
        const QString Name = W->objectName();
        if (const auto *Grid = qobject_cast<const TStringGrid *>(W)) {
            QStringList Cells;
            for (int Row = 0; Row < Grid->RowCount(); ++Row)
                for (int Col = 0; Col < Grid->ColCount(); ++Col)
                    Cells << Grid->Cell(Col, Row);
            // An open editor counts as a change even while the cell texts stay the same.
            Lines << Name + QStringLiteral(": ") + Cells.join(QLatin1Char('|'))
                         + (Grid->EditorMode() ? QStringLiteral(" (editing)") : QString());
        } else if (const auto *List = qobject_cast<const QComboBox *>(W)) {
            Lines << Name + QStringLiteral(": ") + QString::number(List->currentIndex());
        } else if (const auto *Edit = qobject_cast<const QLineEdit *>(W)) {
            // The inner line edit of an editable list or of a grid cell is left out, because its
            // owner already has a line. A cell editor sits in the grid's viewport, so the grid is
            // its grandparent.
            if (!qobject_cast<const QComboBox *>(Edit->parentWidget()) && !qobject_cast<const TStringGrid *>(Edit->parentWidget()->parentWidget()))
                Lines << Name + QStringLiteral(": ") + Edit->text();
        } else if (const auto *Button = qobject_cast<const QAbstractButton *>(W); Button && Button->isCheckable()) {
            Lines << Name + QStringLiteral(": ") + (Button->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
        }
    }
    return Lines;
}

// A Delta of 120 is one notch of a common mouse wheel, positive for up. The event is handled
// before the function returns, so the caller can compare values at once.
void Wheel(QWidget *W, int Delta)
{
    const QPointF At = QRectF(W->rect()).center();
    QWheelEvent Event(At, W->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &Event);
}

// Whatever a click, key or wheel may have opened: a list's popup, a grid's editor.
void CloseWhatOpened()
{
    // Popups can be stacked, and closing the top one makes the next one active, hence the loop.
    while (QWidget *Popup = QApplication::activePopupWidget())
        Popup->close();
    for (QWidget *W : QApplication::allWidgets()) {
        if (auto *List = qobject_cast<QComboBox *>(W))
            List->hidePopup();
    }
}

// The operator's ways of changing a control, each named.
QList<std::pair<QString, std::function<void(QWidget *)>>> Actions()
{
    QList<std::pair<QString, std::function<void(QWidget *)>>> All;
    All.append({QStringLiteral("click"), [](QWidget *W) { QTest::mouseClick(W, Qt::LeftButton); }});
    All.append({QStringLiteral("double click"), [](QWidget *W) { QTest::mouseDClick(W, Qt::LeftButton); }});
    All.append({QStringLiteral("wheel up"), [](QWidget *W) { Wheel(W, 120); }});
    All.append({QStringLiteral("wheel down"), [](QWidget *W) { Wheel(W, -120); }});
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> Keys = {
        {Qt::Key_Space, {}}, {Qt::Key_Up, {}},   {Qt::Key_Down, {}},   {Qt::Key_PageUp, {}},
        {Qt::Key_PageDown, {}}, {Qt::Key_Home, {}}, {Qt::Key_End, {}}, {Qt::Key_Delete, {}},
        {Qt::Key_Backspace, {}}, {Qt::Key_F2, {}}, {Qt::Key_F4, {}},  {Qt::Key_Down, Qt::AltModifier},
        {Qt::Key_Return, {}}, {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_D, Qt::AltModifier}, {Qt::Key_Minus, {}},
    };
    for (const auto &[Key, Modifiers] : Keys) {
        // The name is the key's text, such as Alt+Down, and ends up in the failure message. The
        // captures are spelled out because a lambda cannot portably capture structured bindings by
        // plain name before C++20.
        All.append({QKeySequence(Key | Modifiers).toString(), [Key = Key, Modifiers = Modifiers](QWidget *W) {
                        QTest::keyClick(W, Key, Modifiers);
                    }});
    }
    All.append({QStringLiteral("typing"), [](QWidget *W) {
                    QTest::keyClicks(W, QStringLiteral("7a"));
                    // The Cyrillic letter goes as a bare event with key code 0 and only its text,
                    // as it has no Latin-1 key for keyClicks to press.
                    QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("я"));
                    QApplication::sendEvent(W, &Press);
                }});
    return All;
}

// What the operator's input changed on Page: every action on every control that takes the focus
// or a click, each named by control and action. In a normal page a number edit is left out: one
// left with a bad number says so in a message box when it loses the focus, and its stepping and
// typing have their own tests.
QStringList ChangesByInput(const QWidget *Page, bool HeldViewOnly, QSet<QWidget *> *Changed = nullptr,
                           QList<QWidget *> *Tried = nullptr)
{
    QList<QWidget *> Targets;
    for (QWidget *W : Page->findChildren<QWidget *>()) {
        if (!W->isVisible() || !W->isEnabled() || qobject_cast<TPageReadNotice *>(W->parentWidget()))
            continue;
        const bool InNumberEdit = qobject_cast<TQalCustomNumberEdit *>(W) || qobject_cast<TQalCustomNumberEdit *>(W->parentWidget());
        if (!HeldViewOnly && InNumberEdit)
            continue;
        if ((W->focusPolicy() & Qt::ClickFocus) || qobject_cast<TQalEditButtonCustom *>(W))
            Targets << W;
        else if (auto *Grid = qobject_cast<TStringGrid *>(W->parentWidget()); Grid && W == Grid->viewport())
            Targets << W;
    }
    if (Tried)
        *Tried = Targets;
    QStringList Changes;
    for (QWidget *Target : std::as_const(Targets)) {
        for (const auto &[Name, Act] : Actions()) {
            const QStringList Was = Shown(Page);
            // On a cell that an editor could open on.
            if (auto *Grid = qobject_cast<TStringGrid *>(Target))
                Grid->SetCurrentCell(Grid->FixedCols(), Grid->FixedRows());
            Target->setFocus(Qt::OtherFocusReason);
            Act(Target);
            const bool Opened = QApplication::activePopupWidget() != nullptr;
            CloseWhatOpened();
            if (HeldViewOnly && Opened)
                Changes << Target->objectName() + QStringLiteral(": ") + Name + QStringLiteral(" opened a popup");
            if (Shown(Page) != Was) {
                Changes << Target->objectName() + QStringLiteral(": ") + Name;
                if (Changed)
                    Changed->insert(Target);
            }
        }
    }
    return Changes;
}

constexpr int NoLink = -3838;

// Every value and text of the device.
QStringList DeviceState(const FpEmulator &Device)
{
    QStringList State;
    for (int P = 0; P < PurposeRanges::ValueCount; ++P)
        State << QStringLiteral("V%1=%2").arg(P).arg(Device.value(P));
    for (int P = 0; P < PurposeRanges::CaptionCount; ++P)
        State << QStringLiteral("C%1=%2").arg(P).arg(Device.caption(P));
    return State;
}

QStringList Differences(const QStringList &Before, const QStringList &After)
{
    QStringList Result;
    for (qsizetype I = 0; I < After.size(); ++I) {
        if (Before.value(I) != After.at(I))
            Result << After.at(I);
    }
    return Result;
}

} // namespace

class TestViewOnly : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void noInputChangesAValue_data();
    void noInputChangesAValue();
    void aPageNotWhollyReadChangesNothing_data();
    void aPageNotWhollyReadChangesNothing();

private:
    // Released in cleanup, after the test function has returned and its local form is gone, so the
    // form never outlasts the device it was given.
    std::unique_ptr<FpEmulator> m_device;
};

void TestViewOnly::init()
{
    // Runs before every data row, so settings stored by one row cannot leak into the next.
    QFile::remove(TQalRegistry().fileName());
    m_device = std::make_unique<FpEmulator>();
    // Gives Ctrl+V something to paste that a number field could accept too.
    QApplication::clipboard()->setText(QStringLiteral("5"));
}

void TestViewOnly::cleanup()
{
    m_device.reset();
}

void TestViewOnly::noInputChangesAValue_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("readOnly");
    for (int Tab = 0; Tab < 3; ++Tab) {
        QTest::addRow("tab %d, view only", Tab) << Tab << true;
        // The same input in a normal dialog shows that it reaches the controls.
        QTest::addRow("tab %d, normal", Tab) << Tab << false;
    }
}

void TestViewOnly::noInputChangesAValue()
{
    QFETCH(int, tab);
    QFETCH(bool, readOnly);
    const auto Form = OpenMainForm(DriverOf(*m_device), tab, readOnly);
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    QWidget *Sheet = Form->pagesInfo->currentWidget();
    auto *Page = Sheet->findChild<TCustomWizardForm *>();
    QVERIFY(!Page->NeedsRead); // the tab was read
    m_device->clearTrace();

    const QStringList Before = Shown(Page);
    QSet<QWidget *> Changed;
    QList<QWidget *> Targets;
    const QStringList Changes = ChangesByInput(Page, readOnly, &Changed, &Targets);
    QVERIFY(Targets.size() >= 2);
    QVERIFY(Form->isVisible());
    if (readOnly) {
        QCOMPARE(Changes, QStringList());
        QCOMPARE(Shown(Page), Before);
        QVERIFY(!Form->btnApply->isEnabled());
        // Nothing reaches the device as a write, not even on the way out.
        Form->btnCancel->click();
        for (const QString &Call : DriverCalls(*m_device))
            QVERIFY2(!Call.startsWith(QLatin1String("Set")) && Call != QLatin1String("BeginAdd"), qPrintable(Call));
    } else {
        // Each list, check box and grid of the page changes by some of the input.
        for (QWidget *Target : std::as_const(Targets)) {
            const auto *Button = qobject_cast<QAbstractButton *>(Target);
            if (qobject_cast<QComboBox *>(Target) || qobject_cast<TStringGrid *>(Target) || (Button && Button->isCheckable()))
                QVERIFY2(Changed.contains(Target), qPrintable(Target->objectName()));
        }
    }
}

void TestViewOnly::aPageNotWhollyReadChangesNothing_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("at"); // the call of the page's reading that fails
    for (int Tab = 0; Tab < 3; ++Tab) {
        for (const char *At : {"first", "middle", "last"})
            QTest::addRow("tab %d, %s call", Tab, At) << Tab << QString::fromLatin1(At);
    }
}

void TestViewOnly::aPageNotWhollyReadChangesNothing()
{
    QFETCH(int, tab);
    QFETCH(QString, at);
    SpeedChangePauseFunction() = [](int) {};
    // The dialog opens, wholly read, on another tab, where the operator's edit will be.
    const int Other = tab == 0 ? 1 : 0;
    const auto Form = OpenMainForm(DriverOf(*m_device), Other);
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    TCustomWizardForm *Page = PageOnTab(*Form, tab);
    const QStringList Before = DeviceState(*m_device);

    // The reading of the tab fails at that call.
    const int Calls = Page->SettingsCount();
    m_device->injectNthCallFault(at == QLatin1String("first") ? 1 : at == QLatin1String("middle") ? (Calls + 1) / 2 : Calls,
                                 NoLink);
    // Shows the tab; its reading fails and says so.
    const auto ShowFailing = [&Form, tab] {
        QString Message;
        WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&Message](QWidget *Box) {
            Message = ShownMessage(Box);
            CloseMessage(Box);
        });
        Form->pagesInfo->setCurrentIndex(tab);
        QTRY_COMPARE_WITH_TIMEOUT(Message, FpEmulator::describe(NoLink), 10000);
    };
    ShowFailing();
    QVERIFY(!Page->WhollyRead());
    QVERIFY(Page->NeedsRead);
    QVERIFY(!Page->Modified);
    QVERIFY(Page->ReadNotice() && Page->ReadNotice()->isVisible());
    QVERIFY(!Form->btnApply->isEnabled());

    // No input changes it.
    const QStringList Shows = Shown(Page);
    QCOMPARE(ChangesByInput(Page, true), QStringList());
    QCOMPARE(Shown(Page), Shows);
    QVERIFY(!Page->Modified);
    QVERIFY(!Form->btnApply->isEnabled());

    // An edit on the other tab, then "Применить": the device holds that edit and nothing else.
    Form->pagesInfo->setCurrentIndex(Other);
    QStringList Edited;
    if (Other == 0) {
        auto *Box = Form->findChild<QCheckBox *>(QStringLiteral("chkOpenDrawer"));
        QTest::mouseClick(Box, Qt::LeftButton);
        Edited << QStringLiteral("V46=%1").arg(Box->isChecked() ? 1 : 0);
    } else {
        auto *List = Form->findChild<QComboBox *>(QStringLiteral("cbPayment2"));
        List->setCurrentIndex((List->currentIndex() + 1) % List->count());
        Edited << QStringLiteral("V2=%1").arg(List->currentIndex());
    }
    QVERIFY(Form->btnApply->isEnabled());
    Form->btnApply->click();
    QCOMPARE(Differences(Before, DeviceState(*m_device)), Edited);

    // A good reading makes it the device's again, and writable: showing its tab again reads it
    // again, and so does its line.
    if (at == QLatin1String("last")) {
        Form->pagesInfo->setCurrentIndex(tab);
    } else {
        m_device->injectNthCallFault(1, NoLink);
        ShowFailing();
        QVERIFY(!Page->WhollyRead());
        Q_EMIT Page->ReadNotice()->lblText->linkActivated(QStringLiteral("read"));
    }
    QVERIFY(Page->WhollyRead());
    QVERIFY(!Page->NeedsRead);
    QVERIFY(!Page->ReadNotice());
    QVERIFY(!ChangesByInput(Page, false).isEmpty());
    QVERIFY(Page->Modified);
    Form->btnOK->click();
    QVERIFY(!Form->isVisible());
}

QTEST_MAIN(TestViewOnly)
#include "tst_viewonly.moc"
