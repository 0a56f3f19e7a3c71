#include "TestSupport.h"
#include "platform/StringGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A grid of two columns (one fixed) and four rows (one fixed) in a window with one
// more control after it.
struct Window
{
    QWidget top;
    TStringGrid *grid = nullptr;
    QLineEdit *next = nullptr;

    Window()
    {
        grid = new TStringGrid(&top);
        grid->SetColCount(2);
        grid->SetRowCount(4);
        grid->setGeometry(0, 0, 300, 150);
        next = new QLineEdit(&top);
        next->setGeometry(0, 160, 100, 20);
        for (int row = 1; row <= 3; ++row)
            grid->SetCell(1, row, QStringLiteral("line %1").arg(row));
        top.show();
        top.activateWindow();
    }
};

} // namespace

class TestStringGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellsOutsideTheRowsAreKept();
    void fixedCellsAreHeaders();
    void editorReportsEditsAndEscapeRestores();
    void settingTheEditedCellShowsInTheEditor();
    void limitStopsTypingButKeepsLongerText();
    void tabLeavesTheGrid();
};

void TestStringGrid::cellsOutsideTheRowsAreKept()
{
    TStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetCell(1, 7, QStringLiteral("seven"));
    grid.SetObject(1, 7, 77);
    QCOMPARE(grid.rowCount(), 2);
    grid.SetRowCount(10);
    QCOMPARE(grid.item(6, 1)->text(), QStringLiteral("seven"));
    grid.SetRowCount(2);
    QCOMPARE(grid.Cell(1, 7), QStringLiteral("seven"));
    QCOMPARE(grid.Object(1, 7), 77);
}

void TestStringGrid::fixedCellsAreHeaders()
{
    Window w;
    w.grid->SetCell(0, 0, QStringLiteral("corner"));
    w.grid->SetCell(1, 0, QStringLiteral("head"));
    QCOMPARE(w.grid->horizontalHeaderItem(0)->text(), QStringLiteral("corner"));
    QCOMPARE(w.grid->horizontalHeaderItem(1)->text(), QStringLiteral("head"));
    QVERIFY(!(w.grid->item(0, 0)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable)));
    // The cursor passes the fixed column by.
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.grid->setFocus();
    w.grid->SetCurrentCell(1, 2);
    QTest::keyClick(w.grid, Qt::Key_Left);
    QCOMPARE(w.grid->Col(), 1);
    QCOMPARE(w.grid->Row(), 2);
}

void TestStringGrid::editorReportsEditsAndEscapeRestores()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    QSignalSpy edits(w.grid, &TStringGrid::EditTextSet);
    w.grid->setFocus();
    w.grid->SetCurrentCell(1, 2);
    QTest::keyClick(w.grid, Qt::Key_F2);
    QVERIFY(w.grid->EditorMode());
    QLineEdit *editor = w.grid->InplaceEditor();
    editor->end(false);
    TypeText(editor, QStringLiteral("xy"));
    QCOMPARE(edits.count(), 2);
    QCOMPARE(edits.last().at(2).toString(), QStringLiteral("line 2xy"));
    QCOMPARE(w.grid->Cell(1, 2), QStringLiteral("line 2xy"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!w.grid->EditorMode());
    QCOMPARE(w.grid->Cell(1, 2), QStringLiteral("line 2"));
    QCOMPARE(edits.count(), 3);
    QCOMPARE(edits.last().at(2).toString(), QStringLiteral("line 2"));

    // Enter keeps the text and reports nothing more.
    QTest::keyClick(w.grid, Qt::Key_Return);
    QVERIFY(w.grid->EditorMode());
    TypeText(w.grid->InplaceEditor(), QStringLiteral("z"));
    QTest::keyClick(w.grid->InplaceEditor(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!w.grid->EditorMode(), 10000); // the view closes it queued
    QCOMPARE(w.grid->Cell(1, 2), QStringLiteral("z"));
    QCOMPARE(edits.count(), 4);
}

void TestStringGrid::settingTheEditedCellShowsInTheEditor()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    QSignalSpy edits(w.grid, &TStringGrid::EditTextSet);
    w.grid->setFocus();
    w.grid->SetCurrentCell(1, 1);
    w.grid->SetEditorMode(true);
    w.grid->SetCell(1, 1, QStringLiteral("by code"));
    QCOMPARE(w.grid->InplaceEditor()->text(), QStringLiteral("by code"));
    QCOMPARE(edits.count(), 0);
    w.grid->SetEditorMode(false);
    QCOMPARE(w.grid->item(0, 1)->text(), QStringLiteral("by code"));
    QCOMPARE(edits.count(), 0);
}

void TestStringGrid::limitStopsTypingButKeepsLongerText()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    connect(w.grid, &TStringGrid::EditorRequested, w.grid, [&w] { w.grid->SetEditLimit(4); });
    w.grid->setFocus();
    w.grid->SetCurrentCell(1, 3);
    w.grid->SetEditorMode(true);
    QCOMPARE(w.grid->InplaceEditor()->text(), QStringLiteral("line 3"));
    w.grid->InplaceEditor()->end(false);
    TypeText(w.grid->InplaceEditor(), QStringLiteral("!"));
    QCOMPARE(w.grid->Cell(1, 3), QStringLiteral("line 3"));
    w.grid->InplaceEditor()->selectAll();
    TypeText(w.grid->InplaceEditor(), QStringLiteral("abcdefgh"));
    QCOMPARE(w.grid->Cell(1, 3).size(), 6); // what the text held, not more

    w.grid->SetEditorMode(false);
    w.grid->SetCell(1, 3, QString());
    w.grid->SetEditorMode(true);
    TypeText(w.grid->InplaceEditor(), QStringLiteral("abcdefgh"));
    QCOMPARE(w.grid->Cell(1, 3), QStringLiteral("abcd"));
}

void TestStringGrid::tabLeavesTheGrid()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.grid->SetAlwaysShowEditor(true);
    w.grid->setFocus();
    w.grid->SetCurrentCell(1, 1);
    QTRY_VERIFY_WITH_TIMEOUT(w.grid->EditorMode(), 10000);
    TypeText(w.grid->InplaceEditor(), QStringLiteral("q"));
    QTest::keyClick(w.grid->InplaceEditor(), Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(w.next->hasFocus(), 10000);
    QCOMPARE(w.grid->Cell(1, 1), QStringLiteral("q"));
    QCOMPARE(w.grid->Row(), 1);
}

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
