#include "pages/CaptionGrid.h"

#include "platform/LayoutFont.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableWidgetItem>
#include <QWidget>

namespace {

// Keeps the caption column at its designed width while the viewport has room for it. In a
// narrower viewport the column takes what the other columns leave, but no less than its texts
// need: the horizontal scroll bar then shows only when a text would be cut.
class TCaptionColumnFit : public QObject
{
public:
    TCaptionColumnFit(TStringGrid *Grid, int DesignedWidth)
        : QObject(Grid)
        , FGrid(Grid)
        , FDesignedWidth(DesignedWidth)
    {
        // The viewport narrows when the vertical scroll bar shows, not only when the grid does.
        Grid->viewport()->installEventFilter(this);
        Grid->installEventFilter(this);
        connect(Grid->horizontalHeader(), &QHeaderView::sectionResized, this, &TCaptionColumnFit::Fit);
        const QAbstractItemModel *model = Grid->model();
        connect(model, &QAbstractItemModel::dataChanged, this, &TCaptionColumnFit::Fit);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &TCaptionColumnFit::Fit);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TCaptionColumnFit::Fit);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TCaptionColumnFit::Fit);
        Fit();
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if ((Watched == FGrid->viewport() && Event->type() == QEvent::Resize)
            || (Watched == FGrid && (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange)))
            Fit();
        return QObject::eventFilter(Watched, Event);
    }

private:
    // The widest text of the column, the header's included, with the margins it is drawn within
    // and the grid line.
    int TextsWidth() const
    {
        const QStyle *style = FGrid->style();
        const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FGrid) + 1) + 1;
        const QFontMetrics cells(FGrid->font());
        int width = 0;
        for (int row = FGrid->FixedRows(); row < FGrid->RowCount(); ++row)
            width = qMax(width, cells.horizontalAdvance(FGrid->Cell(CaptionColumn, row)) + cellMargin);
        if (FGrid->FixedRows() > 0) {
            const QHeaderView *header = FGrid->horizontalHeader();
            const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            width = qMax(width, QFontMetrics(header->font()).horizontalAdvance(FGrid->Cell(CaptionColumn, 0))
                                    + headerMargin);
        }
        return width;
    }

    void Fit()
    {
        if (FFitting)
            return;
        const QScopedValueRollback fitting(FFitting, true);
        int room = FGrid->viewport()->width();
        for (int col = 0; col < FGrid->ColCount(); ++col) {
            if (col != CaptionColumn)
                room -= FGrid->ColWidth(col);
        }
        const int width = room >= FDesignedWidth ? FDesignedWidth : qMax(room, TextsWidth());
        if (width != FGrid->ColWidth(CaptionColumn))
            FGrid->SetColWidth(CaptionColumn, width);
    }

    TStringGrid *FGrid;
    int FDesignedWidth;
    bool FFitting = false;
};

} // namespace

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
    if (Design.HorizontalScrollBar)
        new TCaptionColumnFit(grid, Design.TextWidth);
    else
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

