#include "pages/Wizard_ClisheProp.h"

#include "pages/CaptionGrid.h"

#include "exchange/SettingsCatalogue.h"
#include "platform/LayoutFont.h"
#include "platform/StringGrid.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

TfrmWizard_ClisheProp::TfrmWizard_ClisheProp(QWidget *Host, int FirstPurpose, int LineCount)
    : TCustomWizardForm(Host)
    , FLineCount(LineCount)
    , FFirstPurpose(FirstPurpose)
    , FBinding(FR106Catalogue::HeaderLines(FFirstPurpose, FLineCount), [this] { OwnerMainForm()->PageModified(this); })
{
    CreateLayout();
    // Line i (1 to FLineCount) is caption purpose FFirstPurpose + i - 1, read and written in
    // order, one progress step each; every line is written, changed or not, empty or not.
    FBinding.BindControls(this);
    FBinding.Complete();
}

TfrmWizard_ClisheProp::~TfrmWizard_ClisheProp() = default;

void TfrmWizard_ClisheProp::CreateLayout()
{
    setObjectName(QStringLiteral("frmWizard_ClisheProp"));
    setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, QFont::SansSerif));
    resize(352, 149);

    TCaptionGridDesign grid;
    grid.Name = QStringLiteral("SGClishe");
    grid.FontFamily = QStringLiteral("Courier New");
    grid.RowCount = 6;
    grid.NumberWidth = 30;
    grid.TextWidth = 277;
    grid.HorizontalLines = false;
    grid.RangeSelect = false;
    grid.AlwaysShowEditor = true;
    grid.HorizontalScrollBar = false;
    // The header row is blank: the line's number, then its text.
    grid.ColumnNames = {QStringLiteral("Номер строки"), QStringLiteral("Текст строки")};
    SGClishe = CreateCaptionGrid(this, grid);
    SGClishe->setAccessibleName(QStringLiteral("Клише и реклама"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SGClishe);

    ConnectCaptionGrid(this, SGClishe, &TfrmWizard_ClisheProp::SGClisheSetEditText,
                       &TfrmWizard_ClisheProp::SGClisheGetEditMask, &TfrmWizard_ClisheProp::SGClisheKeyDown);
}

void TfrmWizard_ClisheProp::ReadSettings(TQalProgressForm *Progress)
{
    FBinding.Read(OwnerMainForm()->Driver, Progress);
    // The text column is as wide as the longest line the driver allows, in spaces of the grid's
    // fixed-pitch font.
    const int spaceWidth = QFontMetrics(SGClishe->font()).horizontalAdvance(QLatin1Char(' '));
    SGClishe->SetColWidth(CaptionColumn, FBinding.LineLength(SGClishe) * spaceWidth + 4);
}

void TfrmWizard_ClisheProp::WriteSettings(TQalProgressForm *Progress)
{
    FBinding.Write(OwnerMainForm()->Driver, Progress);
}

void TfrmWizard_ClisheProp::ControlChange(QObject *Sender)
{
    Q_UNUSED(Sender)
    ReportModified();
}

void TfrmWizard_ClisheProp::SGClisheSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value)
{
    Q_UNUSED(ACol)
    Q_UNUSED(ARow)
    Q_UNUSED(Value)
    ControlChange(Sender);
}

void TfrmWizard_ClisheProp::SGClisheGetEditMask(QObject *Sender, int ACol, int ARow, QString &Value)
{
    Q_UNUSED(Sender)
    Q_UNUSED(ACol)
    Q_UNUSED(ARow)
    LimitEditorToCaptionLength(SGClishe, FBinding.LineLength(SGClishe));
    Value.clear();
}

bool TfrmWizard_ClisheProp::AtLineStart() const
{
    // The caret and the selection are asked about only while the in-cell editor is open. A
    // selection that begins at the first character does not count as the line's start, so Delete
    // then still removes the selected text.
    return SGClishe->EditorMode() && SGClishe->EditorCaret() == 0 && !SGClishe->EditorHasSelection();
}

void TfrmWizard_ClisheProp::SGClisheKeyDown(QObject *Sender, QKeyEvent *Key)
{
    // The keypad flag is not among the modifiers counted, so Enter on the keypad works like the
    // main one.
    const Qt::KeyboardModifiers held = ShortcutModifiers(Key);
    const bool enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
    const bool del = Key->key() == Qt::Key_Delete;
    if (held != Qt::NoModifier || !(enter || del) || !AtLineStart())
        return;

    const int col = SGClishe->Col();
    const int row = SGClishe->Row();
    const int last = SGClishe->RowCount() - 1;
    // With last = 5, Enter in row 2 moves rows 2 to 4 into 3 to 5 and empties row 2. The last row
    // must be empty beforehand, otherwise its text would be pushed off the grid and lost.
    if (enter) {
        if (!SGClishe->Cell(col, last).isEmpty())
            return;
        ShiftCellsDown(SGClishe, col, row);
        SGClishe->SetCell(col, row, QString());
    } else {
        // Only an empty line is removed; on a line with text the key is left to the editor. With
        // last = 5, Delete in row 2 moves rows 3 to 5 into 2 to 4 and empties row 5.
        if (!SGClishe->Cell(col, row).isEmpty())
            return;
        ShiftCellsUp(SGClishe, col, row);
        SGClishe->SetCell(col, last, QString());
    }
    // With the caret back at the start, a repeated Enter or Delete passes AtLineStart again.
    if (SGClishe->EditorMode())
        SGClishe->SetEditorCaret(0);
    Key->accept();
    // Cells moved by code are not reported as edits; the moved lines must be written.
    ControlChange(Sender);
}

namespace {

// The rows of column Col from FromRow to the last that a line moves through: the header row and
// the line the device lacks take none, since a text moved there would never reach the device.
QList<int> MovableRows(const TStringGrid *Grid, int Col, int FromRow)
{
    QList<int> rows;
    for (int row = std::max(FromRow, Grid->FixedRows()); row < Grid->RowCount(); ++row) {
        if (Col < Grid->FixedCols() || Grid->CellEditable(Col, row))
            rows.append(row);
    }
    return rows;
}

void MoveCell(TStringGrid *Grid, int Col, int From, int To)
{
    Grid->SetCell(Col, To, Grid->Cell(Col, From));
    Grid->SetObject(Col, To, Grid->Object(Col, From));
}

} // namespace

void TfrmWizard_ClisheProp::ShiftCellsDown(TStringGrid *Grid, int Col, int FromRow)
{
    const QList<int> rows = MovableRows(Grid, Col, FromRow);
    for (qsizetype i = rows.size() - 2; i >= 0; --i)
        MoveCell(Grid, Col, rows.at(i), rows.at(i + 1));
}

void TfrmWizard_ClisheProp::ShiftCellsUp(TStringGrid *Grid, int Col, int FromRow)
{
    const QList<int> rows = MovableRows(Grid, Col, FromRow);
    for (qsizetype i = 0; i + 1 < rows.size(); ++i)
        MoveCell(Grid, Col, rows.at(i + 1), rows.at(i));
}
