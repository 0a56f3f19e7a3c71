/*
 * Checks how the page with the common settings turns device values into controls and back, using
 * the real dialog on an emulated device. A test sets values, faults or a model, opens the dialog,
 * which reads the page, then marks or edits it and compares the recorded trace with the expected
 * order of writes. Reading takes 17 settings: the password caption, then 16 values. Writing sends
 * the values in the same order with the link speed last, and the password ahead of them only once
 * it has been edited. The pause after a speed change is replaced by a recorder, so tests can check
 * it without waiting.
 */
#include "FpEmulator.h"
#include "TestSupport.h"
#include "components/QalNumberEdit.h"
#include "driver/DriverResults.h"
#include "pages/Wizard_CommonSP.h"
#include "platform/CheckBox.h"
#include "platform/Edit.h"
#include "platform/Exception.h"
#include "platform/Gauge.h"
#include "platform/Panel.h"
#include "components/QalProgressForm.h"
#include "wizard/QalRegistry.h"
#include "models/Wizard_Models_FR106.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// The model's dialog with its pages, shown on the "Основные" tab and read.
struct Dialog
{
    // Owns the dialog, and with it the page the pointer below refers to.
    std::unique_ptr<TfrmWizardPilotfr> form;
    TfrmWizard_CommonSP *page = nullptr;
};

// The page is read before this returns, so the model, values and read faults must be set on the
// device beforehand.
Dialog OpenDialog(FpEmulator &device)
{
    Dialog d;
    d.form = OpenMainForm(DriverOf(device), 0);
    d.page = d.form->findChild<TfrmWizard_CommonSP *>();
    return d;
}

// The value the last write sent for a value purpose, or an empty text.
QString WrittenValue(const FpEmulator &device, int purpose)
{
    // Looks for the entry that selects the purpose and takes what follows "=" in the entry after
    // it. A later match replaces an earlier one, so the result is the last transfer even if the
    // trace was not cleared. Stopping one short of the end keeps i + 1 within the list.
    const QStringList transfers = Transfers(device);
    QString value;
    for (int i = 0; i + 1 < transfers.size(); ++i) {
        if (transfers[i] == QStringLiteral("ValuePurpose=%1").arg(purpose))
            value = transfers[i + 1].section(QLatin1Char('='), 1);
    }
    return value;
}

// The sixteen values in the order they are sent, which matters because whole lists are compared.
// V34, the speed, comes last, so the other settings go out before the link changes.
const char *const AllValueWrites = "V198 V52 V46 V55 V213 V214 V51 V8 V196 V60 V0 V45 V73 V207 V253 V34";

} // namespace

class TestCommonPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void changingTheSpeedAndPressingOk();
    void layoutAndTabOrder();
    void modelRules_data();
    void modelRules();
    void readAndWriteMapping_data();
    void readAndWriteMapping();
    void extendedReportIsNormalised_data();
    void extendedReportIsNormalised();
    void passwordIsWrittenOnceEdited();
    void unsupportedSettingsAreDisabled();
    void failuresStopAtTheSetting();

private:
    std::unique_ptr<FpEmulator> m_device;
    // Lengths in milliseconds of the pauses the page asked for since init.
    QList<int> m_pauses;
};

void TestCommonPage::init()
{
    TQalRegistry registry;
    QFile::remove(registry.fileName());
    m_device = std::make_unique<FpEmulator>();
    m_pauses.clear();
    // Installed anew before each test, because changingTheSpeedAndPressingOk puts in a function
    // that refers to its own local variables, and that one must not be called after the test has
    // returned.
    SpeedChangePauseFunction() = [this](int ms) { m_pauses << ms; };
}

void TestCommonPage::cleanup()
{
    // Runs after the test function has returned, when a dialog held in its local variables is
    // already gone, so the emulator outlives it.
    m_device.reset();
}

void TestCommonPage::changingTheSpeedAndPressingOk()
{
    {
        TQalRegistry registry;
        // Stores tab 0 as the active one, so that the dialog opens on this page and reads it.
        registry.WriteInteger(QStringLiteral("pagesInfo_ActivePage"), 0);
    }
    QStringList readsAtShow;
    int readSteps = -1;
    bool applyAfterEdit = false;
    // Has to be set up before WizardShow, which returns only when the dialog is closed. The
    // handler works in the open dialog and ends it with OK.
    WhenModalNamed(QStringLiteral("frmWizardPilotfr"), [&](QWidget *dialog) {
        auto *form = static_cast<TfrmWizardPilotfr *>(dialog);
        auto *page = form->findChild<TfrmWizard_CommonSP *>();
        // Saved now because the trace is cleared below, before the write.
        readsAtShow = ReadPurposes(*m_device);
        readSteps = page->SettingsCount();
        QCOMPARE(page->cbSpeed->currentText(), QStringLiteral("9600 бод"));
        m_device->clearTrace();
        page->cbSpeed->setCurrentIndex(page->cbSpeed->findText(QStringLiteral("115200 бод")));
        applyAfterEdit = form->btnApply->isEnabled();
        form->btnOK->click();
    });
    // Stays -1 if the pause never comes or finds no visible progress window, which fails the
    // comparisons at the end.
    int progressAtPause = -1;
    int progressMax = -1;
    // Replaces the recorder from init with one that also looks at the state during the pause: the
    // progress window is still open, and the mode has not been reset yet.
    SpeedChangePauseFunction() = [&](int ms) {
        m_pauses << ms;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *progress = qobject_cast<TQalProgressForm *>(window); progress && progress->isVisible()) {
                progressAtPause = progress->Gauge->Progress();
                progressMax = progress->Gauge->MaxValue();
            }
        }
        QVERIFY(!Transfers(*m_device).contains(QStringLiteral("ResetMode")));
    };

    const QFont font = QApplication::font();
    const QVariant driver = DriverOf(*m_device);
    WizardShow(false, &font, &driver);

    // The password caption is read first, then the values in the order in which they are written.
    QCOMPARE(readsAtShow, Words("C121 V198 V52 V46 V55 V213 V214 V51 V8 V196 V60 V0 V45 V73 V207 V253 V34"));
    QCOMPARE(readSteps, 17);
    QVERIFY(applyAfterEdit);
    // The password is missing here because nobody edited it.
    QCOMPARE(WrittenPurposes(*m_device), Words(AllValueWrites));
    // The list entry for 115200 carries device code 8, and the code is what is sent.
    QCOMPARE(WrittenValue(*m_device, 34), QStringLiteral("8"));
    QCOMPARE(m_pauses, QList<int>{500});
    // The progress is already full at the pause. It counts 17 steps although only 16 settings were
    // written, so the skipped password takes a step too.
    QCOMPARE(progressAtPause, 17);
    QCOMPARE(progressMax, 17);
    const QStringList transfers = Transfers(*m_device);
    // These transfers close the write and come after the pause, as the check inside the pause
    // function shows.
    QCOMPARE(transfers.mid(transfers.size() - 4), Words("ResetMode Mode=4 SetMode CaptionTable=0"));
    QCOMPARE(m_device->value(34), 8.0);
    QCOMPARE(TQalRegistry().ReadIntegerDef(QStringLiteral("pagesInfo_ActivePage"), -1), 0);
}

void TestCommonPage::layoutAndTabOrder()
{
    Dialog d = OpenDialog(*m_device);
    QCOMPARE(d.page->height(), 351); // top-aligned: as wide as its host
    QCOMPARE(d.page->edtAccessPassword->echoMode(), QLineEdit::Password);
    QVERIFY(d.page->chkCompactPrint->CaptionLeft());
    QCOMPARE(d.page->lveLSpacing->parentWidget(), static_cast<QWidget *>(d.page->Panel1));
    QCOMPARE(d.page->cbSpeed->count(), 9);
    QCOMPARE(d.page->cbSpeed->itemText(5), QStringLiteral("19200 бод"));
    // Each item carries its device code as data, and the code differs from the position: item 5 is
    // 19200 with code 9. Reordering the list is harmless only if the codes move along.
    QCOMPARE(d.page->cbSpeed->itemData(5).toInt(), 9);
    QCOMPARE(d.page->cbArea->count(), 4);
    // The page's own order: the lists first, the password in the middle.
    const auto nextTabStop = [](QWidget *w) {
        // Moves at least one step, then passes over widgets that Tab does not stop at, such as
        // labels.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    QCOMPARE(nextTabStop(d.page->cbArea), static_cast<QWidget *>(d.page->cbSpeed));
    QCOMPARE(nextTabStop(d.page->chkExtendedReport), static_cast<QWidget *>(d.page->edtAccessPassword));
    QCOMPARE(nextTabStop(d.page->edtAccessPassword), static_cast<QWidget *>(d.page->chkCompactPrint));
}

void TestCommonPage::modelRules_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("passwordLimit"); // 0: none
    QTest::addColumn<bool>("cutOffersNo");
    // The only model here whose cutter list lacks "Нет", which leaves it two items instead of
    // three.
    QTest::newRow("106") << 106 << 0 << false;
    QTest::newRow("101") << 101 << 8 << true;
    QTest::newRow("104") << 104 << 4 << true;
    QTest::newRow("105") << 105 << 4 << true;
    QTest::newRow("108") << 108 << 4 << true;
    QTest::newRow("102") << 102 << 0 << true;
}

void TestCommonPage::modelRules()
{
    QFETCH(int, model);
    QFETCH(int, passwordLimit);
    QFETCH(bool, cutOffersNo);
    // Must come before the dialog opens, because the password limit and the cutter list are
    // expected to match the model right after opening.
    m_device->setModel(model);
    Dialog d = OpenDialog(*m_device);
    QCOMPARE(d.page->edtAccessPassword->MaxLength(), passwordLimit);
    // The extra item moves the others down by one, so the position in this list does not tell the
    // cutter code.
    QCOMPARE(d.page->cbCut->count(), cutOffersNo ? 3 : 2);
    QCOMPARE(d.page->cbCut->itemText(0), cutOffersNo ? QStringLiteral("Нет") : QStringLiteral("Полностью"));
    // Reading the password never limits the edit.
    QCOMPARE(d.page->edtAccessPassword->text(), m_device->caption(121));
}

void TestCommonPage::readAndWriteMapping_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<double>("deviceValue");
    QTest::addColumn<QString>("shown");   // list text, "on"/"off", or the number edit's text
    QTest::addColumn<QString>("written"); // empty: not written at all
    QTest::newRow("speed 9 is 19200") << 34 << 9.0 << QStringLiteral("19200 бод") << QStringLiteral("9");
    QTest::newRow("speed 8 is 115200") << 34 << 8.0 << QStringLiteral("115200 бод") << QStringLiteral("8");
    // A code the list does not know shows no item and stays in the device as it is: the first
    // item would switch the link to 1200 baud, the area to trade, the cutter to full cuts.
    QTest::newRow("speed 0 has no item") << 34 << 0.0 << QString() << QString();
    QTest::newRow("speed 13 has no item") << 34 << 13.0 << QString() << QString();
    QTest::newRow("area 3 has no item") << 8 << 3.0 << QString() << QString();
    QTest::newRow("area 4") << 8 << 4.0 << QStringLiteral("Для нефтеторговли") << QStringLiteral("4");
    QTest::newRow("print method 1") << 198 << 1.0 << QStringLiteral("После закрытия") << QStringLiteral("1");
    QTest::newRow("print method 2") << 198 << 2.0 << QString() << QString();
    // Code 0 has no item because the list of this model starts with "Полностью".
    QTest::newRow("cut 0 on model 106") << 51 << 0.0 << QString() << QString();
    QTest::newRow("cut 2") << 51 << 2.0 << QStringLiteral("Не полностью") << QStringLiteral("2");
    // A negative value does not tick the box, and the write then replaces it with 0.
    QTest::newRow("check -1") << 52 << -1.0 << QStringLiteral("off") << QStringLiteral("0");
    QTest::newRow("check 1") << 253 << 1.0 << QStringLiteral("on") << QStringLiteral("1");
    // A half goes to the even neighbour, so 0.5 becomes 0 and leaves the box clear. Rounding
    // halves up would tick it.
    QTest::newRow("check 0.5 rounds to 0") << 46 << 0.5 << QStringLiteral("off") << QStringLiteral("0");
    QTest::newRow("check 1.5 rounds to 2") << 46 << 1.5 << QStringLiteral("on") << QStringLiteral("1");
    // Values above the range are cut to its upper end, and the write sends the cut value: 300
    // becomes 255.
    QTest::newRow("line spacing 300") << 60 << 300.0 << QStringLiteral("255") << QStringLiteral("255");
    QTest::newRow("line spacing 7") << 60 << 7.0 << QStringLiteral("7") << QStringLiteral("7");
    // The lower end of this range is 1, so 0 is raised to it.
    QTest::newRow("register number 0") << 0 << 0.0 << QStringLiteral("1") << QStringLiteral("1");
    QTest::newRow("register number 42") << 0 << 42.0 << QStringLiteral("42") << QStringLiteral("42");
}

void TestCommonPage::readAndWriteMapping()
{
    QFETCH(int, purpose);
    QFETCH(double, deviceValue);
    QFETCH(QString, shown);
    QFETCH(QString, written);
    m_device->setDeviceValue(purpose, deviceValue);
    Dialog d = OpenDialog(*m_device);
    QVERIFY(!d.page->NeedsRead);
    // Holds for adjusted values too: 300 shown as 255 does not mark the page. Only the extended
    // report setting does that, as tested further down.
    QVERIFY(!d.page->Modified);

    // Each purpose used in the data rows needs an entry here. For an unknown one value() returns
    // null, and the last branch below would dereference it.
    const QMap<int, QWidget *> controls = {
        {34, d.page->cbSpeed}, {8, d.page->cbArea}, {198, d.page->cbPrintMethod}, {51, d.page->cbCut},
        {52, d.page->chkCompactPrint}, {253, d.page->chkSoftDocNum}, {46, d.page->chkOpenDrawer},
        {60, d.page->lveLSpacing}, {0, d.page->lveECRNumber},
    };
    QWidget *control = controls.value(purpose);
    if (auto *list = qobject_cast<QComboBox *>(control)) {
        QCOMPARE(list->currentText(), shown);
        // An empty expected text stands for no selection at all, not for an item with empty text.
        QCOMPARE(list->currentIndex() < 0, shown.isEmpty());
    } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        QCOMPARE(box->isChecked() ? QStringLiteral("on") : QStringLiteral("off"), shown);
    } else {
        QCOMPARE(qobject_cast<QLineEdit *>(control)->text(), shown);
    }

    d.form->PageModified(d.page);
    m_device->clearTrace();
    // An empty result means the write went through; otherwise it is the error message.
    QCOMPARE(WritePages(*d.form), QString());
    QStringList writes = Words(AllValueWrites); // every value, no password
    // A list without a selection is left out of the write, while the other settings still go out
    // in their usual order.
    if (written.isEmpty())
        writes.removeAll(QStringLiteral("V%1").arg(purpose));
    QCOMPARE(WrittenPurposes(*m_device), writes);
    QCOMPARE(WrittenValue(*m_device, purpose), written);
    // The pause lets the device switch its link, and is owed only after a speed was written.
    QCOMPARE(m_pauses, writes.contains(QStringLiteral("V34")) ? QList<int>{500} : QList<int>{});
    if (written.isEmpty())
        QCOMPARE(m_device->value(purpose), deviceValue);
}

void TestCommonPage::extendedReportIsNormalised_data()
{
    QTest::addColumn<double>("deviceValue");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("written");
    // In these rows the tick follows the lowest bit: 3 is binary 11 and ticks the box, 2 is binary
    // 10 and does not. Values other than 0 and 1 also mark the page as modified.
    QTest::newRow("3") << 3.0 << true << true << QStringLiteral("1");
    QTest::newRow("2") << 2.0 << false << true << QStringLiteral("0");
    QTest::newRow("1") << 1.0 << true << false << QStringLiteral("1");
    QTest::newRow("0") << 0.0 << false << false << QStringLiteral("0");
}

void TestCommonPage::extendedReportIsNormalised()
{
    QFETCH(double, deviceValue);
    QFETCH(bool, ticked);
    QFETCH(bool, modified);
    QFETCH(QString, written);
    m_device->setDeviceValue(207, deviceValue);
    Dialog d = OpenDialog(*m_device);
    QCOMPARE(d.page->chkExtendedReport->isChecked(), ticked);
    // For 2 and 3 the read itself marks the page, so Apply is enabled without any edit and can
    // bring the device to 0 or 1.
    QCOMPARE(d.page->Modified, modified);
    QCOMPARE(d.form->btnApply->isEnabled(), modified);
    // Needed for the rows with 0 and 1, which leave the page unmodified and would otherwise not be
    // written.
    d.form->PageModified(d.page);
    QCOMPARE(WritePages(*d.form), QString());
    QCOMPARE(WrittenValue(*m_device, 207), written);
}

void TestCommonPage::passwordIsWrittenOnceEdited()
{
    Dialog d = OpenDialog(*m_device);
    QVERIFY(QTest::qWaitForWindowActive(d.form.get()));
    // The edit's tag records whether the password was edited: 0 after the read, 1 once something
    // is typed. The write looks at it to decide about C121.
    QCOMPARE(d.page->edtAccessPassword->Tag(), 0);

    // A check box alone: every value, no password.
    QTest::mouseClick(d.page->chkOpenDrawer, Qt::LeftButton);
    QVERIFY(d.page->Modified);
    m_device->clearTrace();
    QCOMPARE(WritePages(*d.form), QString());
    QCOMPARE(WrittenPurposes(*m_device), Words(AllValueWrites));

    d.page->edtAccessPassword->setFocus();
    d.page->edtAccessPassword->selectAll();
    TypeText(d.page->edtAccessPassword, QStringLiteral("4711"));
    QCOMPARE(d.page->edtAccessPassword->Tag(), 1);
    // Four equal characters are shown for "4711", and the next check makes sure they are not
    // simply a digit of it.
    QCOMPARE(d.page->edtAccessPassword->displayText(), QString(4, d.page->edtAccessPassword->displayText().at(0)));
    QVERIFY(!d.page->edtAccessPassword->displayText().contains(QLatin1Char('4')));
    m_device->clearTrace();
    QCOMPARE(WritePages(*d.form), QString());
    // The password goes out ahead of the values.
    QCOMPARE(WrittenPurposes(*m_device).first(), QStringLiteral("C121"));
    QCOMPARE(m_device->caption(121), QStringLiteral("4711"));

    // Once edited, every later write sends it again, also after a read.
    d.form->InvalidatePages(true);
    QCOMPARE(d.page->edtAccessPassword->Tag(), 1);
    QTest::mouseClick(d.page->chkOpenDrawer, Qt::LeftButton);
    m_device->clearTrace();
    QCOMPARE(WritePages(*d.form), QString());
    // The sixteen values and the password, although this time only the check box was clicked.
    QCOMPARE(WrittenPurposes(*m_device).size(), 17);
}

void TestCommonPage::unsupportedSettingsAreDisabled()
{
    // Four different codes that must all be taken as an unsupported setting. They hit reads only,
    // and one of them the password caption, so values and captions are both covered.
    m_device->injectValueFault(60, -12, FpEmulator::Access::Read);
    m_device->injectValueFault(52, -3840, FpEmulator::Access::Read);
    m_device->injectValueFault(34, -3837, FpEmulator::Access::Read);
    m_device->injectCaptionFault(121, -3841, FpEmulator::Access::Read);
    Dialog d = OpenDialog(*m_device);
    QVERIFY(!d.page->NeedsRead);
    QVERIFY(!d.page->lblLSpacing->isEnabled());
    QVERIFY(!d.page->lveLSpacing->isEnabled());
    // The controls that could not be read show a neutral state: 0 in the number edit, no item in
    // the list, an empty password.
    QCOMPARE(d.page->lveLSpacing->text(), QStringLiteral("0"));
    QVERIFY(!d.page->chkCompactPrint->isEnabled());
    QVERIFY(!d.page->lblSpeed->isEnabled());
    QCOMPARE(d.page->cbSpeed->currentIndex(), -1);
    QVERIFY(!d.page->edtAccessPassword->isEnabled());
    QVERIFY(d.page->edtAccessPassword->text().isEmpty());
    // A neighbouring setting that was read stays usable.
    QVERIFY(d.page->chkOpenDrawer->isEnabled());
    // A later read leaves them disabled.
    m_device->clearFaults();
    d.form->InvalidatePages(true);
    // The fault is gone and the value can be read again, but the control is not enabled a second
    // time in the same dialog.
    QVERIFY(!d.page->lveLSpacing->isEnabled());
}

void TestCommonPage::failuresStopAtTheSetting()
{
    // A wrong-format answer for the password is an error, not an unsupported setting.
    m_device->injectCaptionFault(121, -3905, FpEmulator::Access::Read);
    // Opens on another tab, so this page is still unread and its first read happens under control
    // when the tab is changed below.
    const auto form = OpenMainForm(DriverOf(*m_device), 2);
    auto *page = form->findChild<TfrmWizard_CommonSP *>();
    QString shown;
    // Prepared before the tab change, because the message box has to be closed from within for the
    // test to go on.
    WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&shown](QWidget *box) {
        shown = ShownMessage(box);
        CloseMessage(box);
    });
    m_device->clearTrace();
    form->pagesInfo->setCurrentWidget(form->TSCommon);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    QCOMPARE(shown, FpEmulator::describe(-3905));
    // The failed read stays due, and it ended at the first setting: no value was requested after
    // C121.
    QVERIFY(page->NeedsRead);
    QCOMPARE(ReadPurposes(*m_device), Words("C121"));

    // A write stops at the failing setting; the page stays modified and nothing is paused.
    m_device->clearFaults();
    // With the fault cleared, this reads the page again and lifts the unread state.
    form->InvalidatePages(true);
    QVERIFY(!page->NeedsRead);
    m_device->injectValueFault(8, -3838, FpEmulator::Access::Write);
    form->PageModified(page);
    m_device->clearTrace();
    QCOMPARE(WritePages(*form), FpEmulator::describe(-3838));
    // The refused setting is the eighth and last in the trace. The speed comes later in the order
    // and was not reached, hence no pause.
    QCOMPARE(WrittenPurposes(*m_device), Words("V198 V52 V46 V55 V213 V214 V51 V8"));
    QVERIFY(page->Modified);
    QVERIFY(m_pauses.isEmpty());
}

// Supplies main with the application object the widgets rely on.
QTEST_MAIN(TestCommonPage)
#include "tst_commonpage.moc"
