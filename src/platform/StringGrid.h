#pragma once

#include <QHash>
#include <QTableWidget>

// A grid of text cells counted together with its fixed (header) rows and columns, as
// the settings pages address it. Every cell keeps a text and an attached integer, also
// when it lies outside the current row count, so that shrinking and growing the grid
// keeps what it held. One fixed row and one fixed column are shown as the table's
// headers. The in-cell editor's length limit can be set (0 = no limit).
class TStringGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit TStringGrid(QWidget *parent = nullptr);
    ~TStringGrid() override;

    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int count);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);

    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    int Object(int col, int row) const;
    void SetObject(int col, int row, int value);

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    int EditLimit() const { return m_editLimit; }
    void SetEditLimit(int limit);

Q_SIGNALS:
    // Before the in-cell editor opens on a cell: the place to set its length limit.
    void EditorRequested(int col, int row);
    // The operator changed a cell's text in the editor.
    void EditTextSet(int col, int row, const QString &text);

private:
    struct CellData {
        QString text;
        int object = 0;
    };
    static quint64 Key(int col, int row);
    void Rebuild();
    void ShowCell(int col, int row);
    void OnItemChanged(QTableWidgetItem *item);

    friend class StringGridEditorDelegate;
    QHash<quint64, CellData> m_cells;
    int m_colCount = 5;
    int m_rowCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_tag = 0;
    int m_editLimit = 0;
    bool m_filling = false;
};
