/*
 * Builds two-column grids, line numbers in the fixed column 0 and text in CaptionColumn, and ties
 * each text line to a page setting through callbacks. The callbacks keep the bare grid pointer, so
 * the grid must outlive the settings.
 */
#include "pages/CaptionGrid.h"

#include "platform/LayoutFont.h"

#include <QWidget>

TStringGrid *CreateCaptionGrid(QWidget *Page, const TCaptionGridDesign &Design)
{
    auto *grid = new TStringGrid(Page);
    grid->setObjectName(Design.Name);
    grid->setFont(MakeFont(Design.FontFamily, 8, QFont::TypeWriter));
    grid->SetColCount(2);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    grid->SetRowCount(Design.RowCount);
    grid->SetDefaultRowHeight(18);
    grid->SetColWidth(0, Design.NumberWidth);
    grid->SetColWidth(CaptionColumn, Design.TextWidth);
    grid->SetGridLines(Design.HorizontalLines, true);
    grid->SetRangeSelect(Design.RangeSelect);
    if (Design.AlwaysShowEditor)
        grid->SetAlwaysShowEditor(true);
    if (!Design.HorizontalScrollBar)
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return grid;
}

// The limit comes from the object of the heading cell, row 0 of CaptionColumn; without an in-place
// editor nothing is set.
void LimitEditorToCaptionLength(TStringGrid *Grid)
{
    if (Grid->InplaceEditor())
        Grid->SetEditLimit(Grid->Object(CaptionColumn, 0));
}

// Drops the keypad bit Qt adds for keypad keys, so Ctrl on the keypad compares equal to plain
// Ctrl.
Qt::KeyboardModifiers ShortcutModifiers(const QKeyEvent *Key)
{
    return Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

TPageSetting GridCaptionSetting(TStringGrid *Grid, int Line, int Purpose, TCaptionTextMap Shown,
                                TCaptionTextMap Sent)
{
    const auto row = [Grid, Line] { return Grid->FixedRows() + Line - 1; };
    TPageSetting setting = CaptionSetting(
        Purpose, {Grid}, CaptionColumn,
        [Grid, row, Shown](const QString &Text) { Grid->SetCell(CaptionColumn, row(), Shown ? Shown(Text) : Text); },
        [Grid, row, Sent] {
            const QString text = Grid->Cell(CaptionColumn, row());
            return Sent ? Sent(text) : text;
        });
    setting.BeforeRead = [Grid, Line, row] {
        // The transfer routine counts the lines read in the grid's Tag.
        if (Line == 1)
            Grid->SetTag(0);
        Grid->SetCell(0, row(), QString::number(Line));
    };
    return setting;
}
