/*
 * Drives the payments page against an emulated device and checks three things: what the grid and
 * lists show, which transfers the device logs, and what it holds afterwards. A test gets a fresh
 * emulator, and OpenDialog() has the page read it before returning, so values and faults meant for
 * the read are set before that call and faults meant for the write after it. The test then edits,
 * through TypeName() for the names, and writes through WritePages() or the Apply button. The trace
 * is cleared between reading and writing, so that the transfers checked belong to one of them.
 */
#include "FpEmulator.h"
#include "TestSupport.h"
#include "pages/Wizard_PaymentsProp.h"
#include "platform/Exception.h"
#include "platform/StringGrid.h"
#include "wizard/QalRegistry.h"
#include "models/Wizard_Models_FR106.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// Shown in a cell where the device's name has a tab. Writing turns it back into a tab, so the two
// are compared through this constant.
const QString Mark = QStringLiteral("\u00BB");

// The model's dialog with its pages, shown on the "Оплата" tab and read.
struct Dialog
{
    // The form is held here, while page and grid are plain pointers into it and good only as long
    // as it lives. Returning a Dialog by value moves this pointer and not the form, so they stay
    // valid.
    std::unique_ptr<TfrmWizardPilotfr> form;
    TfrmWizard_PaymentsProp *page = nullptr;
    TStringGrid *grid = nullptr;
};

// The device is used by reference through its driver and must outlive the Dialog. On return the
// page has been read: the tests check NeedsRead and the cells at once, without waiting.
Dialog OpenDialog(FpEmulator &device, bool tabMarkKey = true)
{
    Dialog d;
    d.form = std::make_unique<TfrmWizardPilotfr>();
    d.form->Prepare(false, QApplication::font(), DriverOf(device));
    if (tabMarkKey) {
        d.form->CreatePages();
        d.page = d.form->findChild<TfrmWizard_PaymentsProp *>();
    } else {
        // Made directly on its tab instead of through CreatePages(), because the last argument,
        // false, is what turns the Alt+D key off.
        d.page = TCustomWizardForm::CreateEmbedded<TfrmWizard_PaymentsProp>(d.form->TSRasresh,
                                                                           TAlign::Client, false);
    }
    d.grid = d.page->SGPayments;
    d.form->pagesInfo->setCurrentWidget(d.form->TSRasresh);
    d.form->show();
    // This only asks for activation. Tests that send keys to the grid itself first wait with
    // qWaitForWindowActive().
    d.form->activateWindow();
    return d;
}

// Types Text over the name in Row, as the operator does: open the editor, select all, type.
void TypeName(TStringGrid *grid, int row, const QString &text)
{
    grid->setFocus();
    // The column comes first. Column 1 holds the names and row 0 the headings, so the row equals
    // the payment method's number, 1 to 9.
    grid->SetCurrentCell(1, row);
    grid->SetEditorMode(true);
    QLineEdit *editor = grid->InplaceEditor();
    // A failure here leaves only this helper: the calling test goes on, already marked as failed.
    QVERIFY(editor);
    editor->selectAll();
    // Typing an empty string would send no key and leave the selected name in place, so Delete
    // clears it.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        TypeText(editor, text);
    grid->SetEditorMode(false);
}

} // namespace

// QtTest runs the private slots in the order declared and calls init() before each test and each
// of its data rows. A slot ending in _data supplies the rows of the test it is named after.
class TestPaymentsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readFillsGridAndLists();
    void readUsesTheOrderOfTheTable();
    void writeSendsChangedNamesAndEverythingElse();
    void restoredNameIsNotWritten();
    void readOnlyNameStopsTheWrite_data();
    void readOnlyNameStopsTheWrite();
    void readOnlyMessageThroughTheApplyButton();
    void listValuesOutsideTheItems_data();
    void listValuesOutsideTheItems();
    void unsupportedNames_data();
    void unsupportedNames();
    void nameAfterAnUnsupportedOneIsEdited();
    void readErrorStopsTheRead();
    void tabsAndMarksRoundTrip();
    void altDTypesTheMark_data();
    void altDTypesTheMark();
    void typingStopsAtTheCaptionLength();
    void gridScrollsSidewaysOnlyWhenItsColumnsDoNotFit();

private:
    // Replaced in init(), when the Dialog of the previous test, a local of that test, is already
    // gone. No form is left holding a driver to a destroyed device.
    std::unique_ptr<FpEmulator> m_device;
};

void TestPaymentsPage::init()
{
    TQalRegistry registry;
    // Settings kept by an earlier test or run must not reach the next form. The result is not
    // checked, since having no file to remove is fine.
    QFile::remove(registry.fileName());
    m_device = std::make_unique<FpEmulator>();
}

void TestPaymentsPage::readFillsGridAndLists()
{
    Dialog d = OpenDialog(*m_device);
    QVERIFY(!d.page->NeedsRead);
    // The heading row and nine names.
    QCOMPARE(d.grid->RowCount(), 10);
    QCOMPARE(d.grid->Cell(0, 0), QStringLiteral("Сп. расчета в драйвере"));
    QCOMPARE(d.grid->Cell(1, 0), QStringLiteral("Наименование"));
    QCOMPARE(d.page->Binding().LineLength(d.grid), 18);
    const QStringList names = {
        QStringLiteral("НАЛИЧНЫМИ"), QStringLiteral("КАРТОЙ"), QStringLiteral("КРЕДИТОМ"),
        QStringLiteral("ТАРОЙ"), QStringLiteral("БОНУСЫ") + Mark + QStringLiteral("МАГАЗИНА"),
        QStringLiteral("СЕРТИФИКАТОМ"), QStringLiteral("ВЗАИМОЗАЧЕТОМ"), QStringLiteral("ЭЛ. ДЕНЬГАМИ"),
        QStringLiteral("ВАУЧЕРОМ"),
    };
    for (int row = 1; row <= 9; ++row) {
        QCOMPARE(d.grid->Cell(0, row), QString::number(row));
        QCOMPARE(d.grid->Cell(1, row), names[row - 1]);
    }
    // FReadNames is indexed by grid row, from 1, while the local list starts at 0: row 4 is
    // names[3], "ТАРОЙ".
    QCOMPARE(d.page->FReadNames[4], names[3]);
    // Usage lists by position, the attribute by its number.
    QCOMPARE(d.page->cbPayment2->currentIndex(), 2);
    QCOMPARE(d.page->cbPayment3->currentIndex(), 1);
    QCOMPARE(d.page->cbPayment4->currentIndex(), 0);
    QCOMPARE(d.page->cbPaymentMode->currentText(), QStringLiteral("4 - ПОЛНЫЙ РАСЧЕТ"));
    QCOMPARE(d.page->cbPaymentMode->count(), 7);
    QCOMPARE(d.page->cbPayment4->itemText(2), QStringLiteral("Контроль отключать можно"));
    // Reading is not editing.
    QVERIFY(!d.page->Modified);
    QVERIFY(!d.form->btnApply->isEnabled());
}

void TestPaymentsPage::readUsesTheOrderOfTheTable()
{
    Dialog d = OpenDialog(*m_device);
    // V is a value and C a caption, followed by the purpose number. The names lie in two runs: 66
    // to 68 are rows 1 to 3, and 223 to 228 are rows 4 to 9.
    QCOMPARE(ReadPurposes(*m_device),
             Words("V2 V3 V41 C66 C67 C68 C223 C224 C225 C226 C227 C228 V322"));
    // Three usage lists, nine names and the attribute.
    QCOMPARE(d.page->SettingsCount(), 13);
}

void TestPaymentsPage::writeSendsChangedNamesAndEverythingElse()
{
    Dialog d = OpenDialog(*m_device);
    TypeName(d.grid, 3, QStringLiteral("ПО QR"));
    QVERIFY(d.page->Modified);
    QVERIFY(d.form->btnApply->isEnabled());
    d.page->cbPayment3->setCurrentIndex(2);
    m_device->clearTrace();

    QCOMPARE(WritePages(*d.form), QString());
    // Names 1 to 4 are sent only when they differ from what was read, so of 66, 67, 68 and 223
    // only the edited 68 appears. Names 5 to 9 (224 to 228), the lists and the attribute are sent
    // whether changed or not.
    QCOMPARE(WrittenPurposes(*m_device),
             Words("V2 V3 V41 C68 C224 C225 C226 C227 C228 V322"));
    const QStringList transfers = Transfers(*m_device);
    QVERIFY(transfers.contains(QStringLiteral("Caption=ПО QR")));
    QCOMPARE(m_device->caption(68), QStringLiteral("ПО QR"));
    QCOMPARE(m_device->value(3), 2.0);
    QCOMPARE(m_device->value(322), 4.0);
    QVERIFY(!d.page->Modified);
    // The last read still decides: the written name is sent again by the next write.
    QCOMPARE(d.page->FReadNames[3], QStringLiteral("КРЕДИТОМ"));
    // The write has cleared Modified, so the page is marked again by hand, with no new edit,
    // before the second write.
    d.form->PageModified(d.page);
    m_device->clearTrace();
    QCOMPARE(WritePages(*d.form), QString());
    // The cell still says "ПО QR" and FReadNames[3] still "КРЕДИТОМ", so the name counts as
    // changed once more.
    QVERIFY(WrittenPurposes(*m_device).contains(QStringLiteral("C68")));
}

void TestPaymentsPage::restoredNameIsNotWritten()
{
    Dialog d = OpenDialog(*m_device);
    TypeName(d.grid, 2, QStringLiteral("КАРТОЙ!"));
    TypeName(d.grid, 2, QStringLiteral("КАРТОЙ"));
    // Modified records that an edit took place, not that the text differs, so putting the old name
    // back does not clear it.
    QVERIFY(d.page->Modified);
    m_device->clearTrace();
    QCOMPARE(WritePages(*d.form), QString());
    // C67 is missing because the cell equals FReadNames[2] again. The page itself is still
    // written.
    QCOMPARE(WrittenPurposes(*m_device),
             Words("V2 V3 V41 C224 C225 C226 C227 C228 V322"));
}

void TestPaymentsPage::readOnlyNameStopsTheWrite_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("purpose");
    QTest::addColumn<QString>("message");
    QTest::newRow("row 1") << 1 << 66 << QStringLiteral("Параметр \"Способ расчета 1\" доступен только для чтения.");
    QTest::newRow("row 4") << 4 << 223 << QStringLiteral("Параметр \"Способ расчета 4\" доступен только для чтения.");
}

void TestPaymentsPage::readOnlyNameStopsTheWrite()
{
    QFETCH(int, row);
    QFETCH(int, purpose);
    QFETCH(QString, message);
    Dialog d = OpenDialog(*m_device);
    // Set after the page was read, so that it is the write that meets it.
    m_device->setCaptionReadOnly(purpose, true);
    TypeName(d.grid, row, QStringLiteral("ЧЕК"));
    m_device->clearTrace();

    QCOMPARE(WritePages(*d.form), message);
    const QStringList written = WrittenPurposes(*m_device);
    // The refused name is itself in the trace, as its last entry. The usage lists go before the
    // names, so they have already been sent when the write stops; the later names and the
    // attribute have not.
    QCOMPARE(written.last(), QStringLiteral("C%1").arg(purpose));
    QVERIFY(!written.contains(QStringLiteral("C224")));
    QVERIFY(!written.contains(QStringLiteral("V322")));
    QVERIFY(!Transfers(*m_device).contains(QStringLiteral("ResetMode")));
    // The page stays marked as changed, so the edit is still pending after the refusal.
    QVERIFY(d.page->Modified);
}

void TestPaymentsPage::readOnlyMessageThroughTheApplyButton()
{
    Dialog d = OpenDialog(*m_device);
    m_device->setCaptionReadOnly(67, true);
    TypeName(d.grid, 2, QStringLiteral("ЧЕК"));
    QString shown;
    // Registered before the click, because a modal box holds up the code that opened it until it
    // is closed. The handler writes to shown by reference, so shown has to live until the wait
    // below is over.
    WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&shown](QWidget *box) {
        shown = ShownMessage(box);
        CloseMessage(box);
    });
    QTest::mouseClick(d.form->btnApply, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(shown, QStringLiteral("Параметр \"Способ расчета 2\" доступен только для чтения."),
                              10000);
    QVERIFY(d.form->isVisible());
    QVERIFY(d.form->btnApply->isEnabled());
}

void TestPaymentsPage::listValuesOutsideTheItems_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<double>("deviceValue");
    // 0 means that no fault is injected and the read succeeds.
    QTest::addColumn<int>("readCode");
    QTest::addColumn<QString>("written"); // empty: not written, the device keeps its code
    // A list that shows no item writes nothing: not -1, which no item carries, nor the first item.
    QTest::newRow("usage 1 read as 3") << 2 << 3.0 << 0 << QString();
    // Halves go to the even neighbour: 1.5 gives 2, while 0.5 in the next row gives 0, where
    // rounding up would give 1.
    QTest::newRow("usage 2 read as 1.5 rounds to 2") << 3 << 1.5 << 0 << QStringLiteral("2");
    QTest::newRow("usage 3 read as 0.5 rounds to 0") << 41 << 0.5 << 0 << QStringLiteral("0");
    // An unsupported usage list is disabled but still shows its first item, so 0 is written. The
    // unsupported attribute in the last row shows no item and is left out of the write.
    QTest::newRow("usage 3 not supported") << 41 << 2.0 << -12 << QStringLiteral("0");
    QTest::newRow("attribute read as 0") << 322 << 0.0 << 0 << QString();
    QTest::newRow("attribute read as 8") << 322 << 8.0 << 0 << QString();
    QTest::newRow("attribute not supported") << 322 << 3.0 << -3840 << QString();
}

void TestPaymentsPage::listValuesOutsideTheItems()
{
    QFETCH(int, purpose);
    QFETCH(double, deviceValue);
    QFETCH(int, readCode);
    QFETCH(QString, written);
    m_device->setDeviceValue(purpose, deviceValue);
    // The fault covers reading only, so the later write of the same purpose can still succeed.
    if (readCode != 0)
        m_device->injectValueFault(purpose, readCode, FpEmulator::Access::Read);
    Dialog d = OpenDialog(*m_device);
    QVERIFY(!d.page->NeedsRead);

    const QMap<int, QComboBox *> lists = {{2, d.page->cbPayment2}, {3, d.page->cbPayment3},
                                          {41, d.page->cbPayment4}, {322, d.page->cbPaymentMode}};
    const QMap<int, QLabel *> labels = {{2, d.page->Label2}, {3, d.page->Label94},
                                        {41, d.page->Label95}, {322, d.page->Label1}};
    QComboBox *list = lists.value(purpose);
    QCOMPARE(list->isEnabled(), readCode == 0);
    QCOMPARE(labels.value(purpose)->isEnabled(), readCode == 0);
    // A combo box with nothing selected has index -1; those are the very rows in which nothing may
    // be written.
    QCOMPARE(list->currentIndex() < 0, written.isEmpty());

    // Nothing was edited, so the page is marked by hand to have it written.
    d.form->PageModified(d.page);
    m_device->clearTrace();
    QCOMPARE(WritePages(*d.form), QString());
    const QStringList transfers = Transfers(*m_device);
    // The trace logs the purpose first and its value right after it, hence at + 1 below. indexOf()
    // gives -1 when the purpose was never selected.
    const int at = transfers.indexOf(QStringLiteral("ValuePurpose=%1").arg(purpose));
    if (written.isEmpty()) {
        QCOMPARE(at, -1);
        QCOMPARE(m_device->value(purpose), deviceValue);
    } else {
        QVERIFY(at >= 0);
        QCOMPARE(transfers.at(at + 1), QStringLiteral("Value=%1").arg(written));
    }
}

void TestPaymentsPage::unsupportedNames_data()
{
    QTest::addColumn<QList<int>>("unsupported");
    QTest::addColumn<int>("rowCount");
    // In these rows the grid is enabled exactly when the first name, 66, could be read: losing 67
    // or 223 to 228 leaves it enabled, losing 66 alone disables it.
    QTest::addColumn<bool>("enabled");
    // With no name read, one empty row remains under the headings.
    QTest::newRow("all") << QList<int>{66, 67, 68, 223, 224, 225, 226, 227, 228} << 2 << false;
    // The last name read is in row 3, which with the headings makes 4 rows.
    QTest::newRow("rows 4 to 9") << QList<int>{223, 224, 225, 226, 227, 228} << 4 << true;
    // A row for every name up to the last one read, each at its payment method's number.
    QTest::newRow("row 1") << QList<int>{66} << 10 << false;
    QTest::newRow("row 2") << QList<int>{67} << 10 << true;
}

void TestPaymentsPage::unsupportedNames()
{
    QFETCH(QList<int>, unsupported);
    QFETCH(int, rowCount);
    QFETCH(bool, enabled);
    for (int purpose : unsupported)
        m_device->injectCaptionFault(purpose, -3841, FpEmulator::Access::Read);
    Dialog d = OpenDialog(*m_device);
    QVERIFY(!d.page->NeedsRead);
    QCOMPARE(d.grid->RowCount(), rowCount);
    QCOMPARE(d.grid->isEnabled(), enabled);
    const int purposes[] = {66, 67, 68, 223, 224, 225, 226, 227, 228};
    // Goes on to row 9 even where the grid has only 2 or 4 rows: Cell() gives an empty string for
    // a row past the end.
    for (int row = 1; row <= 9; ++row) {
        if (unsupported.contains(purposes[row - 1]))
            QCOMPARE(d.grid->Cell(1, row), QString());
        else
            QVERIFY(!d.grid->Cell(1, row).isEmpty());
    }
    if (rowCount == 2)
        QCOMPARE(d.page->Binding().LineLength(d.grid), 0); // no length was ever reported: no limit
}

void TestPaymentsPage::nameAfterAnUnsupportedOneIsEdited()
{
    m_device->injectCaptionFault(225, -3841); // payment method 6, neither read nor written
    // An emulator left untouched, kept for the caption that purpose 225 has by default.
    const FpEmulator fresh;
    Dialog d = OpenDialog(*m_device);
    QCOMPARE(d.grid->RowCount(), 10);
    const int purposes[] = {66, 67, 68, 223, 224, 225, 226, 227, 228};
    for (int row = 1; row <= 9; ++row) {
        QCOMPARE(d.grid->Cell(0, row), QString::number(row));
        QCOMPARE(d.grid->Cell(1, row), row == 6 ? QString() : m_device->caption(purposes[row - 1]).replace(u'\t', Mark));
    }
    QVERIFY(QTest::qWaitForWindowActive(d.form.get()));

    // Row 6 takes no edit: the cursor passes it by, and a click on it does not reach it.
    d.grid->setFocus();
    d.grid->SetCurrentCell(1, 5);
    QTest::keyClick(d.grid, Qt::Key_Down);
    QCOMPARE(d.grid->Row(), 7);
    QTest::keyClick(d.grid, Qt::Key_Up);
    QCOMPARE(d.grid->Row(), 5);
    // The model does not count the heading row, so its row 5 is grid row 6, the one that takes no
    // edit.
    QTest::mouseDClick(d.grid->viewport(), Qt::LeftButton, {}, d.grid->visualRect(d.grid->model()->index(5, 1)).center());
    QCOMPARE(d.grid->Row(), 5);
    QVERIFY(!d.grid->EditorMode());
    QCOMPARE(d.grid->Cell(1, 6), QString());
    QVERIFY(!d.page->Modified);

    // The last name, typed and applied, reaches the device.
    TypeName(d.grid, 9, QStringLiteral("СБП"));
    QVERIFY(d.page->Modified);
    QTest::mouseClick(d.form->btnApply, Qt::LeftButton);
    QVERIFY(!d.page->Modified);
    QCOMPARE(m_device->caption(228), QStringLiteral("СБП"));
    // Names 5 to 9 are otherwise sent with every write; the unsupported one is passed over and
    // keeps its caption.
    QCOMPARE(m_device->caption(225), fresh.caption(225));
}

void TestPaymentsPage::readErrorStopsTheRead()
{
    m_device->injectCaptionFault(68, -3905, FpEmulator::Access::Read);
    // Opened without showing the payments tab, so that the read starts with the tab switch below,
    // when the message handler is already waiting.
    const auto form = OpenMainForm(DriverOf(*m_device), 2);
    auto *page = form->findChild<TfrmWizard_PaymentsProp *>();
    m_device->clearTrace();

    QString shown;
    WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&shown](QWidget *box) {
        shown = ShownMessage(box);
        CloseMessage(box);
    });
    form->pagesInfo->setCurrentWidget(form->TSRasresh);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    QCOMPARE(shown, FpEmulator::describe(-3905));
    // The page still counts as unread, although the names before the failing one are already in
    // the grid, as the cell of row 2 shows.
    QVERIFY(page->NeedsRead);
    QCOMPARE(ReadPurposes(*m_device).last(), QStringLiteral("C68"));
    QCOMPARE(page->SGPayments->Cell(1, 2), QStringLiteral("КАРТОЙ"));
    QVERIFY(!ProgressShown());
    QVERIFY(form->TSRasresh->isVisible());
}

void TestPaymentsPage::tabsAndMarksRoundTrip()
{
    // A mark the device itself holds comes back as a tab as well.
    m_device->setDeviceCaption(225, QStringLiteral("ЕДА") + Mark + QStringLiteral("ПИТЬЕ"));
    Dialog d = OpenDialog(*m_device);
    QCOMPARE(d.grid->Cell(1, 5), QStringLiteral("БОНУСЫ") + Mark + QStringLiteral("МАГАЗИНА"));
    TypeName(d.grid, 1, QStringLiteral("НАЛ") + Mark + QStringLiteral("РУБ"));
    QCOMPARE(WritePages(*d.form), QString());
    QCOMPARE(m_device->caption(66), QStringLiteral("НАЛ\tРУБ"));
    QCOMPARE(m_device->caption(224), QStringLiteral("БОНУСЫ\tМАГАЗИНА"));
    // Row 6 was not edited, but names 5 to 9 are sent with every write, and the mark in the cell
    // goes out as a tab.
    QCOMPARE(m_device->caption(225), QStringLiteral("ЕДА\tПИТЬЕ"));
}

void TestPaymentsPage::altDTypesTheMark_data()
{
    QTest::addColumn<bool>("tabMarkKey");
    QTest::addColumn<bool>("editorOpen");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("marked"); // the name after the key; empty: no mark typed
    const int alt = Qt::AltModifier;
    QTest::newRow("at the caret") << true << true << alt << QStringLiteral("КРЕ") + Mark + QStringLiteral("ДИТОМ");
    // With the editor closed the key opens it and replaces the whole name, as typing over a cell
    // does, so the mark alone is left.
    QTest::newRow("editor closed") << true << false << alt << Mark;
    QTest::newRow("with Shift") << true << true << int(alt | Qt::ShiftModifier) << QString();
    QTest::newRow("with Ctrl") << true << true << int(alt | Qt::ControlModifier) << QString();
    QTest::newRow("key off, editor open") << false << true << alt << QString();
    QTest::newRow("key off, editor closed") << false << false << alt << QString();
}

void TestPaymentsPage::altDTypesTheMark()
{
    QFETCH(bool, tabMarkKey);
    QFETCH(bool, editorOpen);
    QFETCH(int, modifiers);
    QFETCH(QString, marked);
    Dialog d = OpenDialog(*m_device, tabMarkKey);
    QVERIFY(QTest::qWaitForWindowActive(d.form.get()));
    d.grid->setFocus();
    d.grid->SetCurrentCell(1, 3);
    // The key goes to the widget that would have the focus: the grid while the editor is closed,
    // otherwise the editor.
    QWidget *target = d.grid;
    if (editorOpen) {
        d.grid->SetEditorMode(true);
        d.grid->SetEditorCaret(3);
        target = d.grid->InplaceEditor();
    }
    QTest::keyClick(target, Qt::Key_D, Qt::KeyboardModifiers(modifiers));
    if (marked.isEmpty()) {
        // Passed on to the grid or its editor, which do what they do with the key.
        QCoreApplication::processEvents();
        // Checks only that no mark appeared, since the grid or the editor may do something of its
        // own with the key.
        QVERIFY(!d.grid->Cell(1, 3).contains(Mark));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(d.grid->Cell(1, 3), marked, 10000);
    QVERIFY(d.grid->EditorMode());
    QVERIFY(d.page->Modified);
    QCOMPARE(WritePages(*d.form), QString());
    QCOMPARE(m_device->caption(68), QString(marked).replace(Mark, QStringLiteral("\t")));
}

void TestPaymentsPage::typingStopsAtTheCaptionLength()
{
    Dialog d = OpenDialog(*m_device);
    TypeName(d.grid, 6, QStringLiteral("ПОДАРОЧНЫЙ СЕРТИФИКАТ МАГАЗИНА"));
    // 30 characters are typed and the first 18 stay: "ПОДАРОЧНЫЙ СЕРТИФИ". The limit is the length
    // checked through LineLength() after a read.
    QCOMPARE(d.grid->Cell(1, 6), QStringLiteral("ПОДАРОЧНЫЙ СЕРТИФИКАТ МАГАЗИНА").left(18));
}

void TestPaymentsPage::gridScrollsSidewaysOnlyWhenItsColumnsDoNotFit()
{
    Dialog d = OpenDialog(*m_device);
    QVERIFY(QTest::qWaitForWindowExposed(d.form.get()));
    TStringGrid *grid = d.grid;
    const QScrollBar *bar = grid->horizontalScrollBar();
    const QFontMetrics metrics(grid->font());
    // Measures the names anew at each call, without the heading, so it follows the cells changed
    // below.
    const auto widestName = [grid, &metrics] {
        int widest = 0;
        for (int row = 1; row < grid->RowCount(); ++row)
            widest = qMax(widest, metrics.horizontalAdvance(grid->Cell(1, row)));
        return widest;
    };

    // The designed columns (180 and 311) are wider than the dialog's page: the names' column
    // takes what the numbers leave, which the names fit in.
    QCOMPARE(grid->ColWidth(0), 180);
    const int viewport = grid->viewport()->width();
    // The precondition for what follows: if both designed widths (491 together) fitted, the names'
    // column would have no need to shrink.
    QVERIFY2(180 + 311 > viewport, qPrintable(QString::number(viewport)));
    QCOMPARE(grid->ColWidth(0) + grid->ColWidth(1), viewport);
    QVERIFY(widestName() < grid->ColWidth(1));
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 10000);
    QCOMPARE(bar->maximum(), 0);

    // A longer name still fits; one the column cannot show whole widens it past the viewport.
    grid->SetCell(1, 3, QString(18, QLatin1Char('W')));
    QCOMPARE(grid->ColWidth(0) + grid->ColWidth(1), viewport);
    // Sixty wide letters exceed the column. It grows beyond what the number column leaves, and the
    // scroll bar appears.
    grid->SetCell(1, 3, QString(60, QLatin1Char('W')));
    QVERIFY(grid->ColWidth(1) > widestName());
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 10000);
    // The widening is not kept: with a short name back, the column returns to filling the rest of
    // the viewport.
    grid->SetCell(1, 3, QStringLiteral("КРЕДИТОМ"));
    QCOMPARE(grid->ColWidth(0) + grid->ColWidth(1), viewport);
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 10000);

    // A number column wider than the viewport leaves the names their width, beside it.
    grid->SetColWidth(0, viewport + 20);
    QVERIFY(grid->ColWidth(1) > widestName());
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 10000);
    grid->SetColWidth(0, 180);
    QCOMPARE(grid->ColWidth(0) + grid->ColWidth(1), viewport);
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 10000);

    // Where the designed columns fit, they keep their widths: a form widened, as a wide font
    // widens it, with its tabs.
    d.form->setFixedSize(d.form->width() + 200, d.form->height());
    // The tabs are given the new width explicitly, so that the grid inside them gets wider as
    // well.
    d.form->pagesInfo->resize(d.form->width(), d.form->pagesInfo->height());
    QTRY_VERIFY_WITH_TIMEOUT(grid->viewport()->width() >= 180 + 311, 10000);
    // The names' column stops at its designed 311 and does not stretch over the extra space.
    QCOMPARE(grid->ColWidth(1), 311);
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 10000);
}

// Supplies main() with the application object that widgets and QApplication::font() need. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestPaymentsPage)
#include "tst_paymentspage.moc"
