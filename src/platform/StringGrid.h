#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableWidget>

class QKeyEvent;
class QLineEdit;

// A grid of text cells counted together with its fixed rows and columns, as the
// settings pages address it: cell (col, row) with the fixed ones included. Every cell
// keeps a text and an attached integer, also when it lies outside the current row
// count, so that shrinking and growing the grid keeps what it held.
//
// One fixed row and one fixed column are supported. The fixed row is the table's
// header (it also carries the corner cell's text); the fixed column is drawn like a
// header and can be neither selected nor edited. Non-fixed cells are edited in a
// single-line in-cell editor whose length the owner limits when it opens.
class TStringGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit TStringGrid(QWidget *parent = nullptr);
    // ColCount columns and RowCount rows, the one fixed column and row included: the same grid
    // as the setters would make of the default one, laid out once.
    TStringGrid(int ColCount, int RowCount, QWidget *parent = nullptr);
    ~TStringGrid() override;

    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int count);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);

    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    void SetDefaultRowHeight(int height);
    // Lines drawn between non-fixed cells.
    void SetGridLines(bool horizontal, bool vertical);
    // Whether a drag or Shift+arrow selects a range of cells.
    void SetRangeSelect(bool on);
    // The in-cell editor opens whenever a non-fixed cell becomes current.
    void SetAlwaysShowEditor(bool on);
    // A read-only grid shows its cells and moves between them, but opens no editor and passes
    // no key to KeyDown handlers, which edit.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    using QTableWidget::edit;

    // While the editor is open on a cell, its text is the cell's text; setting the
    // text of that cell shows in the editor.
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    int Object(int col, int row) const;
    void SetObject(int col, int row, int value);
    // A cell that takes no edit is drawn greyed, opens no editor and is passed by the cursor,
    // as a disabled control is; it keeps that also outside the current row count. Every
    // non-fixed cell takes edits until told otherwise.
    bool CellEditable(int col, int row) const;
    void SetCellEditable(int col, int row, bool editable);

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // The current cell, counted with the fixed ones.
    int Col() const;
    int Row() const;
    void SetCurrentCell(int col, int row);

    // The in-cell editor's length limit, 0 = no limit. A text that is already longer
    // stays whole: only typing beyond it is refused.
    int EditLimit() const { return m_editLimit; }
    void SetEditLimit(int limit);

    bool EditorMode() const;
    void SetEditorMode(bool open);
    QLineEdit *InplaceEditor() const;
    int EditorCaret() const;
    void SetEditorCaret(int position);
    bool EditorHasSelection() const;

    // Delivers a typed character later, as if the operator had typed it: into the open
    // editor at its caret, or, with the editor closed, opening it on the current cell.
    void PostTypedChar(QChar ch);

Q_SIGNALS:
    // The editor has just opened on a cell: the place to set its length limit.
    void EditorRequested(int col, int row);
    // The operator changed a cell's text in the editor.
    void EditTextSet(int col, int row, const QString &text);
    // A key goes down in the grid or its editor. A handler that accepts the event
    // consumes the key; the grid and its editor then do nothing with it.
    void KeyDown(QKeyEvent *event);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;

private:
    struct CellData {
        QString text;
        int object = 0;
        bool locked = false; // takes no edit
    };
    friend class StringGridDelegate;

    static quint64 Key(int col, int row);
    void Rebuild();
    void ShowCell(int col, int row);
    void SetHeaderSizeHint(QTableWidgetItem *header) const;
    void OnItemChanged(QTableWidgetItem *item);
    bool IsEditedCell(int col, int row) const;
    bool EditorChanged() const;
    // Hooks of the delegate.
    void EditorCreated(QLineEdit *editor, const QModelIndex &index);
    void ApplyEditLimit();
    bool FilterEditorKey(QKeyEvent *event);
    void EditorTextEdited(const QString &text);
    void OpenEditorIfWanted();

    QHash<quint64, CellData> m_cells;
    int m_colCount = 5;
    int m_rowCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_tag = 0;
    int m_editLimit = 0;
    int m_fixedRowHeight = 0; // the header's fixed height; 0 while it sizes itself
    bool m_filling = false;
    bool m_committing = false; // the editor's text, already reported, becomes the cell's
    bool m_alwaysShowEditor = false;
    bool m_readOnly = false;
    bool m_shown = false; // shown at least once
    bool m_horizontalLines = true;
    bool m_verticalLines = true;
    // The shape the table was last built for; nothing yet at first.
    int m_builtCols = 0;
    int m_builtRows = 0;
    int m_builtFixedCols = -1;
    int m_builtFixedRows = -1;
    QHash<int, int> m_colWidths;
    QPointer<QLineEdit> m_editor;
    QPersistentModelIndex m_editIndex;
};
