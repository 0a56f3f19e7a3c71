#include "platform/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Carries a character to be typed into the grid once the event loop gets to it.
class TypedCharEvent : public QEvent
{
public:
    static QEvent::Type EventType()
    {
        static const int type = QEvent::registerEventType();
        return QEvent::Type(type);
    }
    explicit TypedCharEvent(QChar ch)
        : QEvent(EventType())
        , character(ch)
    {
    }
    const QChar character;
};

constexpr int NoEditLimit = 32767; // QLineEdit's own "unlimited"

// What a new table item may do: an ordinary cell.
constexpr Qt::ItemFlags CellFlags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                                    | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;

bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Draws the fixed column as header sections, draws lines the table's own grid cannot
// (vertical only) and gives the grid its single-line in-cell editor.
class StringGridDelegate : public QStyledItemDelegate
{
public:
    explicit StringGridDelegate(TStringGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (index.column() < m_grid->FixedCols()) {
            QStyleOptionHeader header;
            header.initFrom(m_grid);
            header.rect = option.rect;
            header.text = index.data(Qt::DisplayRole).toString();
            header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            header.state |= QStyle::State_Raised;
            if (!m_grid->isEnabled())
                header.state &= ~QStyle::State_Enabled;
            painter->save();
            m_grid->style()->drawControl(QStyle::CE_Header, &header, painter, m_grid);
            painter->restore();
            return;
        }
        // A cell that takes no edit looks like a disabled field.
        if (!(index.flags() & Qt::ItemIsEnabled))
            painter->fillRect(option.rect, m_grid->palette().brush(QPalette::Disabled, QPalette::Window));
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_grid->showGrid() && m_grid->m_verticalLines) {
            const QColor color = QColor::fromRgba(static_cast<QRgb>(
                m_grid->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, m_grid)));
            painter->save();
            painter->setPen(color);
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
            painter->restore();
        }
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("InplaceEditor"));
        editor->setFrame(false);
        m_grid->EditorCreated(editor, index);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setMaxLength(NoEditLimit);
            line->setText(index.data(Qt::EditRole).toString());
            m_grid->ApplyEditLimit();
        }
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && object == m_grid->m_editor) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (m_grid->FilterEditorKey(key))
                return true;
            // An editor that is always shown has nothing to cancel while its text is
            // the cell's: Escape goes on to the window (a dialog closes).
            if (key->key() == Qt::Key_Escape && m_grid->m_alwaysShowEditor && !m_grid->EditorChanged())
                return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TStringGrid *m_grid;
};

TStringGrid::TStringGrid(QWidget *parent)
    : TStringGrid(5, 5, parent)
{
}

TStringGrid::TStringGrid(int ColCount, int RowCount, QWidget *parent)
    : QTableWidget(parent)
{
    m_colCount = qMax(ColCount, m_fixedCols + 1);
    m_rowCount = qMax(RowCount, m_fixedRows + 1);
    setItemDelegate(new StringGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(false); // Tab leaves the grid, as in any other control
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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

int TStringGrid::ColWidth(int col) const
{
    return columnWidth(col);
}

void TStringGrid::SetColWidth(int col, int width)
{
    m_colWidths.insert(col, width);
    setColumnWidth(col, width);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
    m_fixedRowHeight = height;
    for (int col = 0; col < columnCount(); ++col)
        SetHeaderSizeHint(horizontalHeaderItem(col));
}

void TStringGrid::SetHeaderSizeHint(QTableWidgetItem *header) const
{
    // A header of a fixed height takes that height whatever its texts need, but the table asks
    // its size hint at every change of font or shape, which measures every section's text in
    // bold: a face of its own to load for nothing. The hint says the height it keeps.
    if (header && m_fixedRowHeight > 0)
        header->setSizeHint(QSize(0, m_fixedRowHeight));
}

void TStringGrid::SetGridLines(bool horizontal, bool vertical)
{
    m_horizontalLines = horizontal;
    m_verticalLines = vertical;
    // The table draws both kinds or none; vertical lines alone are the delegate's.
    setShowGrid(horizontal);
    viewport()->update();
}

void TStringGrid::SetRangeSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
}

void TStringGrid::SetAlwaysShowEditor(bool on)
{
    m_alwaysShowEditor = on;
    OpenEditorIfWanted();
}

bool TStringGrid::EditorChanged() const
{
    if (!m_editor || !m_editIndex.isValid())
        return false;
    const int row = m_editIndex.row() + m_fixedRows;
    return m_editor->text() != m_cells.value(Key(m_editIndex.column(), row)).text;
}

bool TStringGrid::IsEditedCell(int col, int row) const
{
    return m_editor && m_editIndex.isValid() && m_editIndex.column() == col
        && m_editIndex.row() + m_fixedRows == row;
}

QString TStringGrid::Cell(int col, int row) const
{
    if (IsEditedCell(col, row))
        return m_editor->text();
    return m_cells.value(Key(col, row)).text;
}

void TStringGrid::SetCell(int col, int row, const QString &text)
{
    m_cells[Key(col, row)].text = text;
    ShowCell(col, row);
    if (IsEditedCell(col, row) && m_editor->text() != text) {
        m_editor->setMaxLength(NoEditLimit);
        m_editor->setText(text);
        ApplyEditLimit();
    }
}

int TStringGrid::Object(int col, int row) const
{
    return m_cells.value(Key(col, row)).object;
}

void TStringGrid::SetObject(int col, int row, int value)
{
    m_cells[Key(col, row)].object = value;
}

bool TStringGrid::CellEditable(int col, int row) const
{
    return col >= m_fixedCols && row >= m_fixedRows && !m_cells.value(Key(col, row)).locked;
}

void TStringGrid::SetCellEditable(int col, int row, bool editable)
{
    CellData &cell = m_cells[Key(col, row)];
    if (cell.locked == !editable)
        return;
    cell.locked = !editable;
    if (!editable && IsEditedCell(col, row))
        SetEditorMode(false);
    ShowCell(col, row);
}

int TStringGrid::Col() const
{
    return currentColumn();
}

int TStringGrid::Row() const
{
    const int row = currentRow();
    return row < 0 ? row : row + m_fixedRows;
}

void TStringGrid::SetCurrentCell(int col, int row)
{
    setCurrentCell(row - m_fixedRows, col);
}

void TStringGrid::SetEditLimit(int limit)
{
    m_editLimit = qMax(0, limit);
    ApplyEditLimit();
}

void TStringGrid::ApplyEditLimit()
{
    if (!m_editor)
        return;
    if (m_editLimit == 0) {
        m_editor->setMaxLength(NoEditLimit);
        return;
    }
    // QLineEdit cuts a longer text to its maximum length; a limit must only stop
    // typing, never shorten what the cell already holds.
    m_editor->setMaxLength(qMax(m_editLimit, int(m_editor->text().size())));
}

bool TStringGrid::EditorMode() const
{
    return m_editor && state() == QAbstractItemView::EditingState;
}

void TStringGrid::SetEditorMode(bool open)
{
    if (open) {
        if (!EditorMode() && currentIndex().isValid())
            edit(currentIndex());
    } else if (m_editor) {
        QLineEdit *editor = m_editor;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QLineEdit *TStringGrid::InplaceEditor() const
{
    return m_editor;
}

int TStringGrid::EditorCaret() const
{
    return m_editor ? m_editor->cursorPosition() : 0;
}

void TStringGrid::SetEditorCaret(int position)
{
    if (m_editor) {
        m_editor->deselect();
        m_editor->setCursorPosition(position);
    }
}

bool TStringGrid::EditorHasSelection() const
{
    return m_editor && m_editor->hasSelectedText();
}

void TStringGrid::PostTypedChar(QChar ch)
{
    QCoreApplication::postEvent(this, new TypedCharEvent(ch));
}

bool TStringGrid::event(QEvent *e)
{
    if (e->type() == TypedCharEvent::EventType()) {
        const QChar ch = static_cast<TypedCharEvent *>(e)->character;
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        if (m_editor)
            QCoreApplication::sendEvent(m_editor, &typed);
        else
            keyPressEvent(&typed); // typing opens the editor with the character
        return true;
    }
    return QTableWidget::event(e);
}

void TStringGrid::SetReadOnly(bool on)
{
    m_readOnly = on;
    if (on)
        SetEditorMode(false);
    else
        OpenEditorIfWanted();
}

bool TStringGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_readOnly)
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    event->setAccepted(false);
    if (!m_readOnly)
        Q_EMIT KeyDown(event);
    if (event->isAccepted())
        return;
    if (event->key() == Qt::Key_Escape) {
        event->ignore(); // the window's: a dialog closes
        return;
    }
    event->accept();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (IsEnterKey(event->key()) && plain && currentIndex().isValid()) {
        if (!edit(currentIndex(), QAbstractItemView::EditKeyPressed, event))
            event->ignore();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool TStringGrid::FilterEditorKey(QKeyEvent *event)
{
    event->setAccepted(false);
    Q_EMIT KeyDown(event);
    if (event->isAccepted())
        return true;
    event->accept();
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Leave the grid instead of moving to the next cell.
        QLineEdit *editor = m_editor;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return false;
}

void TStringGrid::showEvent(QShowEvent *event)
{
    m_shown = true;
    QTableWidget::showEvent(event);
}

void TStringGrid::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    OpenEditorIfWanted();
}

void TStringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableWidget::currentChanged(current, previous);
    OpenEditorIfWanted();
}

void TStringGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool ours = editor == m_editor;
    const QModelIndex index = m_editIndex;
    const QString typed = ours ? m_editor->text() : QString();
    if (ours) {
        m_editor = nullptr;
        m_editIndex = QPersistentModelIndex();
    }
    QTableWidget::closeEditor(editor, hint);
    if (ours && index.isValid()) {
        // A cancelled edit brings the cell's text back: tell the owner it changed again.
        const int col = index.column();
        const int row = index.row() + m_fixedRows;
        const QString kept = m_cells.value(Key(col, row)).text;
        if (typed != kept)
            Q_EMIT EditTextSet(col, row, kept);
    }
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem
        && hasFocus())
        OpenEditorIfWanted();
}

void TStringGrid::commitData(QWidget *editor)
{
    m_committing = true;
    QTableWidget::commitData(editor);
    m_committing = false;
}

void TStringGrid::OpenEditorIfWanted()
{
    if (!m_alwaysShowEditor || m_editor || !hasFocus() || !isEnabled())
        return;
    const QModelIndex index = currentIndex();
    if (index.isValid() && index.column() >= m_fixedCols)
        edit(index);
}

void TStringGrid::EditorCreated(QLineEdit *editor, const QModelIndex &index)
{
    m_editor = editor;
    m_editIndex = index;
    connect(editor, &QLineEdit::textEdited, this, &TStringGrid::EditorTextEdited);
    Q_EMIT EditorRequested(index.column(), index.row() + m_fixedRows);
}

void TStringGrid::EditorTextEdited(const QString &text)
{
    if (!m_editIndex.isValid())
        return;
    Q_EMIT EditTextSet(m_editIndex.column(), m_editIndex.row() + m_fixedRows, text);
}

void TStringGrid::Rebuild()
{
    m_filling = true;
    // What the table shows already stays as it is; only the cells it gains are shown, or every
    // cell when the fixed ones change, which moves each cell to another place of the table.
    const bool moved = m_builtFixedRows != m_fixedRows || m_builtFixedCols != m_fixedCols;
    const int keptCols = moved ? 0 : qMin(m_builtCols, m_colCount);
    const int keptRows = moved ? 0 : qMin(m_builtRows, m_rowCount);
    // A table lays its header out anew for every change of its counts, measuring the header's
    // texts; until the grid first shows, that is left to its showing.
    if (!m_shown)
        horizontalHeader()->setVisible(false);
    setColumnCount(m_colCount);
    setRowCount(m_rowCount - m_fixedRows);
    horizontalHeader()->setVisible(m_fixedRows > 0);
    for (auto it = m_colWidths.cbegin(); it != m_colWidths.cend(); ++it) {
        if (it.key() < m_colCount)
            setColumnWidth(it.key(), it.value());
    }
    for (int row = 0; row < m_rowCount; ++row) {
        for (int col = row < keptRows ? keptCols : 0; col < m_colCount; ++col)
            ShowCell(col, row);
    }
    m_builtCols = m_colCount;
    m_builtRows = m_rowCount;
    m_builtFixedCols = m_fixedCols;
    m_builtFixedRows = m_fixedRows;
    m_filling = false;
}

void TStringGrid::ShowCell(int col, int row)
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return;
    const CellData stored = m_cells.value(Key(col, row));
    const QString &text = stored.text;
    const bool wasFilling = m_filling;
    m_filling = true;
    if (row < m_fixedRows) {
        if (QTableWidgetItem *header = horizontalHeaderItem(col)) {
            header->setText(text);
        } else {
            header = new QTableWidgetItem(text);
            SetHeaderSizeHint(header);
            setHorizontalHeaderItem(col, header);
        }
    } else {
        const int viewRow = row - m_fixedRows;
        if (QTableWidgetItem *cell = item(viewRow, col)) {
            cell->setText(text);
            const Qt::ItemFlags flags = col < m_fixedCols || stored.locked ? Qt::NoItemFlags : CellFlags;
            if (cell->flags() != flags)
                cell->setFlags(flags);
        } else if (col < m_fixedCols || !text.isEmpty() || stored.locked) {
            // An empty cell needs no item until it gets a text: the table draws, edits and
            // selects it as one. Fixed cells are drawn as headers, and they and the cells that
            // take no edit are passed by the cursor.
            cell = new QTableWidgetItem(text);
            if (col < m_fixedCols || stored.locked)
                cell->setFlags(Qt::NoItemFlags);
            setItem(viewRow, col, cell);
        }
    }
    m_filling = wasFilling;
}

void TStringGrid::OnItemChanged(QTableWidgetItem *changed)
{
    if (m_filling)
        return;
    const int col = changed->column();
    const int row = changed->row() + m_fixedRows;
    CellData &cell = m_cells[Key(col, row)];
    if (cell.text == changed->text())
        return;
    cell.text = changed->text();
    if (!m_committing)
        Q_EMIT EditTextSet(col, row, cell.text);
}
