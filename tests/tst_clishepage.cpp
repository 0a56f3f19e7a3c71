#include "FpEmulator.h"
#include "TestSupport.h"
#include "pages/Wizard_ClisheProp.h"
#include "platform/Exception.h"
#include "platform/StringGrid.h"
#include "wizard/QalRegistry.h"
#include "models/Wizard_Models_FR106.h"

#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// The model's dialog with its pages, shown on the "Клише/реклама" tab and read.
struct Dialog
{
    // Owns the dialog. The two raw pointers below lead into its widget tree, so they are valid
    // only as long as this one is.
    std::unique_ptr<TfrmWizardPilotfr> form;
    TfrmWizard_ClisheProp *page = nullptr;
    TStringGrid *grid = nullptr;
};

// By the time this returns the page has been read, so a fault, length or caption meant for that
// first read has to be set on the device before the call.
Dialog OpenDialog(FpEmulator &device)
{
    Dialog d;
    d.form = OpenMainForm(DriverOf(device), 2);
    d.page = d.form->findChild<TfrmWizard_ClisheProp *>();
    d.grid = d.page->SGClishe;
    return d;
}

// Row 0 is the header and is skipped, so element i of the result is grid row i + 1. Column 1 holds
// the text, column 0 the line number.
QStringList Lines(const TStringGrid *grid)
{
    QStringList lines;
    for (int row = 1; row < grid->RowCount(); ++row)
        lines << grid->Cell(1, row);
    return lines;
}

// "a,,c" as the lines "a", "", "c".
QStringList LinesOf(const char *text)
{
    // Empty parts are kept, so a trailing comma yields an empty last line: "a,b," gives "a", "b"
    // and "".
    return QString::fromUtf8(text).split(QLatin1Char(','));
}

} // namespace

// Qt Test runs init before each test function and again before each data row, so no row sees
// captions or faults left by the one before.
class TestClishePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readShowsTenNumberedLines();
    void columnFollowsTheCaptionLength_data();
    void columnFollowsTheCaptionLength();
    void unsupportedLines_data();
    void unsupportedLines();
    void lineAfterAnUnsupportedOneIsEdited();
    void writeSendsEveryLine();
    void writeErrorStopsAtTheLine();
    void tabsAreKeptAsTheyAre();
    void lineOperations_data();
    void lineOperations();
    void typingStopsAtTheCaptionLength();
    void shiftsKeepTheOtherColumnAndTheHeader();
    void escapeRevertsThenCloses();

private:
    std::unique_ptr<FpEmulator> m_device;
};

void TestClishePage::init()
{
    TQalRegistry registry;
    // The registry object only supplies the file name. Removing the file keeps settings stored by
    // an earlier test or run, such as the active tab, out of this one.
    QFile::remove(registry.fileName());
    m_device = std::make_unique<FpEmulator>();
}

void TestClishePage::readShowsTenNumberedLines()
{
    Dialog d = OpenDialog(*m_device);
    QVERIFY(!d.page->NeedsRead);
    QCOMPARE(d.page->SettingsCount(), 10);
    // Ten lines and the header row.
    QCOMPARE(d.grid->RowCount(), 11);
    for (int row = 1; row <= 10; ++row) {
        QCOMPARE(d.grid->Cell(0, row), QString::number(row));
        QCOMPARE(d.grid->Cell(1, row), m_device->caption(68 + row));
    }
    QCOMPARE(d.grid->Cell(1, 1), QStringLiteral("   ООО \"РОМАШКА\"   ")); // blanks kept
    QCOMPARE(ReadPurposes(*m_device), Words("C69 C70 C71 C72 C73 C74 C75 C76 C77 C78"));
    // Filling the cells during the read must not count as an edit.
    QVERIFY(!d.page->Modified);
}

void TestClishePage::columnFollowsTheCaptionLength_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("40") << 40;
    QTest::newRow("24") << 24;
    // A length of 0 is a valid answer too: the column shrinks to the 4 extra pixels instead of
    // falling back to some default width.
    QTest::newRow("0") << 0;
}

void TestClishePage::columnFollowsTheCaptionLength()
{
    QFETCH(int, length);
    // All ten purposes get the same length, so the expected width does not depend on which line
    // the page asks for it.
    for (int purpose = 69; purpose <= 78; ++purpose)
        m_device->setMaxCaptionLength(purpose, length);
    Dialog d = OpenDialog(*m_device);
    const int space = QFontMetrics(d.grid->font()).horizontalAdvance(QLatin1Char(' '));
    QCOMPARE(d.page->Binding().LineLength(d.grid), length);
    // The width is counted in blanks of the grid's own font. With a blank 5 pixels wide, 40
    // characters give 40 * 5 + 4 = 204.
    QCOMPARE(d.grid->ColWidth(1), length * space + 4);
}

void TestClishePage::unsupportedLines_data()
{
    QTest::addColumn<QList<int>>("unsupported");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("lines 7 to 10") << QList<int>{75, 76, 77, 78} << -3840 << 7 << true;
    // A row for every line up to the last one read, each at its number.
    QTest::newRow("line 3 in the middle") << QList<int>{71} << -3840 << 11 << true;
    QTest::newRow("line 1, wrong format") << QList<int>{69} << -3905 << 11 << false;
    QTest::newRow("all") << QList<int>{69, 70, 71, 72, 73, 74, 75, 76, 77, 78} << -12 << 6 << false;
}

void TestClishePage::unsupportedLines()
{
    QFETCH(QList<int>, unsupported);
    QFETCH(int, code);
    QFETCH(int, rowCount);
    QFETCH(bool, enabled);
    // The faults hit reads only, which lets the later write go through for the same purposes. They
    // must be in place before the dialog opens.
    for (int purpose : unsupported)
        m_device->injectCaptionFault(purpose, code, FpEmulator::Access::Read);
    Dialog d = OpenDialog(*m_device);
    // Lines the device refuses still leave the page counted as read.
    QVERIFY(!d.page->NeedsRead);
    QCOMPARE(d.grid->RowCount(), rowCount); // 6: the design's rows, never rebuilt
    QCOMPARE(d.grid->isEnabled(), enabled);

    // Every line is written, also those beyond the rows shown.
    d.form->PageModified(d.page);
    m_device->clearTrace();
    d.form->WritePages();
    QCOMPARE(WrittenPurposes(*m_device), Words("C69 C70 C71 C72 C73 C74 C75 C76 C77 C78"));
    for (int purpose : unsupported) {
        // The trace was cleared just before the write, so the first match for a purpose belongs to
        // that write. The entry after it carries the text sent, which is empty for a line that
        // could not be read.
        const QStringList transfers = Transfers(*m_device);
        const int at = transfers.indexOf(QStringLiteral("CaptionPurpose=%1").arg(purpose));
        QCOMPARE(transfers.at(at + 1), QStringLiteral("Caption="));
    }
}

void TestClishePage::lineAfterAnUnsupportedOneIsEdited()
{
    m_device->injectCaptionFault(71, -3840); // line 3, neither read nor written
    m_device->setDeviceCaption(78, QString());
    const FpEmulator fresh;
    Dialog d = OpenDialog(*m_device);
    QCOMPARE(d.grid->RowCount(), 11);
    for (int line = 1; line <= 10; ++line)
        QCOMPARE(d.grid->Cell(1, line), line == 3 ? QString() : m_device->caption(68 + line));
    // Focus and key events need an active window, and the in-place editor depends on both.
    QVERIFY(QTest::qWaitForWindowActive(d.form.get()));

    // Line 3 takes no edit: the cursor passes it by, and a click on it does not reach it.
    d.grid->setFocus();
    d.grid->SetCurrentCell(1, 2);
    // The editor may open some time after the cell is selected, so its state is polled before
    // InplaceEditor is used.
    QTRY_VERIFY_WITH_TIMEOUT(d.grid->EditorMode(), 10000);
    QTest::keyClick(d.grid->InplaceEditor(), Qt::Key_Down);
    QCOMPARE(d.grid->Row(), 4);
    QTest::keyClick(d.grid->InplaceEditor(), Qt::Key_Up);
    QCOMPARE(d.grid->Row(), 2);
    // The model index takes the row before the column, the reverse of Cell and SetCurrentCell.
    QTest::mouseClick(d.grid->viewport(), Qt::LeftButton, {}, d.grid->visualRect(d.grid->model()->index(2, 1)).center());
    QCOMPARE(d.grid->Row(), 2);
    QCOMPARE(d.grid->Cell(1, 3), QString());
    QVERIFY(!d.page->Modified);

    // A line inserted before it moves the lines past it, none into it.
    const QStringList shown = Lines(d.grid);
    d.grid->SetCurrentCell(1, 2);
    QTRY_VERIFY_WITH_TIMEOUT(d.grid->EditorMode(), 10000);
    // Enter inserts a line only with the caret at the very start of the text.
    d.grid->SetEditorCaret(0);
    QTest::keyClick(d.grid->InplaceEditor(), Qt::Key_Return);
    QCOMPARE(Lines(d.grid), (QStringList{shown[0], QString(), QString(), shown[1], shown[3], shown[4],
                                         shown[5], shown[6], shown[7], shown[8]}));

    // The last line, typed and applied, reaches the device.
    d.grid->SetCurrentCell(1, 10);
    QTRY_VERIFY_WITH_TIMEOUT(d.grid->EditorMode(), 10000);
    d.grid->InplaceEditor()->selectAll();
    TypeText(d.grid->InplaceEditor(), QStringLiteral("СПАСИБО ЗА ПОКУПКУ"));
    QTest::mouseClick(d.form->btnApply, Qt::LeftButton);
    QVERIFY(!d.page->Modified);
    QCOMPARE(m_device->caption(78), QStringLiteral("СПАСИБО ЗА ПОКУПКУ"));
    QCOMPARE(m_device->caption(72), shown[1]);
    QCOMPARE(m_device->caption(71), fresh.caption(71));
}

void TestClishePage::writeSendsEveryLine()
{
    Dialog d = OpenDialog(*m_device);
    QVERIFY(QTest::qWaitForWindowActive(d.form.get()));
    d.grid->setFocus();
    d.grid->SetCurrentCell(1, 4);
    QTRY_VERIFY_WITH_TIMEOUT(d.grid->EditorMode(), 10000); // the editor is always shown
    TypeText(d.grid->InplaceEditor(), QStringLiteral("ТЕЛ. 8-800-000-00-00"));
    QVERIFY(d.page->Modified);
    QVERIFY(d.form->btnApply->isEnabled());
    // Drops the reads made on opening, so that the trace holds only what Apply causes.
    m_device->clearTrace();

    QTest::mouseClick(d.form->btnApply, Qt::LeftButton);
    QCOMPARE(WrittenPurposes(*m_device), Words("C69 C70 C71 C72 C73 C74 C75 C76 C77 C78"));
    QCOMPARE(m_device->caption(72), QStringLiteral("ТЕЛ. 8-800-000-00-00"));
    // A line that was not edited is sent back with its leading and trailing blanks intact.
    QCOMPARE(m_device->caption(69), QStringLiteral("   ООО \"РОМАШКА\"   "));
    QVERIFY(!d.form->btnApply->isEnabled());
}

void TestClishePage::writeErrorStopsAtTheLine()
{
    Dialog d = OpenDialog(*m_device);
    m_device->injectCaptionFault(73, -3838, FpEmulator::Access::Write);
    d.form->PageModified(d.page);
    m_device->clearTrace();
    // Stays empty if nothing is thrown, and the comparison below then fails.
    QString message;
    try {
        d.form->WritePages();
    } catch (const Exception &error) {
        message = error.message();
    }
    QCOMPARE(message, FpEmulator::describe(-3838));
    QCOMPARE(WrittenPurposes(*m_device), Words("C69 C70 C71 C72 C73"));
    // Only a complete write clears the flag, so the page is still due to be written after the
    // failure.
    QVERIFY(d.page->Modified);
}

void TestClishePage::tabsAreKeptAsTheyAre()
{
    m_device->setDeviceCaption(72, QStringLiteral("ИТОГО\tК ОПЛАТЕ"));
    Dialog d = OpenDialog(*m_device);
    QCOMPARE(d.grid->Cell(1, 4), QStringLiteral("ИТОГО\tК ОПЛАТЕ"));
    // Marks the page for writing without touching a cell, so the tab makes the round trip
    // unedited.
    d.form->PageModified(d.page);
    d.form->WritePages();
    QCOMPARE(m_device->caption(72), QStringLiteral("ИТОГО\tК ОПЛАТЕ"));
}

void TestClishePage::lineOperations_data()
{
    QTest::addColumn<QString>("before");  // lines 1 to 10, comma-separated
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("caret");       // -1: the whole text selected
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("consumed");   // the line operation ran

    // The key and modifier columns are declared as int, and Qt Test insists on the exact column
    // type, so the enumerators are converted here.
    const int enter = Qt::Key_Return;
    const int del = Qt::Key_Delete;
    const int none = Qt::NoModifier;
    QTest::newRow("enter inserts at line 3")
        << QStringLiteral("a,b,c,d,e,f,g,h,i,") << 3 << 0 << enter << none << QStringLiteral("a,b,,c,d,e,f,g,h,i") << true;
    QTest::newRow("enter on the keypad")
        << QStringLiteral("a,b,c,d,e,f,g,h,i,") << 3 << 0 << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
        << QStringLiteral("a,b,,c,d,e,f,g,h,i") << true;
    // Inserting here would push "j" off the end, so the operation does not run and the text stays.
    QTest::newRow("enter with a full last line")
        << QStringLiteral("a,b,c,d,e,f,g,h,i,j") << 3 << 0 << enter << none << QStringLiteral("a,b,c,d,e,f,g,h,i,j") << false;
    QTest::newRow("enter after the first character")
        << QStringLiteral("a,bb,c,d,e,f,g,h,i,") << 2 << 1 << enter << none << QStringLiteral("a,bb,c,d,e,f,g,h,i,") << false;
    QTest::newRow("enter with the text selected")
        << QStringLiteral("a,bb,c,d,e,f,g,h,i,") << 2 << -1 << enter << none << QStringLiteral("a,bb,c,d,e,f,g,h,i,") << false;
    QTest::newRow("shift+enter")
        << QStringLiteral("a,b,c,d,e,f,g,h,i,") << 3 << 0 << enter << int(Qt::ShiftModifier) << QStringLiteral("a,b,c,d,e,f,g,h,i,") << false;
    // There is nothing below to move and the text stays the same, yet the key is consumed and the
    // page counts as modified.
    QTest::newRow("enter on an empty last line")
        << QStringLiteral("a,b,c,d,e,f,g,h,i,") << 10 << 0 << enter << none << QStringLiteral("a,b,c,d,e,f,g,h,i,") << true;
    QTest::newRow("delete removes empty line 5")
        << QStringLiteral("a,b,c,d,,f,g,h,i,j") << 5 << 0 << del << none << QStringLiteral("a,b,c,d,f,g,h,i,j,") << true;
    // The key reaches the editor, which removes the character after the caret: "ee" becomes "e".
    QTest::newRow("delete on a non-empty line")
        << QStringLiteral("a,b,c,d,ee,f,g,h,i,j") << 5 << 0 << del << none << QStringLiteral("a,b,c,d,e,f,g,h,i,j") << false;
    QTest::newRow("delete on an empty last line")
        << QStringLiteral("a,b,c,d,e,f,g,h,i,") << 10 << 0 << del << none << QStringLiteral("a,b,c,d,e,f,g,h,i,") << true;
    QTest::newRow("ctrl+delete")
        << QStringLiteral("a,b,c,d,,f,g,h,i,j") << 5 << 0 << del << int(Qt::ControlModifier) << QStringLiteral("a,b,c,d,,f,g,h,i,j") << false;
}

void TestClishePage::lineOperations()
{
    QFETCH(QString, before);
    QFETCH(int, row);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QFETCH(bool, consumed);
    const QStringList lines = before.split(QLatin1Char(','));
    for (int i = 0; i < 10; ++i)
        m_device->setDeviceCaption(69 + i, lines[i]);
    Dialog d = OpenDialog(*m_device);
    QVERIFY(QTest::qWaitForWindowActive(d.form.get()));
    d.grid->setFocus();
    d.grid->SetCurrentCell(1, row);
    QTRY_VERIFY_WITH_TIMEOUT(d.grid->EditorMode(), 10000);
    QLineEdit *editor = d.grid->InplaceEditor();
    if (caret < 0)
        editor->selectAll();
    else
        d.grid->SetEditorCaret(caret);

    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Lines(d.grid).join(QLatin1Char(',')), after);
    // A key passed on may still edit the line (Delete removes a character).
    QCOMPARE(d.page->Modified, consumed || after != before);
    if (consumed) {
        // The editor stays on the line, its caret at the start.
        QVERIFY(d.grid->EditorMode());
        QCOMPARE(d.grid->Row(), row);
        QCOMPARE(d.grid->EditorCaret(), 0);
        QCOMPARE(d.grid->InplaceEditor()->text(), d.grid->Cell(1, row));
        // No PageModified call is needed here, because the line operation has already marked the
        // page.
        d.form->WritePages();
        QCOMPARE(m_device->caption(68 + row), d.grid->Cell(1, row));
        QCOMPARE(m_device->caption(78), LinesOf(after.toUtf8().constData()).last());
    }
}

void TestClishePage::typingStopsAtTheCaptionLength()
{
    // Starts from an empty line, so that the whole length is left for typing.
    m_device->setDeviceCaption(72, QString());
    Dialog d = OpenDialog(*m_device);
    QVERIFY(QTest::qWaitForWindowActive(d.form.get()));
    d.grid->setFocus();
    d.grid->SetCurrentCell(1, 4);
    QTRY_VERIFY_WITH_TIMEOUT(d.grid->EditorMode(), 10000);
    const QString long50 = QString(50, QLatin1Char('x'));
    TypeText(d.grid->InplaceEditor(), long50);
    // Of the 50 characters typed, the first 40 are kept and the other 10 dropped.
    QCOMPARE(d.grid->Cell(1, 4), long50.left(40));
}

void TestClishePage::shiftsKeepTheOtherColumnAndTheHeader()
{
    TStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(5);
    // An object in the header cell of the shifted column. It has to survive both shifts, so row 0
    // may not take part in them.
    grid.SetObject(1, 0, 40);
    for (int row = 1; row <= 4; ++row) {
        grid.SetCell(0, row, QString::number(row));
        grid.SetCell(1, row, QStringLiteral("L%1").arg(row));
        grid.SetObject(1, row, row * 10);
    }
    // Rows 2 and 3 are copied to rows 3 and 4, and "L4" is lost. Row 2 keeps its own text: the
    // shift makes room but does not clear it.
    TfrmWizard_ClisheProp::ShiftCellsDown(&grid, 1, 2);
    QCOMPARE(Lines(&grid), Words("L1 L2 L2 L3"));
    // The cell's object moves along with its text: 30 came from row 3.
    QCOMPARE(grid.Object(1, 4), 30);
    // Rows 2 to 4 are copied to rows 1 to 3. The last row keeps its content and so appears twice.
    TfrmWizard_ClisheProp::ShiftCellsUp(&grid, 1, 1);
    QCOMPARE(Lines(&grid), Words("L2 L2 L3 L3"));
    QCOMPARE(grid.Object(1, 1), 20);
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(grid.Cell(0, row), QString::number(row));
    QCOMPARE(grid.Object(1, 0), 40);
    // From the last row there is nothing to move.
    TfrmWizard_ClisheProp::ShiftCellsDown(&grid, 1, 4);
    TfrmWizard_ClisheProp::ShiftCellsUp(&grid, 1, 4);
    QCOMPARE(Lines(&grid), Words("L2 L2 L3 L3"));
    // A row that takes no edit is passed over both ways, and keeps what it holds.
    for (int row = 1; row <= 4; ++row)
        grid.SetCell(1, row, QStringLiteral("L%1").arg(row));
    grid.SetCell(1, 2, QString());
    grid.SetCellEditable(1, 2, false);
    // With row 2 locked the chain is rows 1, 3, 4: "L1" goes to row 3 and "L3" to row 4, while row
    // 2 stays empty.
    TfrmWizard_ClisheProp::ShiftCellsDown(&grid, 1, 1);
    QCOMPARE(Lines(&grid), (QStringList{QStringLiteral("L1"), QString(), QStringLiteral("L1"), QStringLiteral("L3")}));
    TfrmWizard_ClisheProp::ShiftCellsUp(&grid, 1, 1);
    QCOMPARE(Lines(&grid), (QStringList{QStringLiteral("L1"), QString(), QStringLiteral("L3"), QStringLiteral("L3")}));
}

void TestClishePage::escapeRevertsThenCloses()
{
    Dialog d = OpenDialog(*m_device);
    QVERIFY(QTest::qWaitForWindowActive(d.form.get()));
    d.grid->setFocus();
    d.grid->SetCurrentCell(1, 2);
    QTRY_VERIFY_WITH_TIMEOUT(d.grid->EditorMode(), 10000);
    TypeText(d.grid->InplaceEditor(), QStringLiteral("ab"));
    QTest::keyClick(d.grid->InplaceEditor(), Qt::Key_Escape);
    // The first Escape belongs to the editor: it brings back the text read from the device and
    // leaves the dialog open.
    QCOMPARE(d.grid->Cell(1, 2), m_device->caption(70));
    QVERIFY(d.form->isVisible());
    // The editor shows again, with nothing to cancel: Escape is the dialog's.
    QTRY_VERIFY_WITH_TIMEOUT(d.grid->EditorMode(), 10000);
    QTest::keyClick(d.grid->InplaceEditor(), Qt::Key_Escape);
    QVERIFY(!d.form->isVisible());
    QCOMPARE(d.form->result(), int(QDialog::Rejected));
}

// Supplies main with the application object that widgets need.
QTEST_MAIN(TestClishePage)
#include "tst_clishepage.moc"
