#include "pages/Wizard_CommonSP.h"

#include "components/QalControlUtils.h"
#include "components/QalNumberEdit.h"
#include "components/QalProgressForm.h"
#include "driver/DriverAccess.h"
#include "platform/CaptionFit.h"
#include "platform/CheckBox.h"
#include "platform/Edit.h"
#include "platform/LayoutFont.h"
#include "platform/Panel.h"
#include "wizard/SettingTransfer.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int ServedModel = 106; // the model whose cutter cannot be switched off
constexpr int InputLeft = 247;
constexpr int InputWidth = 154;
constexpr int LabelGap = 4; // the least room between a label and its input

// Nearest whole number, halves to the even neighbour.
int RoundToInt(double Value)
{
    const double rounded = std::nearbyint(Value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return -1;
    return int(rounded);
}

} // namespace

TfrmWizard_CommonSP::TfrmWizard_CommonSP(QWidget *Host)
    : TCustomWizardForm(Host)
{
    CreateLayout();
    FormCreate(this);
    FitListsToItems();
}

TfrmWizard_CommonSP::~TfrmWizard_CommonSP() = default;

QLabel *TfrmWizard_CommonSP::AddLabel(const QString &Name, const QString &Caption, int Top, int Width)
{
    auto *label = new QLabel(Caption, this);
    label->setObjectName(Name);
    // The design width suits a narrow font; a wider one must not cut the caption.
    label->setGeometry(6, Top, qMax(Width, label->sizeHint().width()), 13);
    return label;
}

QComboBox *TfrmWizard_CommonSP::AddList(const QString &Name, int Top, QLabel *Label)
{
    auto *list = new QComboBox(this);
    list->setObjectName(Name);
    list->setGeometry(InputLeft, Top, InputWidth, 21);
    Label->setBuddy(list);
    connect(list, &QComboBox::currentIndexChanged, this, [this, list] { ControlChange(list); });
    return list;
}

TCheckBox *TfrmWizard_CommonSP::AddCheckBox(const QString &Name, const QString &Caption, int Left, int Top,
                                            int Width, bool Wraps)
{
    auto *box = new TCheckBox(Caption, this);
    box->setObjectName(Name);
    box->SetCaptionLeft(true);
    box->SetWordWrap(Wraps);
    box->setGeometry(Left, Top, Width, 16);
    connect(box, &QCheckBox::clicked, this, [this, box] { ControlChange(box); });
    return box;
}

void TfrmWizard_CommonSP::CreateLayout()
{
    setObjectName(QStringLiteral("frmWizard_CommonSP"));
    setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, QFont::SansSerif));
    resize(403, 351);

    lblAccessPassword = AddLabel(QStringLiteral("lblAccessPassword"), QStringLiteral("Пароль доступа ККМ:"), 12, 110);
    edtAccessPassword = new TEdit(this);
    edtAccessPassword->setObjectName(QStringLiteral("edtAccessPassword"));
    edtAccessPassword->setGeometry(InputLeft, 8, InputWidth, 21);
    // Masked whatever it holds; a password edit also refuses copy and drag.
    edtAccessPassword->setEchoMode(QLineEdit::Password);
    edtAccessPassword->SetMaxLength(0);
    lblAccessPassword->setBuddy(edtAccessPassword);
    connect(edtAccessPassword, &QLineEdit::textChanged, this, [this] { ControlChange(edtAccessPassword); });

    lblArea = AddLabel(QStringLiteral("lblArea"), QStringLiteral("Сфера применения ККМ:"), 36, 127);
    cbArea = AddList(QStringLiteral("cbArea"), 32, lblArea);
    lblSpeed = AddLabel(QStringLiteral("lblSpeed"), QStringLiteral("Скорость обмена с ПК:"), 60, 119);
    cbSpeed = AddList(QStringLiteral("cbSpeed"), 56, lblSpeed);
    lblPrintMethod = AddLabel(QStringLiteral("lblPrintMethod"), QStringLiteral("Способ печати чека:"), 84, 103);
    cbPrintMethod = AddList(QStringLiteral("cbPrintMethod"), 80, lblPrintMethod);
    lblCut = AddLabel(QStringLiteral("lblCut"), QStringLiteral("Отрезка:"), 108, 46);
    cbCut = AddList(QStringLiteral("cbCut"), 104, lblCut);

    lblLSpacing = AddLabel(QStringLiteral("lblLSpacing"), QStringLiteral("Межстрочный интервал:"), 134, 124);
    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(InputLeft, 128, 153, 25);
    lveLSpacing = new TQalIntNumberEdit(Panel1);
    lveLSpacing->setObjectName(QStringLiteral("lveLSpacing"));
    lveLSpacing->setGeometry(0, 0, 153, 21);
    lblLSpacing->setBuddy(lveLSpacing);

    lblECRNumber = AddLabel(QStringLiteral("lblECRNumber"), QStringLiteral("Номер кассы:"), 156, 72);
    lveECRNumber = new TQalIntNumberEdit(this);
    lveECRNumber->setObjectName(QStringLiteral("lveECRNumber"));
    lveECRNumber->setGeometry(InputLeft, 152, 153, 21);
    lblECRNumber->setBuddy(lveECRNumber);

    const auto setUpNumber = [this](TQalIntNumberEdit *edit, int min, int max, int value) {
        edit->SetSigned(false);
        edit->SetMaxBoundCheck(false);
        edit->SetMinBoundCheck(false);
        edit->SetUpDownButtons(true);
        edit->SetEditorEnabled(true);
        edit->SetIncrement(1);
        edit->SetIntDecimals(10);
        edit->SetMinValue(min);
        edit->SetMaxValue(max);
        edit->SetValue(value);
        connect(edit, &TQalCustomNumberEdit::Change, this, [this, edit] { ControlChange(edit); });
    };
    setUpNumber(lveLSpacing, 0, 255, 0);
    setUpNumber(lveECRNumber, 1, 9999, 1);

    chkCompactPrint = AddCheckBox(QStringLiteral("chkCompactPrint"), QStringLiteral("Печать сжатым шрифтом"),
                                  6, 182, 235, true);
    chkOpenDrawer = AddCheckBox(QStringLiteral("chkOpenDrawer"), QStringLiteral("Авт. открытие ящика"),
                                246, 182, 155, true);
    chkPrintItogo = AddCheckBox(QStringLiteral("chkPrintItogo"),
                                QStringLiteral("Печать поля \"ИТОГО\" при первой оплате"), 6, 206, 235, true);
    chkExtendedReport = AddCheckBox(QStringLiteral("chkExtendedReport"), QStringLiteral("Расширенный Z-отчет"),
                                    246, 206, 155, true);
    chkPrintClishe = AddCheckBox(QStringLiteral("chkPrintClishe"), QStringLiteral("Печать рекламного текста"),
                                 6, 230, 235, false);
    chkIncassation = AddCheckBox(QStringLiteral("chkIncassation"), QStringLiteral("Производить инкассацию"),
                                 246, 230, 155, false);
    chkPrintOpenSession = AddCheckBox(QStringLiteral("chkPrintOpenSession"),
                                      QStringLiteral("Печатать документ открытия смены"), 6, 254, 235, true);
    chkPrintHeaderEnd = AddCheckBox(QStringLiteral("chkPrintHeaderEnd"),
                                    QStringLiteral("Печатать заголовок документа в конце"), 6, 278, 235, true);
    chkPrintZeroRegisters = AddCheckBox(QStringLiteral("chkPrintZeroRegisters"),
                                        QStringLiteral("Нулевые значения счетчиков в Z-отчёте"), 6, 302, 235, true);
    chkSoftDocNum = AddCheckBox(QStringLiteral("chkSoftDocNum"), QStringLiteral("Программная нумерация документов"),
                                6, 326, 235, false);

    const QList<QWidget *> tabOrder = {
        cbArea, cbSpeed, cbPrintMethod, cbCut, chkIncassation, chkPrintItogo, chkPrintZeroRegisters,
        chkPrintClishe, chkPrintOpenSession, chkPrintHeaderEnd, lveLSpacing, chkExtendedReport,
        edtAccessPassword, chkCompactPrint, chkOpenDrawer, lveECRNumber, chkSoftDocNum,
    };
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TfrmWizard_CommonSP::FitListsToItems()
{
    // A list too narrow for one of its items grows to the right, keeping its left edge in line
    // with the other inputs as long as the page has room, and otherwise towards its label.
    const std::pair<const QLabel *, QComboBox *> rows[] = {
        {lblArea, cbArea}, {lblSpeed, cbSpeed}, {lblPrintMethod, cbPrintMethod}, {lblCut, cbCut}};
    for (const auto &[label, list] : rows) {
        const int needed = ItemsWidth(list);
        if (needed <= list->width())
            continue;
        const int right = std::min(list->x() + needed, width());
        const int left = std::max(right - needed, label->geometry().right() + 1 + LabelGap);
        list->setGeometry(left, list->y(), right - left, list->height());
    }
}

void TfrmWizard_CommonSP::FormCreate(QObject *Sender)
{
    Q_UNUSED(Sender)
    const QVariant &driver = OwnerMainForm()->Driver;
    const int model = DriverAccess::GetInt(driver, "Model");
    if (model == 101)
        edtAccessPassword->SetMaxLength(8);
    else if (model == 104 || model == 105 || model == 108)
        edtAccessPassword->SetMaxLength(4);

    const QSignalBlocker blockMethod(cbPrintMethod);
    const QSignalBlocker blockCut(cbCut);
    const QSignalBlocker blockSpeed(cbSpeed);
    const QSignalBlocker blockArea(cbArea);

    cbPrintMethod->addItem(QStringLiteral("Каждая регистрация"), 0);
    cbPrintMethod->addItem(QStringLiteral("После закрытия"), 1);

    if (DriverAccess::GetInt(driver, "Model") != ServedModel)
        cbCut->addItem(QStringLiteral("Нет"), 0);
    cbCut->addItem(QStringLiteral("Полностью"), 1);
    cbCut->addItem(QStringLiteral("Не полностью"), 2);

    const std::pair<const char *, int> speeds[] = {
        {"1200 бод", 1},  {"2400 бод", 2},  {"4800 бод", 3},  {"9600 бод", 4},   {"14400 бод", 5},
        {"19200 бод", 9}, {"38400 бод", 6}, {"57600 бод", 7}, {"115200 бод", 8},
    };
    for (const auto &[text, code] : speeds)
        cbSpeed->addItem(QString::fromUtf8(text), code);

    cbArea->addItem(QStringLiteral("Для торговли"), 0);
    cbArea->addItem(QStringLiteral("Для сферы услуг"), 1);
    cbArea->addItem(QStringLiteral("Для отелей и ресторанов"), 2);
    cbArea->addItem(QStringLiteral("Для нефтеторговли"), 4);

    for (QComboBox *list : {cbPrintMethod, cbCut, cbSpeed, cbArea})
        list->setCurrentIndex(-1);
}

void TfrmWizard_CommonSP::ReadCheck(int Purpose, TCheckBox *Box)
{
    const int number = RoundToInt(ReadValue(Purpose, OwnerMainForm()->Driver, {Box}, 0));
    SetCheckedSilently(Box, number > 0);
}

void TfrmWizard_CommonSP::ReadList(int Purpose, QLabel *Label, QComboBox *List)
{
    const int number = RoundToInt(ReadValue(Purpose, OwnerMainForm()->Driver, {Label, List}, 0));
    SelectComboValue(List, number);
}

void TfrmWizard_CommonSP::ReadNumber(int Purpose, QLabel *Label, TQalIntNumberEdit *Edit)
{
    const int number = RoundToInt(ReadValue(Purpose, OwnerMainForm()->Driver, {Label, Edit}, 0));
    Edit->SetValue(number);
}

void TfrmWizard_CommonSP::ReadSettings(TQalProgressForm *Progress)
{
    const QVariant &driver = OwnerMainForm()->Driver;
    const auto step = [Progress] { Progress->StepBy(1); };

    QString password;
    ReadCaption(121, driver, {lblAccessPassword, edtAccessPassword}, 0, password);
    SetTextSilently(edtAccessPassword, password);
    step();

    {
        const int method = RoundToInt(ReadValue(198, driver, {lblPrintMethod, cbPrintMethod}, 0));
        const QSignalBlocker block(cbPrintMethod);
        cbPrintMethod->setCurrentIndex(method >= 0 && method < cbPrintMethod->count() ? method : -1);
        step();
    }
    ReadCheck(52, chkCompactPrint);
    step();
    ReadCheck(46, chkOpenDrawer);
    step();
    ReadCheck(55, chkIncassation);
    step();
    ReadCheck(213, chkPrintItogo);
    step();
    ReadCheck(214, chkPrintZeroRegisters);
    step();
    ReadList(51, lblCut, cbCut);
    step();
    ReadList(8, lblArea, cbArea);
    step();
    ReadCheck(196, chkPrintHeaderEnd);
    step();
    ReadNumber(60, lblLSpacing, lveLSpacing);
    step();
    ReadNumber(0, lblECRNumber, lveECRNumber);
    step();
    ReadCheck(45, chkPrintClishe);
    step();
    ReadCheck(73, chkPrintOpenSession);
    step();
    {
        // Only bit 0 is shown; a value with other bits set must be written back normalised.
        int report = RoundToInt(ReadValue(207, driver, {chkExtendedReport}, 0));
        if (report > 1) {
            OwnerMainForm()->PageModified(this);
            report &= 0x1;
        }
        SetCheckedSilently(chkExtendedReport, report > 0);
        step();
    }
    ReadCheck(253, chkSoftDocNum);
    step();
    ReadList(ExchangeSpeedPurpose, lblSpeed, cbSpeed);
    step();
}

void TfrmWizard_CommonSP::WriteSettings(TQalProgressForm *Progress)
{
    const QVariant &driver = OwnerMainForm()->Driver;
    const auto check = [](const TCheckBox *box) { return box->isChecked() ? 1.0 : 0.0; };

    if (edtAccessPassword->Tag() == 1)
        WriteCaption(121, edtAccessPassword->text(), driver);
    Progress->StepBy(1);

    const std::pair<int, double> values[] = {
        {198, ComboValue(cbPrintMethod)},
        {52, check(chkCompactPrint)},
        {46, check(chkOpenDrawer)},
        {55, check(chkIncassation)},
        {213, check(chkPrintItogo)},
        {214, check(chkPrintZeroRegisters)},
        {51, ComboValue(cbCut)},
        {8, ComboValue(cbArea)},
        {196, check(chkPrintHeaderEnd)},
        {60, double(lveLSpacing->Value())},
        {0, double(lveECRNumber->Value())},
        {45, check(chkPrintClishe)},
        {73, check(chkPrintOpenSession)},
        {207, check(chkExtendedReport)},
        {253, check(chkSoftDocNum)},
    };
    for (const auto &[purpose, value] : values) {
        WriteValue(purpose, driver, value);
        Progress->StepBy(1);
    }
    // A speed the list does not know shows no selection; writing the first item's code would
    // switch the link to 1200 baud behind the operator's back.
    const bool SpeedKnown = cbSpeed->currentIndex() >= 0;
    if (SpeedKnown)
        WriteValue(ExchangeSpeedPurpose, driver, ComboValue(cbSpeed));
    Progress->StepBy(1);
    if (SpeedKnown)
        PauseAfterSpeedChange();
}

void TfrmWizard_CommonSP::ControlChange(QObject *Sender)
{
    if (qobject_cast<TEdit *>(Sender))
        edtAccessPassword->SetTag(1);
    ReportModified();
}
