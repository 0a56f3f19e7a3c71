#include "pages/CaptionGrid.h"

#include "platform/LayoutFont.h"

#include <QTableWidgetItem>
#include <QWidget>

TStringGrid *CreateCaptionGrid(QWidget *Page, const TCaptionGridDesign &Design)
{
    // One fixed column and row, as a grid has them from the start.
    auto *grid = new TStringGrid(2, Design.RowCount, Page);
    grid->setObjectName(Design.Name);
    // The row height before the font: the header then knows its height, and the change of font
    // measures none of its texts.
    grid->SetDefaultRowHeight(18);
    grid->setFont(MakeFont(Design.FontFamily, 8, QFont::TypeWriter));
    grid->SetColWidth(0, Design.NumberWidth);
    grid->SetColWidth(CaptionColumn, Design.TextWidth);
    grid->SetGridLines(Design.HorizontalLines, true);
    grid->SetRangeSelect(Design.RangeSelect);
    if (Design.AlwaysShowEditor)
        grid->SetAlwaysShowEditor(true);
    if (!Design.HorizontalScrollBar)
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int col = 0; col < Design.ColumnNames.size(); ++col) {
        if (QTableWidgetItem *header = grid->horizontalHeaderItem(col))
            header->setData(Qt::AccessibleTextRole, Design.ColumnNames.at(col));
    }
    return grid;
}

void LimitEditorToCaptionLength(TStringGrid *Grid, int MaxLength)
{
    if (Grid->InplaceEditor())
        Grid->SetEditLimit(MaxLength);
}

Qt::KeyboardModifiers ShortcutModifiers(const QKeyEvent *Key)
{
    return Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

