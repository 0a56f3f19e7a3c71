#include "pages/Wizard_ClisheProp.h"

#include "components/QalProgressForm.h"
#include "platform/LayoutFont.h"
#include "platform/StringGrid.h"
#include "wizard/SettingTransfer.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QKeyEvent>

TfrmWizard_ClisheProp::TfrmWizard_ClisheProp(QWidget *Host, int FirstPurpose, int LineCount)
    : TCustomWizardForm(Host)
{
    CreateLayout();
    FLineCount = LineCount;
    FFirstPurpose = FirstPurpose;
}

TfrmWizard_ClisheProp::~TfrmWizard_ClisheProp() = default;

void TfrmWizard_ClisheProp::CreateLayout()
{
    setObjectName(QStringLiteral("frmWizard_ClisheProp"));
    setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, QFont::SansSerif));
    resize(352, 149);

    SGClishe = new TStringGrid(this);
    SGClishe->setObjectName(QStringLiteral("SGClishe"));
    SGClishe->setFont(MakeFont(QStringLiteral("Courier New"), 8, QFont::TypeWriter));
    SGClishe->SetColCount(2);
    SGClishe->SetFixedCols(1);
    SGClishe->SetFixedRows(1);
    SGClishe->SetRowCount(6);
    SGClishe->SetDefaultRowHeight(18);
    SGClishe->SetColWidth(0, 30);
    SGClishe->SetColWidth(1, 277);
    SGClishe->SetGridLines(false, true);
    SGClishe->SetRangeSelect(false);
    SGClishe->SetAlwaysShowEditor(true);
    SGClishe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SGClishe);

    connect(SGClishe, &TStringGrid::EditTextSet, this, [this](int col, int row, const QString &text) {
        HandleExceptionsLater([&] { SGClisheSetEditText(SGClishe, col, row, text); });
    });
    connect(SGClishe, &TStringGrid::EditorRequested, this, [this](int col, int row) {
        HandleExceptionsLater([&] {
            QString mask;
            SGClisheGetEditMask(SGClishe, col, row, mask);
        });
    });
    connect(SGClishe, &TStringGrid::KeyDown, this,
            [this](QKeyEvent *key) { HandleExceptionsLater([&] { SGClisheKeyDown(SGClishe, key); }); });
}

void TfrmWizard_ClisheProp::ReadSettings(TQalProgressForm *Progress)
{
    const QVariant &driver = OwnerMainForm()->Driver;
    SGClishe->SetTag(0);
    for (int i = 1; i <= FLineCount; ++i) {
        const int row = SGClishe->FixedRows() + i - 1;
        SGClishe->SetCell(0, row, QString::number(i));
        QString text;
        ReadCaption(FFirstPurpose + i - 1, driver, {SGClishe}, 1, text);
        SGClishe->SetCell(1, row, text);
        Progress->StepBy(1);
    }
    const int spaceWidth = QFontMetrics(SGClishe->font()).horizontalAdvance(QLatin1Char(' '));
    SGClishe->SetColWidth(1, SGClishe->Object(1, 0) * spaceWidth + 4);
}

void TfrmWizard_ClisheProp::WriteSettings(TQalProgressForm *Progress)
{
    const QVariant &driver = OwnerMainForm()->Driver;
    for (int i = 1; i <= FLineCount; ++i) {
        WriteCaption(FFirstPurpose + i - 1, SGClishe->Cell(1, SGClishe->FixedRows() + i - 1), driver);
        Progress->StepBy(1);
    }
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
    if (SGClishe->InplaceEditor())
        SGClishe->SetEditLimit(SGClishe->Object(1, 0));
    Value.clear();
}

bool TfrmWizard_ClisheProp::AtLineStart() const
{
    return SGClishe->EditorMode() && SGClishe->EditorCaret() == 0 && !SGClishe->EditorHasSelection();
}

void TfrmWizard_ClisheProp::SGClisheKeyDown(QObject *Sender, QKeyEvent *Key)
{
    const Qt::KeyboardModifiers held =
        Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
    const bool del = Key->key() == Qt::Key_Delete;
    if (held != Qt::NoModifier || !(enter || del) || !AtLineStart())
        return;

    const int col = SGClishe->Col();
    const int row = SGClishe->Row();
    const int last = SGClishe->RowCount() - 1;
    if (enter) {
        if (!SGClishe->Cell(col, last).isEmpty())
            return;
        ShiftCellsDown(SGClishe, col, row);
        SGClishe->SetCell(col, row, QString());
    } else {
        if (!SGClishe->Cell(col, row).isEmpty())
            return;
        ShiftCellsUp(SGClishe, col, row);
        SGClishe->SetCell(col, last, QString());
    }
    if (SGClishe->EditorMode())
        SGClishe->SetEditorCaret(0);
    Key->accept();
    // Cells moved by code are not reported as edits; the moved lines must be written.
    ControlChange(Sender);
}

void TfrmWizard_ClisheProp::ShiftCellsDown(TStringGrid *Grid, int Col, int FromRow)
{
    const int last = Grid->RowCount() - 1;
    if (FromRow > last - 1)
        return;
    for (int r = last - 1; r >= FromRow; --r) {
        Grid->SetCell(Col, r + 1, Grid->Cell(Col, r));
        Grid->SetObject(Col, r + 1, Grid->Object(Col, r));
    }
}

void TfrmWizard_ClisheProp::ShiftCellsUp(TStringGrid *Grid, int Col, int FromRow)
{
    const int last = Grid->RowCount() - 1;
    if (FromRow > last - 1)
        return;
    for (int r = FromRow; r <= last - 1; ++r) {
        Grid->SetCell(Col, r, Grid->Cell(Col, r + 1));
        Grid->SetObject(Col, r, Grid->Object(Col, r + 1));
    }
}
