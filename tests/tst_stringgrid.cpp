/*
 * Drives TStringGrid through its setters and simulated keys and compares what it stores with what
 * the Qt table beneath it shows. Grid cells are addressed column first with the fixed rows counted
 * in, while the table's item() takes the row first and counts from below the header, so most
 * checks convert between the two. Tests that send keys build a Window, wait until it is active,
 * focus the grid and choose a cell before they open the editor. No grid is shared between tests.
 */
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
    // Parent of both controls: it deletes them when the Window goes, so the raw pointers below own
    // nothing.
    QWidget top;
    TStringGrid *grid = nullptr;
    QLineEdit *next = nullptr;

    Window()
    {
        grid = new TStringGrid(&top);
        grid->SetColCount(2);
        grid->SetRowCount(4);
        grid->setGeometry(0, 0, 300, 150);
        // Created after the grid, which puts it next in Qt's default tab order; tabLeavesTheGrid
        // relies on that.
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
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row added here.
    void shapeChangesShowEveryCellInItsPlace_data();
    void shapeChangesShowEveryCellInItsPlace();
    void fixedCellsAreHeaders();
    void fixedRowKeepsItsHeightInAnyFont();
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
    // Three rows less the fixed one; writing to row 7 has not made the table grow.
    QCOMPARE(grid.rowCount(), 2);
    grid.SetRowCount(10);
    // Grid row 7 less one fixed row is table row 6.
    QCOMPARE(grid.item(6, 1)->text(), QStringLiteral("seven"));
    // Shrinking drops the table row again, so text and object must be held apart from the table's
    // items.
    grid.SetRowCount(2);
    QCOMPARE(grid.Cell(1, 7), QStringLiteral("seven"));
    QCOMPARE(grid.Object(1, 7), 77);
}

namespace {

// What the table shows for the grid's cell (col, row): the header's text in the fixed row, the
// item's in the others (an empty cell may have none).
QString Shown(const TStringGrid &Grid, int Col, int Row)
{
    // A missing header item gives a text that no cell holds, so even an empty cell of the fixed
    // row needs its header item.
    if (Row < Grid.FixedRows()) {
        const QTableWidgetItem *Header = Grid.horizontalHeaderItem(Col);
        return Header ? Header->text() : QStringLiteral("(no header)");
    }
    const QTableWidgetItem *Item = Grid.item(Row - Grid.FixedRows(), Col);
    return Item ? Item->text() : QString();
}

} // namespace

void TestStringGrid::shapeChangesShowEveryCellInItsPlace_data()
{
    // Steps: "c4" column count, "r6" row count, "fc0" fixed columns, "fr0" fixed rows, "t2.3"
    // a text for cell (2, 3).
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("fewer columns, then more") << QStringList{QStringLiteral("c2"), QStringLiteral("c4")};
    QTest::newRow("fewer rows, then more") << QStringList{QStringLiteral("r2"), QStringLiteral("r7")};
    QTest::newRow("no fixed row, then one") << QStringList{QStringLiteral("fr0"), QStringLiteral("fr1")};
    QTest::newRow("no fixed column, then one") << QStringList{QStringLiteral("fc0"), QStringLiteral("fc1")};
    // Cell (3, 4) is written while the grid is 2 by 2 and must appear once "r5" and "c4" have made
    // room for it.
    QTest::newRow("texts while small") << QStringList{QStringLiteral("r2"), QStringLiteral("c2"), QStringLiteral("t3.4"),
                                                      QStringLiteral("t0.0"), QStringLiteral("r5"), QStringLiteral("c4")};
    // "t2.1" lands in table row 1 while no row is fixed; after "fr1" the same cell must show in
    // table row 0.
    QTest::newRow("everything at once")
        << QStringList{QStringLiteral("fr0"), QStringLiteral("r3"), QStringLiteral("c3"), QStringLiteral("t2.1"),
                       QStringLiteral("fr1"), QStringLiteral("fc0"), QStringLiteral("r6"), QStringLiteral("c5")};
}

void TestStringGrid::shapeChangesShowEveryCellInItsPlace()
{
    QFETCH(QStringList, steps);
    TStringGrid Grid;
    Grid.SetColCount(4);
    Grid.SetRowCount(5);
    // Every cell but a few holds a text, some of them outside the grid as it is now.
    for (int Col = 0; Col < 6; ++Col) {
        for (int Row = 0; Row < 8; ++Row) {
            // Leaves out the cells whose column and row add up to 3 or 7, such as (3, 0), so empty
            // headers and empty items are covered too.
            if ((Col + Row) % 4 != 3)
                Grid.SetCell(Col, Row, QStringLiteral("%1.%2").arg(Col).arg(Row));
        }
    }
    for (const QString &Step : steps) {
        if (Step.startsWith(QLatin1String("fc")))
            Grid.SetFixedCols(Step.mid(2).toInt());
        else if (Step.startsWith(QLatin1String("fr")))
            Grid.SetFixedRows(Step.mid(2).toInt());
        else if (Step.startsWith(QLatin1Char('c')))
            Grid.SetColCount(Step.mid(1).toInt());
        else if (Step.startsWith(QLatin1Char('r')))
            Grid.SetRowCount(Step.mid(1).toInt());
        else
            Grid.SetCell(Step.mid(1).section(QLatin1Char('.'), 0, 0).toInt(),
                         Step.mid(1).section(QLatin1Char('.'), 1, 1).toInt(), QStringLiteral("new"));
        // Checked after every step and not just at the end, so a failure names the step that
        // misplaced a cell.
        QCOMPARE(Grid.columnCount(), Grid.ColCount());
        QCOMPARE(Grid.rowCount(), Grid.RowCount() - Grid.FixedRows());
        for (int Col = 0; Col < Grid.ColCount(); ++Col) {
            for (int Row = 0; Row < Grid.RowCount(); ++Row)
                QVERIFY2(Shown(Grid, Col, Row) == Grid.Cell(Col, Row),
                         qPrintable(QStringLiteral("after %1: cell %2.%3 shows \"%4\"")
                                        .arg(Step).arg(Col).arg(Row).arg(Shown(Grid, Col, Row))));
        }
    }
}

void TestStringGrid::fixedCellsAreHeaders()
{
    Window w;
    w.grid->SetCell(0, 0, QStringLiteral("corner"));
    w.grid->SetCell(1, 0, QStringLiteral("head"));
    QCOMPARE(w.grid->horizontalHeaderItem(0)->text(), QStringLiteral("corner"));
    QCOMPARE(w.grid->horizontalHeaderItem(1)->text(), QStringLiteral("head"));
    // Table item (0, 0) is grid cell (0, 1): the fixed column stays in the table as ordinary
    // items, held off by their flags.
    QVERIFY(!(w.grid->item(0, 0)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable)));
    // The cursor passes the fixed column by.
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.grid->setFocus();
    w.grid->SetCurrentCell(1, 2);
    QTest::keyClick(w.grid, Qt::Key_Left);
    QCOMPARE(w.grid->Col(), 1);
    QCOMPARE(w.grid->Row(), 2);
}

void TestStringGrid::fixedRowKeepsItsHeightInAnyFont()
{
    Window sized;
    Window fixed;
    // The only difference between the two windows; the first one shows what the font does to a
    // header without a set height.
    fixed.grid->SetDefaultRowHeight(18);
    QFont large = fixed.grid->font();
    large.setPointSize(30);
    for (TStringGrid *grid : {sized.grid, fixed.grid}) {
        grid->SetCell(1, 0, QStringLiteral("head"));
        grid->setFont(large);
        // A column made after the font, with a header text of its own.
        grid->SetColCount(3);
        grid->SetCell(2, 0, QStringLiteral("more"));
    }
    QVERIFY(QTest::qWaitForWindowExposed(&sized.top));
    QVERIFY(QTest::qWaitForWindowExposed(&fixed.top));
    // A header that sizes itself grows with its font; the fixed row stays as tall as it was set,
    // and the cells start below it.
    QVERIFY(sized.grid->horizontalHeader()->height() > 18);
    QCOMPARE(fixed.grid->horizontalHeader()->height(), 18);
    // QRect's bottom() is top + height - 1, so the 1 gives the first pixel row below the header.
    QCOMPARE(fixed.grid->viewport()->geometry().top(), fixed.grid->horizontalHeader()->geometry().bottom() + 1);
    QCOMPARE(fixed.grid->horizontalHeaderItem(2)->text(), QStringLiteral("more"));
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
    // One signal for each typed character, and the cell follows while the editor is still open.
    QCOMPARE(edits.count(), 2);
    QCOMPARE(edits.last().at(2).toString(), QStringLiteral("line 2xy"));
    QCOMPARE(w.grid->Cell(1, 2), QStringLiteral("line 2xy"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!w.grid->EditorMode());
    QCOMPARE(w.grid->Cell(1, 2), QStringLiteral("line 2"));
    // Escape reports the restored text as a third edit, so a listener that followed the typing
    // gets the old text back too.
    QCOMPARE(edits.count(), 3);
    QCOMPARE(edits.last().at(2).toString(), QStringLiteral("line 2"));

    // Enter keeps the text and reports nothing more.
    QTest::keyClick(w.grid, Qt::Key_Return);
    QVERIFY(w.grid->EditorMode());
    TypeText(w.grid->InplaceEditor(), QStringLiteral("z"));
    QTest::keyClick(w.grid->InplaceEditor(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!w.grid->EditorMode(), 10000); // the view closes it queued
    QCOMPARE(w.grid->Cell(1, 2), QStringLiteral("z"));
    // Three from before and one for "z".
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
    // The limit is set anew each time the grid asks for an editor, so it applies to both editors
    // opened below.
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
    // Starting from an empty cell, the limit of four itself applies and "abcdefgh" stops at
    // "abcd".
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
    // No key or call opens the editor here; choosing the cell is enough, though it may happen
    // later, hence the polling.
    QTRY_VERIFY_WITH_TIMEOUT(w.grid->EditorMode(), 10000);
    TypeText(w.grid->InplaceEditor(), QStringLiteral("q"));
    QTest::keyClick(w.grid->InplaceEditor(), Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(w.next->hasFocus(), 10000);
    QCOMPARE(w.grid->Cell(1, 1), QStringLiteral("q"));
    // Column 1 is the last, so a Tab that walked through the cells would have gone on to row 2.
    QCOMPARE(w.grid->Row(), 1);
}

// The test class is declared in a source file, so its moc output is included below; without it the
// Q_OBJECT members would be undefined.
QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
