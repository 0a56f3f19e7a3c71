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
        , FViewport(Grid->viewport())
        , FDesignedWidth(DesignedWidth)
    {
        // The viewport narrows when the vertical scroll bar shows, not only when the grid does.
        FViewport->installEventFilter(this);
        Grid->installEventFilter(this);
        connect(Grid->horizontalHeader(), &QHeaderView::sectionResized, this, &TCaptionColumnFit::Fit);
        const QAbstractItemModel *model = Grid->model();
        // A reading sets every cell: each change measures only its own texts, and all of them
        // only where the column is wider than its room and a text may give some back.
        connect(model, &QAbstractItemModel::dataChanged, this, &TCaptionColumnFit::CellsChanged);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &TCaptionColumnFit::Fit);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TCaptionColumnFit::FitIfWider);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TCaptionColumnFit::FitIfWider);
        Fit();
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Pointers compared only: the grid's children, the viewport among them, go after the
        // grid's own destructors ran, so the viewport's last events come while the grid is no
        // longer a scroll area.
        const QEvent::Type Type = Event->type();
        if ((Watched == FViewport && Type == QEvent::Resize)
            || (Watched == FGrid && (Type == QEvent::FontChange || Type == QEvent::StyleChange)))
            Fit();
        return QObject::eventFilter(Watched, Event);
    }

private:
    // The widest text of the cells of the column from row First to row Last, with the margins
    // it is drawn within and the grid line.
    int CellsWidth(int First, int Last) const
    {
        const QStyle *style = FGrid->style();
        const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FGrid) + 1) + 1;
        const QFontMetrics cells(FGrid->font());
        int width = 0;
        for (int row = qMax(First, FGrid->FixedRows()); row <= Last; ++row) {
            const QString text = FGrid->Cell(CaptionColumn, row);
            if (!text.isEmpty())
                width = qMax(width, cells.horizontalAdvance(text) + cellMargin);
        }
        return width;
    }

    // The widest text of the column, the header's included.
    int TextsWidth() const
    {
        const QStyle *style = FGrid->style();
        int width = CellsWidth(0, FGrid->RowCount() - 1);
        if (FGrid->FixedRows() > 0) {
            const QHeaderView *header = FGrid->horizontalHeader();
            const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            width = qMax(width, QFontMetrics(header->font()).horizontalAdvance(FGrid->Cell(CaptionColumn, 0))
                                    + headerMargin);
        }
        return width;
    }

    // What the viewport leaves the column beside the others.
    int Room() const
    {
        int room = FViewport->width();
        for (int col = 0; col < FGrid->ColCount(); ++col) {
            if (col != CaptionColumn)
                room -= FGrid->ColWidth(col);
        }
        return room;
    }

    void SetWidth(int Width)
    {
        if (Width == FGrid->ColWidth(CaptionColumn))
            return;
        const QScopedValueRollback fitting(FFitting, true);
        FGrid->SetColWidth(CaptionColumn, Width);
    }

    bool Idle() const { return FFitting; }

    void Fit()
    {
        if (Idle())
            return;
        const int room = Room();
        SetWidth(room >= FDesignedWidth ? FDesignedWidth : qMax(room, TextsWidth()));
    }

    // Rows come and go: only a column wider than its room has width that a row may have held.
    void FitIfWider()
    {
        if (!Idle() && FGrid->ColWidth(CaptionColumn) > Room())
            Fit();
    }

    void CellsChanged(const QModelIndex &TopLeft, const QModelIndex &BottomRight)
    {
        if (Idle() || TopLeft.column() > CaptionColumn || BottomRight.column() < CaptionColumn)
            return;
        const int room = Room();
        if (room >= FDesignedWidth)
            return; // the design's width, whatever the texts
        const int shown = FGrid->ColWidth(CaptionColumn);
        if (shown > room) {
            Fit(); // a text changed may have been the one that needed the width
            return;
        }
        // The column fits its room and every other text fits it: only a wider one changes it.
        // The model's rows are the grid's below its fixed rows.
        const int needed = CellsWidth(TopLeft.row() + FGrid->FixedRows(), BottomRight.row() + FGrid->FixedRows());
        if (needed > shown)
            SetWidth(needed);
    }

    TStringGrid *FGrid;
    QWidget *FViewport;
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

// Drops the keypad bit Qt adds for keypad keys, so Ctrl on the keypad compares equal to plain
// Ctrl.
Qt::KeyboardModifiers ShortcutModifiers(const QKeyEvent *Key)
{
    return Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

