#include "FpEmulator.h"
#include "TestSupport.h"
#include "pages/Wizard_ClisheProp.h"
#include "components/QalNumberEdit.h"
#include "platform/StringGrid.h"
#include "pages/Wizard_CommonSP.h"
#include "pages/Wizard_PaymentsProp.h"
#include "wizard/QalRegistry.h"
#include "models/Wizard_Models_FR106.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QtTest>

namespace {

QTabBar *TabStrip(const TfrmWizardPilotfr &Form)
{
    return Form.pagesInfo->findChild<QTabBar *>();
}

// The page of the shown tab.
TCustomWizardForm *ShownPage(const TfrmWizardPilotfr &Form)
{
    return Form.pagesInfo->currentWidget()->findChild<TCustomWizardForm *>();
}

// The controls of a page that a Tab key can reach: shown, enabled, taking focus by Tab.
QSet<QWidget *> TabStops(const QWidget *Page)
{
    QSet<QWidget *> Stops;
    for (QWidget *W : Page->findChildren<QWidget *>()) {
        if (W->isVisibleTo(Page->window()) && W->isEnabled() && (W->focusPolicy() & Qt::TabFocus) && !W->focusProxy())
            Stops.insert(W);
    }
    return Stops;
}

QString Describe(const QList<QWidget *> &Widgets)
{
    QStringList Names;
    for (const QWidget *W : Widgets)
        Names << (W->objectName().isEmpty() ? QString::fromLatin1(W->metaObject()->className()) : W->objectName());
    return Names.join(QLatin1Char(' '));
}

// Presses Key (Tab, or Backtab or Tab with Shift) until the focus comes back to Start; the widgets
// it visited on the way, Start first.
QList<QWidget *> FocusCycle(QWidget *Start, Qt::Key Key, Qt::KeyboardModifiers Modifiers)
{
    QList<QWidget *> Visited{Start};
    for (int Step = 0; Step < 100; ++Step) {
        QWidget *Focus = QApplication::focusWidget();
        QTest::keyClick(Focus, Key, Modifiers);
        QWidget *Next = QApplication::focusWidget();
        if (Next == Start || Next == Focus || !Next)
            break;
        Visited << Next;
    }
    if (QApplication::focusWidget() != Start)
        Visited << QApplication::focusWidget(); // the cycle did not close: show where it stuck
    return Visited;
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tabWalksButtonsTabStripAndPage_data();
    void tabWalksButtonsTabStripAndPage();
    void arrowsOnTheTabStripSwitchAndRead();
    void pageKeysSwitchTabsFromAnyControl();
    void aTabSwitchKeepsAFieldOutOfBounds_data();
    void aTabSwitchKeepsAFieldOutOfBounds();

private:
    std::unique_ptr<FpEmulator> m_device;
};

void TestKeyboard::init()
{
    QFile::remove(TQalRegistry().fileName());
    m_device = std::make_unique<FpEmulator>();
}

void TestKeyboard::cleanup()
{
    m_device.reset();
}

void TestKeyboard::tabWalksButtonsTabStripAndPage_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("applyEnabled");
    QTest::addColumn<bool>("readOnly");
    for (int Tab = 0; Tab < 3; ++Tab) {
        QTest::addRow("tab %d, apply disabled", Tab) << Tab << false << false;
        QTest::addRow("tab %d, apply enabled", Tab) << Tab << true << false;
        QTest::addRow("tab %d, view only", Tab) << Tab << false << true;
    }
}

void TestKeyboard::tabWalksButtonsTabStripAndPage()
{
    QFETCH(int, tab);
    QFETCH(bool, applyEnabled);
    QFETCH(bool, readOnly);
    const auto Form = OpenMainForm(DriverOf(*m_device), tab, readOnly);
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    if (applyEnabled)
        Form->PageModified(ShownPage(*Form));
    QCOMPARE(Form->btnApply->isEnabled(), applyEnabled);

    QList<QWidget *> Head;
    if (readOnly) {
        Head = {Form->btnCancel};
    } else {
        Head = {Form->btnExport, Form->btnImport, Form->btnOK, Form->btnCancel};
        if (applyEnabled)
            Head << Form->btnApply;
    }
    Head << TabStrip(*Form);
    Head.first()->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), Head.first(), 10000);

    const QList<QWidget *> Forward = FocusCycle(Head.first(), Qt::Key_Tab, Qt::NoModifier);
    const QString Walk = Describe(Forward);
    QVERIFY2(Forward.size() > Head.size(), qPrintable(Walk));
    QCOMPARE(Forward.mid(0, Head.size()), Head);
    // Then every control of the shown page, once each, and back to the first button.
    const QList<QWidget *> OnPage = Forward.mid(Head.size());
    const QSet<QWidget *> Stops = TabStops(ShownPage(*Form));
    QVERIFY2(!Stops.isEmpty(), qPrintable(Walk));
    QCOMPARE(QSet<QWidget *>(OnPage.cbegin(), OnPage.cend()), Stops);
    QCOMPARE(OnPage.size(), Stops.size());
    QCOMPARE(QApplication::focusWidget(), Head.first());

    // Shift+Tab walks the same way back, as a keyboard sends it (Backtab) and as Tab with Shift.
    for (const Qt::Key Back : {Qt::Key_Backtab, Qt::Key_Tab}) {
        QList<QWidget *> Backward = FocusCycle(Head.first(), Back, Qt::ShiftModifier);
        QCOMPARE(Backward.size(), Forward.size());
        std::reverse(Backward.begin() + 1, Backward.end());
        QCOMPARE(Describe(Backward), Walk);
        QCOMPARE(Form->pagesInfo->currentIndex(), tab);
    }
}

void TestKeyboard::arrowsOnTheTabStripSwitchAndRead()
{
    const auto Form = OpenMainForm(DriverOf(*m_device), 0);
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    Form->btnCancel->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(Form->btnCancel), 10000);
    QTest::keyClick(Form->btnCancel, Qt::Key_Tab);
    QTabBar *Strip = TabStrip(*Form);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Strip));

    auto *Payments = Form->findChild<TfrmWizard_PaymentsProp *>();
    auto *Clishe = Form->findChild<TfrmWizard_ClisheProp *>();
    QVERIFY(Payments->NeedsRead && Clishe->NeedsRead);
    m_device->clearTrace();
    QTest::keyClick(Strip, Qt::Key_Right);
    QCOMPARE(Form->pagesInfo->currentIndex(), 1);
    QVERIFY(!Payments->NeedsRead);
    QVERIFY(!ReadPurposes(*m_device).isEmpty());
    // The reading's progress dialog takes the focus for a while; it comes back to the strip.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(Strip), 10000);
    QTest::keyClick(Strip, Qt::Key_Right);
    QCOMPARE(Form->pagesInfo->currentIndex(), 2);
    QVERIFY(!Clishe->NeedsRead);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(Strip), 10000);
    QTest::keyClick(Strip, Qt::Key_Left);
    QTest::keyClick(Strip, Qt::Key_Left);
    QCOMPARE(Form->pagesInfo->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Strip));
}

void TestKeyboard::pageKeysSwitchTabsFromAnyControl()
{
    const auto Form = OpenMainForm(DriverOf(*m_device), 1);
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    // From a grid, which takes the page keys itself, round and back again.
    for (const auto &[Key, Reached] : {std::pair{Qt::Key_PageDown, 2}, std::pair{Qt::Key_PageDown, 0},
                                       std::pair{Qt::Key_PageUp, 2}}) {
        QWidget *Focus = Form->pagesInfo->currentIndex() == 0
                             ? static_cast<QWidget *>(Form->findChild<QWidget *>(QStringLiteral("cbArea")))
                             : ShownPage(*Form)->findChild<TStringGrid *>();
        // The reading's progress window took the activation for a while.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        Focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Key, Qt::ControlModifier);
        QCOMPARE(Form->pagesInfo->currentIndex(), Reached);
        QVERIFY(!ShownPage(*Form)->NeedsRead);
    }
}

void TestKeyboard::aTabSwitchKeepsAFieldOutOfBounds_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("reached"); // the tab the way leads to from the first
    for (const char *Typed : {"300", "7"}) {
        const QString Field = QString::fromLatin1(Typed);
        QTest::addRow("click, %s", Typed) << QStringLiteral("click") << Field << 1;
        QTest::addRow("Ctrl+Tab, %s", Typed) << QStringLiteral("Ctrl+Tab") << Field << 1;
        QTest::addRow("Ctrl+Shift+Tab, %s", Typed) << QStringLiteral("Ctrl+Shift+Tab") << Field << 2;
        // Shift+Tab as a keyboard sends it.
        QTest::addRow("Ctrl+Shift+Backtab, %s", Typed) << QStringLiteral("Ctrl+Shift+Backtab") << Field << 2;
        QTest::addRow("Ctrl+PgDown, %s", Typed) << QStringLiteral("Ctrl+PgDown") << Field << 1;
        QTest::addRow("Ctrl+PgUp, %s", Typed) << QStringLiteral("Ctrl+PgUp") << Field << 2;
        QTest::addRow("wheel, %s", Typed) << QStringLiteral("wheel") << Field << 1;
    }
}

void TestKeyboard::aTabSwitchKeepsAFieldOutOfBounds()
{
    QFETCH(QString, way);
    QFETCH(QString, typed);
    QFETCH(int, reached);
    const auto Form = OpenMainForm(DriverOf(*m_device), 0);
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    auto *Field = Form->findChild<TQalIntNumberEdit *>(QStringLiteral("lveLSpacing"));
    Field->setFocus(Qt::TabFocusReason);
    Field->selectAll();
    QTest::keyClicks(Field, typed);
    QCOMPARE(Field->text(), typed);
    const bool OutOfBounds = typed.toInt() > Field->MaxValue();

    QString Message;
    if (OutOfBounds) {
        WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&Message](QWidget *Box) {
            Message = ShownMessage(Box);
            CloseMessage(Box);
        });
    }
    QTabBar *Strip = TabStrip(*Form);
    if (way == QLatin1String("click")) {
        QTest::mouseClick(Strip, Qt::LeftButton, {}, Strip->tabRect(reached).center());
    } else if (way == QLatin1String("wheel")) {
        const QPointF At = QRectF(Strip->tabRect(0)).center();
        QWheelEvent Wheel(At, Strip->mapToGlobal(At), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Strip, &Wheel);
    } else {
        const QKeySequence Keys(way);
        QTest::keyClick(Field, Keys[0].key(), Keys[0].keyboardModifiers());
    }
    if (OutOfBounds) {
        // Told as Tab tells it; the field keeps the focus and the tab stays.
        QTRY_COMPARE_WITH_TIMEOUT(Message, QStringLiteral("Введено некорректное число!"), 10000);
        QCOMPARE(Form->pagesInfo->currentIndex(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(Field), 10000);
        QCOMPARE(Field->text(), typed);
    } else {
        QCOMPARE(Form->pagesInfo->currentIndex(), reached);
    }
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
