/*
 * Builds a settings page of fixed-position controls and leaves the transfer of their values to a
 * catalogue-driven binding. The constructor's order matters: the controls are made first, the
 * binding then supplies the lists' items, the lists are widened to fit them, and the password's
 * write condition is added before the binding is completed. From then on reading and writing go
 * through FBinding with the main form's driver. The controls' change signals meet in
 * ControlChange, which marks the password as edited when the sender is a TEdit and reports the
 * page as modified.
 */
#include "pages/Wizard_CommonSP.h"

#include "components/AccessibleControls.h"
#include "components/QalControlUtils.h"
#include "components/QalNumberEdit.h"
#include "components/QalProgressForm.h"
#include "driver/DriverAccess.h"
#include "platform/CaptionFit.h"
#include "platform/TextWidths.h"
#include "wizard/PageReadNotice.h"
#include "platform/CheckBox.h"
#include "platform/Edit.h"
#include "platform/LayoutFont.h"
#include "platform/Panel.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace {

// The shared left edge and width of the inputs: 247 + 154 = 401, which leaves 2 of the page's 403
// pixels free on the right.
constexpr int InputLeft = 247;
constexpr int InputWidth = 154;
constexpr int LabelGap = 4; // the least room between a label and its input

} // namespace

TfrmWizard_CommonSP::TfrmWizard_CommonSP(QWidget *Host)
    : TCustomWizardForm(Host)
    , FBinding(FR106Catalogue::CommonPage(), [this] { OwnerMainForm()->PageModified(this); })
{
    CreateLayout();
    FormCreate(this);
    // Has to follow FormCreate: the widths are measured from the items, and the lists are still
    // empty when CreateLayout returns.
    FitListsToItems();
    BindSettings();
}

// The controls are children of the page or of its panel, so Qt deletes them with it and nothing
// needs freeing here.
TfrmWizard_CommonSP::~TfrmWizard_CommonSP() = default;

// Measures the caption in the font the label inherits from the page, so the page's font must be
// set before the first call. A design width of 110 becomes 130 for a caption that measures 130 and
// stays 110 for one that measures 100. FitListsToItems later uses the resulting right edge as its
// limit.
QLabel *TfrmWizard_CommonSP::AddLabel(const QString &Name, const QString &Caption, int Top, int Width)
{
    auto *label = new QLabel(Caption, this);
    label->setObjectName(Name);
    // The design width suits a narrow font; a wider one must not cut the caption.
    label->setGeometry(6, Top, qMax(Width, TextWidths::LabelSize(label).width()), 13);
    return label;
}

QComboBox *TfrmWizard_CommonSP::AddList(const QString &Name, int Top, QLabel *Label)
{
    auto *list = new QComboBox(this);
    list->setObjectName(Name);
    list->setGeometry(InputLeft, Top, InputWidth, 21);
    LabelControl(Label, list);
    // Qt emits this signal for an index set by code as well as for one the operator picks.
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
    // Unlike the lists' signal, clicked is not emitted by setChecked, so ticking a box from code
    // does not pass through ControlChange.
    connect(box, &QCheckBox::clicked, this, [this, box] { ControlChange(box); });
    return box;
}

void TfrmWizard_CommonSP::CreateLayout()
{
    setObjectName(QStringLiteral("frmWizard_CommonSP"));
    setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, QFont::SansSerif));
    // Later steps calculate with this size: FitListsToItems takes the width as the limit for a
    // growing list, and PlaceReadNotice takes the height as the bottom of the free area.
    resize(403, 351);

    lblAccessPassword = AddLabel(QStringLiteral("lblAccessPassword"), QStringLiteral("Пароль доступа ККМ:"), 12, 110);
    edtAccessPassword = new TEdit(this);
    edtAccessPassword->setObjectName(QStringLiteral("edtAccessPassword"));
    edtAccessPassword->setGeometry(InputLeft, 8, InputWidth, 21);
    // Masked whatever it holds; a password edit also refuses copy and drag.
    edtAccessPassword->setEchoMode(QLineEdit::Password);
    // Only a starting value; the length for the driver's model arrives with BindControls in
    // FormCreate.
    edtAccessPassword->SetMaxLength(0);
    LabelControl(lblAccessPassword, edtAccessPassword);
    // textChanged, unlike textEdited, also reports text that is set by code.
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
    // The edit is a child of Panel1, so its position counts from the panel's corner: (0, 0) here
    // is (247, 128) on the page.
    lveLSpacing = new TQalIntNumberEdit(Panel1);
    lveLSpacing->setObjectName(QStringLiteral("lveLSpacing"));
    lveLSpacing->setGeometry(0, 0, 153, 21);
    LabelControl(lblLSpacing, lveLSpacing);

    lblECRNumber = AddLabel(QStringLiteral("lblECRNumber"), QStringLiteral("Номер кассы:"), 156, 72);
    lveECRNumber = new TQalIntNumberEdit(this);
    lveECRNumber->setObjectName(QStringLiteral("lveECRNumber"));
    lveECRNumber->setGeometry(InputLeft, 152, 153, 21);
    LabelControl(lblECRNumber, lveECRNumber);

    // Gives both number edits the same behaviour. The signal is connected last, so the setters
    // above it cannot reach ControlChange.
    const auto setUpNumber = [this](TQalIntNumberEdit *edit) {
        edit->SetSigned(false);
        edit->SetMaxBoundCheck(false);
        edit->SetMinBoundCheck(false);
        edit->SetUpDownButtons(true);
        edit->SetEditorEnabled(true);
        edit->SetIncrement(1);
        edit->SetIntDecimals(10);
        // The bounds, and with them the value at load, come with the binding.
        connect(edit, &TQalCustomNumberEdit::Change, this, [this, edit] { ControlChange(edit); });
    };
    setUpNumber(lveLSpacing);
    setUpNumber(lveECRNumber);

    // The boxes stand in two columns, the left one from 6 to 241 and the right one from 246 to
    // 401, in rows 24 pixels apart. The right column ends with the row at 230, and PlaceReadNotice
    // uses the space below it.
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

    // Neither the order of creation nor the order on the screen: the password, topmost on the
    // page, comes thirteenth. A new control has to be entered here to get a definite place in the
    // chain.
    const QList<QWidget *> tabOrder = {
        cbArea, cbSpeed, cbPrintMethod, cbCut, chkIncassation, chkPrintItogo, chkPrintZeroRegisters,
        chkPrintClishe, chkPrintOpenSession, chkPrintHeaderEnd, lveLSpacing, chkExtendedReport,
        edtAccessPassword, chkCompactPrint, chkOpenDrawer, lveECRNumber, chkSoftDocNum,
    };
    // Each call puts one control directly after its predecessor, so the pairs must be linked from
    // the front; 17 controls make 16 links.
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
        // With the list at 247 and the page 403 wide, an item width of 155 fits to the right: the
        // edges become 402 and 247. A width of 200 would end at 447, so the right edge stops at
        // 403 and the left one moves to 203.
        const int right = std::min(list->x() + needed, width());
        // The label wins over the list. For a label from 6 with width 127, right() is 132, the
        // last pixel inside it, hence the + 1; the list can start no further left than 137. An
        // item width of 280 would ask for 123, so the list gets 137 and ends up 266 wide.
        const int left = std::max(right - needed, label->geometry().right() + 1 + LabelGap);
        list->setGeometry(left, list->y(), right - left, list->height());
    }
}

void TfrmWizard_CommonSP::FormCreate(QObject *Sender)
{
    Q_UNUSED(Sender)
    // The lists' items, the bounds of the numbers and the password's length are the
    // catalogue's; the driver's model, read for each of them that differs by model, decides
    // the password's length and the cut list.
    FBinding.BindControls(this, [this] { return DriverAccess::GetInt(OwnerMainForm()->Driver, "Model"); });
}

// Refines a binding that BindControls has already attached to the password edit, so FormCreate
// must come first. The condition looks at the tag each time it is evaluated, not once at this
// point.
void TfrmWizard_CommonSP::BindSettings()
{
    // Sent only once the operator has edited it (the password-edited flag).
    FBinding.Bound(edtAccessPassword).WrittenOnlyWhen([this] { return edtAccessPassword->Tag() == 1; });
    FBinding.Complete();
}

void TfrmWizard_CommonSP::ReadSettings(TQalProgressForm *Progress)
{
    // The driver is taken from the main form at each call and not kept by the page; WriteSettings
    // does the same.
    FBinding.Read(OwnerMainForm()->Driver, Progress);
}

void TfrmWizard_CommonSP::WriteSettings(TQalProgressForm *Progress)
{
    FBinding.Write(OwnerMainForm()->Driver, Progress);
}

// With the designed layout the area is 155 by 97 pixels at (246, 254), since 351 - 254 = 97. The
// left column ends at 241 and stays clear of it. A control added to the right column below the row
// at 230 would lie under the notice.
void TfrmWizard_CommonSP::PlaceReadNotice(TPageReadNotice *Notice)
{
    // The host has no room below the page; the right column is empty from the last on/off
    // option there down to the page's end.
    const QRect freeArea(chkIncassation->x(), chkPrintOpenSession->y(), chkIncassation->width(),
                         height() - chkPrintOpenSession->y());
    Notice->setGeometry(freeArea);
}

void TfrmWizard_CommonSP::ControlChange(QObject *Sender)
{
    // The tag set here is what the write condition in BindSettings tests; without it the password
    // would not be written.
    if (qobject_cast<TEdit *>(Sender))
        edtAccessPassword->SetTag(1);
    ReportModified();
}
