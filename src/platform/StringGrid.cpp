#include "platform/StringGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

class StringGridEditorDelegate : public QStyledItemDelegate
{
public:
    explicit StringGridEditorDelegate(TStringGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        Q_EMIT m_grid->EditorRequested(index.column() + m_grid->FixedCols(),
                                       index.row() + m_grid->FixedRows());
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setObjectName(QStringLiteral("InplaceEditor"));
            if (m_grid->EditLimit() > 0)
                line->setMaxLength(m_grid->EditLimit());
        }
        return editor;
    }

private:
    TStringGrid *m_grid;
};

TStringGrid::TStringGrid(QWidget *parent)
    : QTableWidget(parent)
{
    setItemDelegate(new StringGridEditorDelegate(this));
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    connect(this, &QTableWidget::itemChanged, this, &TStringGrid::OnItemChanged);
    Rebuild();
}

TStringGrid::~TStringGrid() = default;

quint64 TStringGrid::Key(int col, int row)
{
    return (quint64(quint32(col)) << 32) | quint32(row);
}

void TStringGrid::SetColCount(int count)
{
    m_colCount = qMax(count, m_fixedCols + 1);
    Rebuild();
}

void TStringGrid::SetRowCount(int count)
{
    m_rowCount = qMax(count, m_fixedRows + 1);
    Rebuild();
}

void TStringGrid::SetFixedCols(int count)
{
    m_fixedCols = qBound(0, count, 1);
    m_colCount = qMax(m_colCount, m_fixedCols + 1);
    Rebuild();
}

void TStringGrid::SetFixedRows(int count)
{
    m_fixedRows = qBound(0, count, 1);
    m_rowCount = qMax(m_rowCount, m_fixedRows + 1);
    Rebuild();
}

QString TStringGrid::Cell(int col, int row) const
{
    return m_cells.value(Key(col, row)).text;
}

void TStringGrid::SetCell(int col, int row, const QString &text)
{
    m_cells[Key(col, row)].text = text;
    ShowCell(col, row);
}

int TStringGrid::Object(int col, int row) const
{
    return m_cells.value(Key(col, row)).object;
}

void TStringGrid::SetObject(int col, int row, int value)
{
    m_cells[Key(col, row)].object = value;
}

void TStringGrid::SetEditLimit(int limit)
{
    m_editLimit = qMax(0, limit);
}

void TStringGrid::Rebuild()
{
    m_filling = true;
    setColumnCount(m_colCount - m_fixedCols);
    setRowCount(m_rowCount - m_fixedRows);
    horizontalHeader()->setVisible(m_fixedRows > 0);
    verticalHeader()->setVisible(m_fixedCols > 0);
    for (int row = 0; row < m_rowCount; ++row) {
        for (int col = 0; col < m_colCount; ++col)
            ShowCell(col, row);
    }
    m_filling = false;
}

void TStringGrid::ShowCell(int col, int row)
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return;
    const QString text = Cell(col, row);
    const bool fixedRow = row < m_fixedRows;
    const bool fixedCol = col < m_fixedCols;
    if (fixedRow && fixedCol)
        return; // the corner cell has no place in the headers
    const bool wasFilling = m_filling;
    m_filling = true;
    if (fixedRow) {
        setHorizontalHeaderItem(col - m_fixedCols, new QTableWidgetItem(text));
    } else if (fixedCol) {
        setVerticalHeaderItem(row - m_fixedRows, new QTableWidgetItem(text));
    } else {
        const int viewRow = row - m_fixedRows;
        const int viewCol = col - m_fixedCols;
        if (QTableWidgetItem *cell = item(viewRow, viewCol))
            cell->setText(text);
        else
            setItem(viewRow, viewCol, new QTableWidgetItem(text));
    }
    m_filling = wasFilling;
}

void TStringGrid::OnItemChanged(QTableWidgetItem *changed)
{
    if (m_filling)
        return;
    const int col = changed->column() + m_fixedCols;
    const int row = changed->row() + m_fixedRows;
    m_cells[Key(col, row)].text = changed->text();
    Q_EMIT EditTextSet(col, row, changed->text());
}
