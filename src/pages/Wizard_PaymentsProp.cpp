#include "pages/Wizard_PaymentsProp.h"

#include "components/QalControlUtils.h"
#include "components/QalProgressForm.h"
#include "driver/DriverAccess.h"
#include "platform/CaptionFit.h"
#include "platform/Exception.h"
#include "platform/LayoutFont.h"
#include "platform/Panel.h"
#include "platform/StringGrid.h"
#include "wizard/SettingTransfer.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include <cmath>

namespace {

constexpr QChar Tab(u'\t');
constexpr QChar TabMark(u'\u00BB'); // "»"

// Caption purposes of grid rows 1 to 9.
constexpr int NamePurposes[] = {66, 67, 68, 223, 224, 225, 226, 227, 228};
constexpr int FirstAlwaysWrittenRow = 5;

TCharSet CharSetOf(QChar Ch)
{
    TCharSet set;
    set.set(Ch.unicode());
    return set;
}

// Nearest whole number, halves to the even neighbour.
int RoundToInt(double Value)
{
    const double rounded = std::nearbyint(Value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return -1; // far outside any list
    return int(rounded);
}

QString ShownName(const QString &DriverText)
{
    return ReplaceChars(DriverText, CharSetOf(Tab), TabMark);
}

QString DriverName(const QString &ShownText)
{
    return ReplaceChars(ShownText, CharSetOf(TabMark), Tab);
}

} // namespace

void ReplaceCharsInPlace(QString &S, const TCharSet &Chars, QChar NewChar)
{
    for (QChar &ch : S) {
        if (ch.unicode() < Chars.size() && Chars.test(ch.unicode()))
            ch = NewChar;
    }
}

QString ReplaceChars(const QString &S, const TCharSet &Chars, QChar NewChar)
{
    QString copy = S;
    ReplaceCharsInPlace(copy, Chars, NewChar);
    return copy;
}

TfrmWizard_PaymentsProp::TfrmWizard_PaymentsProp(QWidget *Host, bool TabMarkKey)
    : TCustomWizardForm(Host)
{
    CreateLayout();
    FormCreate(this);
    FitListsToFont();
    FTabMarkKey = TabMarkKey;
}

TfrmWizard_PaymentsProp::~TfrmWizard_PaymentsProp() = default;

void TfrmWizard_PaymentsProp::CreateLayout()
{
    setObjectName(QStringLiteral("frmWizard_PaymentsProp"));
    setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, QFont::SansSerif));
    resize(501, 412);

    SGPayments = new TStringGrid(this);
    SGPayments->setObjectName(QStringLiteral("SGPayments"));
    SGPayments->setFont(MakeFont(QStringLiteral("Courier"), 8, QFont::TypeWriter));
    SGPayments->SetColCount(2);
    SGPayments->SetFixedCols(1);
    SGPayments->SetFixedRows(1);
    SGPayments->SetRowCount(2);
    SGPayments->SetDefaultRowHeight(18);
    SGPayments->SetColWidth(0, 180);
    SGPayments->SetColWidth(1, 311);
    SGPayments->SetGridLines(true, true);
    SGPayments->SetRangeSelect(true);

    Panel3 = new TPanel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(103);

    const auto addLabel = [this](const QString &name, const QString &caption, int top, int width) {
        auto *label = new QLabel(caption, Panel3);
        label->setObjectName(name);
        label->setGeometry(4, top, width, 13);
        return label;
    };
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Применение способа расчета 1:"), 8, 164);
    Label94 = addLabel(QStringLiteral("Label94"), QStringLiteral("Применение способа расчета 2:"), 32, 164);
    Label95 = addLabel(QStringLiteral("Label95"), QStringLiteral("Применение способа расчета 3:"), 56, 164);
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Признак сп. расчета по умолч.:"), 80, 159);

    const auto addList = [this](const QString &name, int top, QLabel *label) {
        auto *list = new QComboBox(Panel3);
        list->setObjectName(name);
        list->setGeometry(172, top, 181, 21);
        label->setBuddy(list);
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] { ControlChange(list); });
        return list;
    };
    cbPayment2 = addList(QStringLiteral("cbPayment2"), 6, Label2);
    cbPayment3 = addList(QStringLiteral("cbPayment3"), 30, Label94);
    cbPayment4 = addList(QStringLiteral("cbPayment4"), 54, Label95);
    cbPaymentMode = addList(QStringLiteral("cbPaymentMode"), 78, Label1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SGPayments, 1);
    layout->addWidget(Panel3);

    setTabOrder(SGPayments, cbPayment2);
    setTabOrder(cbPayment2, cbPayment3);
    setTabOrder(cbPayment3, cbPayment4);
    setTabOrder(cbPayment4, cbPaymentMode);

    connect(SGPayments, &TStringGrid::EditTextSet, this, [this](int col, int row, const QString &text) {
        HandleExceptionsLater([&] { SGPaymentsSetEditText(SGPayments, col, row, text); });
    });
    connect(SGPayments, &TStringGrid::EditorRequested, this, [this](int col, int row) {
        HandleExceptionsLater([&] {
            QString mask;
            SGPaymentsGetEditMask(SGPayments, col, row, mask);
        });
    });
    connect(SGPayments, &TStringGrid::KeyDown, this,
            [this](QKeyEvent *key) { HandleExceptionsLater([&] { SGPaymentsKeyDown(SGPayments, key); }); });
}

void TfrmWizard_PaymentsProp::FitListsToFont()
{
    // The design places the lists for a narrow font; a wider one moves them right
    // rather than cutting the labels short.
    const QList<QLabel *> labels = {Label2, Label94, Label95, Label1};
    int listLeft = 172;
    for (QLabel *label : labels) {
        label->resize(qMax(label->width(), label->sizeHint().width()), label->height());
        listLeft = qMax(listLeft, label->geometry().right() + 1 + 4);
    }
    // The lists keep the designed width unless an item of one of them would not show whole in
    // it while closed; then they all grow alike and stay one column.
    const QList<QComboBox *> lists = {cbPayment2, cbPayment3, cbPayment4, cbPaymentMode};
    int listWidth = 0;
    for (QComboBox *list : lists)
        listWidth = qMax(listWidth, qMax(list->width(), ItemsWidth(list)));
    for (QComboBox *list : lists)
        list->setGeometry(listLeft, list->y(), listWidth, list->height());
    QAbstractItemView *modes = cbPaymentMode->view();
    modes->setMinimumWidth(qMax(200, modes->sizeHintForColumn(0) + 2 * modes->frameWidth() + 8));
}

void TfrmWizard_PaymentsProp::FormCreate(QObject *Sender)
{
    Q_UNUSED(Sender)
    const QSignalBlocker block2(cbPayment2);
    const QSignalBlocker block3(cbPayment3);
    const QSignalBlocker block4(cbPayment4);
    const QSignalBlocker blockMode(cbPaymentMode);

    cbPayment2->addItems({QStringLiteral("Способ расчета запрещён"),
                          QStringLiteral("Контроль отключать нельзя"),
                          QStringLiteral("Контроль отключать можно")});
    for (QComboBox *copy : {cbPayment3, cbPayment4}) {
        for (int i = 0; i < cbPayment2->count(); ++i)
            copy->addItem(cbPayment2->itemText(i));
    }
    // Nothing is chosen until the device says so.
    for (QComboBox *list : {cbPayment2, cbPayment3, cbPayment4})
        list->setCurrentIndex(-1);

    SGPayments->SetCell(0, 0, QStringLiteral("Сп. расчета в драйвере"));
    SGPayments->SetCell(1, 0, QStringLiteral("Наименование"));

    const QString modes[] = {
        QStringLiteral("1 - ПРЕДОПЛАТА 100%"),      QStringLiteral("2 - ПРЕДОПЛАТА"),
        QStringLiteral("3 - АВАНС"),                QStringLiteral("4 - ПОЛНЫЙ РАСЧЕТ"),
        QStringLiteral("5 - ЧАСТИЧНЫЙ РАСЧЕТ И КРЕДИТ"), QStringLiteral("6 - ПЕРЕДАЧА В КРЕДИТ"),
        QStringLiteral("7 - ОПЛАТА КРЕДИТА"),
    };
    int number = 1;
    for (const QString &mode : modes)
        cbPaymentMode->addItem(mode, number++);
    cbPaymentMode->setCurrentIndex(-1);
    // The open list is wider than the box, so that the long attributes fit.
    cbPaymentMode->view()->setMinimumWidth(200);
}

void TfrmWizard_PaymentsProp::ReadUsage(int Purpose, QLabel *Label, QComboBox *List)
{
    const double number = ReadValue(Purpose, OwnerMainForm()->Driver, {Label, List}, 0);
    const int index = RoundToInt(number);
    const QSignalBlocker block(List);
    List->setCurrentIndex(index >= 0 && index < List->count() ? index : -1);
}

void TfrmWizard_PaymentsProp::ReadSettings(TQalProgressForm *Progress)
{
    const QVariant &driver = OwnerMainForm()->Driver;
    ReadUsage(2, Label2, cbPayment2);
    Progress->StepBy(1);
    ReadUsage(3, Label94, cbPayment3);
    Progress->StepBy(1);
    ReadUsage(41, Label95, cbPayment4);
    Progress->StepBy(1);

    SGPayments->SetTag(0);
    for (int row = 1; row <= 9; ++row) {
        SGPayments->SetCell(0, row, QString::number(row));
        QString text;
        ReadCaption(NamePurposes[row - 1], driver, {SGPayments}, 1, text);
        SGPayments->SetCell(1, row, ShownName(text));
        if (row < FirstAlwaysWrittenRow)
            FReadNames[size_t(row)] = SGPayments->Cell(1, row);
        Progress->StepBy(1);
    }

    const double mode = ReadValue(322, driver, {Label1, cbPaymentMode}, 0);
    SelectComboValue(cbPaymentMode, RoundToInt(mode));
    Progress->StepBy(1);
}

void TfrmWizard_PaymentsProp::WriteSettings(TQalProgressForm *Progress)
{
    const QVariant &driver = OwnerMainForm()->Driver;
    WriteValue(2, driver, cbPayment2->currentIndex());
    Progress->StepBy(1);
    WriteValue(3, driver, cbPayment3->currentIndex());
    Progress->StepBy(1);
    WriteValue(41, driver, cbPayment4->currentIndex());
    Progress->StepBy(1);

    for (int row = 1; row <= 9; ++row) {
        const int purpose = NamePurposes[row - 1];
        if (row < FirstAlwaysWrittenRow)
            WriteChangedName(row, purpose);
        else
            WriteCaption(purpose, DriverName(SGPayments->Cell(1, row)), driver);
        Progress->StepBy(1);
    }

    WriteValue(322, driver, ComboValue(cbPaymentMode));
    Progress->StepBy(1);
}

void TfrmWizard_PaymentsProp::WriteChangedName(int Row, int Purpose)
{
    const QString shown = SGPayments->Cell(1, Row);
    if (shown == FReadNames[size_t(Row)])
        return;
    const QVariant &driver = OwnerMainForm()->Driver;
    DriverAccess::Put(driver, "CaptionPurpose", Purpose);
    DriverAccess::Put(driver, "Caption", DriverName(shown));
    const int result = DriverAccess::GetInt(driver, "SetCaption");
    if (result == ResultCodes::ReadOnly) {
        throw Exception(QStringLiteral("Параметр \"Способ расчета ") + QString::number(Row)
                        + QStringLiteral("\" доступен только для чтения."));
    }
    if (result != ResultCodes::Success)
        RaiseDriverError(driver);
}

void TfrmWizard_PaymentsProp::ControlChange(QObject *Sender)
{
    Q_UNUSED(Sender)
    ReportModified();
}

void TfrmWizard_PaymentsProp::SGPaymentsSetEditText(QObject *Sender, int ACol, int ARow,
                                                    const QString &Value)
{
    Q_UNUSED(Sender)
    Q_UNUSED(ACol)
    Q_UNUSED(ARow)
    Q_UNUSED(Value)
    ControlChange(nullptr);
}

void TfrmWizard_PaymentsProp::SGPaymentsGetEditMask(QObject *Sender, int ACol, int ARow, QString &Value)
{
    Q_UNUSED(Sender)
    Q_UNUSED(ACol)
    Q_UNUSED(ARow)
    if (SGPayments->InplaceEditor())
        SGPayments->SetEditLimit(SGPayments->Object(1, 0));
    Value.clear();
}

void TfrmWizard_PaymentsProp::SGPaymentsKeyDown(QObject *Sender, QKeyEvent *Key)
{
    Q_UNUSED(Sender)
    const Qt::KeyboardModifiers held =
        Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (FTabMarkKey && Key->key() == Qt::Key_D && held == Qt::AltModifier) {
        SGPayments->PostTypedChar(TabMark);
        Key->accept();
    }
}
