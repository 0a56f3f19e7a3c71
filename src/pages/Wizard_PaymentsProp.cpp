/*
 * Shows the payment names in a two-column grid above a panel with four lists, and moves their
 * values to and from the driver through a binding. Tabs in a name appear as a visible mark in the
 * grid and are turned back on the way to the driver. The constructor builds the controls, lets the
 * binding fill the lists, fits the lists to their texts, and then adds the write conditions and
 * completes the binding. Each read stores the names as shown, and a later write compares the cells
 * with these stored texts to decide which names to send.
 */
#include "pages/Wizard_PaymentsProp.h"

#include "pages/CaptionGrid.h"

#include "components/AccessibleControls.h"

#include "exchange/SettingsCatalogue.h"
#include "platform/CaptionFit.h"
#include "platform/DropDownList.h"
#include "platform/LayoutFont.h"
#include "platform/Panel.h"
#include "platform/StringGrid.h"
#include "platform/TextWidths.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include <utility>

namespace {

constexpr QChar Tab(u'\t');
constexpr QChar TabMark(u'\u00BB'); // "»"

// Ch must have a code below the set's size; the two characters used here have the codes 9 and 187.
TCharSet CharSetOf(QChar Ch)
{
    TCharSet set;
    set.set(Ch.unicode());
    return set;
}

// Replaces one character by one, so the text keeps its length and the editor's length limit means
// the same for the shown and the driver's form.
QString ShownName(const QString &DriverText)
{
    return ReplaceChars(DriverText, CharSetOf(Tab), TabMark);
}

// Turns every mark into a tab, whether it stands for a tab that was read or was entered by the
// operator. "A»B" goes out with a tab between A and B.
QString DriverName(const QString &ShownText)
{
    return ReplaceChars(ShownText, CharSetOf(TabMark), Tab);
}

} // namespace

void ReplaceCharsInPlace(QString &S, const TCharSet &Chars, QChar NewChar)
{
    for (QChar &ch : S) {
        // The set covers only codes below its size. The size is checked first so that test() is
        // not asked about a character beyond it; such a character stays as it is.
        if (ch.unicode() < Chars.size() && Chars.test(ch.unicode()))
            ch = NewChar;
    }
}

QString ReplaceChars(const QString &S, const TCharSet &Chars, QChar NewChar)
{
    // The copy shares its data with S at first; writing through the loop's references detaches it,
    // so the caller's string keeps its characters.
    QString copy = S;
    ReplaceCharsInPlace(copy, Chars, NewChar);
    return copy;
}

TfrmWizard_PaymentsProp::TfrmWizard_PaymentsProp(QWidget *Host, bool TabMarkKey)
    : TCustomWizardForm(Host)
    , FBinding(FR106Catalogue::PaymentsPage(), [this] { OwnerMainForm()->PageModified(this); })
{
    CreateLayout();
    FormCreate(this);
    // Needs the items that FormCreate has put into the lists, because their widths decide the
    // common list width.
    FitListsToFont();
    BindSettings();
    FTabMarkKey = TabMarkKey;
}

TfrmWizard_PaymentsProp::~TfrmWizard_PaymentsProp() = default;

void TfrmWizard_PaymentsProp::CreateLayout()
{
    setObjectName(QStringLiteral("frmWizard_PaymentsProp"));
    setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, QFont::SansSerif));
    resize(501, 412);

    TCaptionGridDesign grid;
    grid.Name = QStringLiteral("SGPayments");
    grid.FontFamily = QStringLiteral("Courier");
    // The header and one line; reading brings the grid to the number of lines read.
    grid.RowCount = 2;
    grid.NumberWidth = 180;
    grid.TextWidth = 311;
    grid.HorizontalLines = true;
    grid.RangeSelect = true;
    SGPayments = CreateCaptionGrid(this, grid);
    SGPayments->setAccessibleName(QStringLiteral("Способы расчета"));

    Panel3 = new TPanel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // The lowest list ends at 78 + 21 = 99, inside the fixed 103. The grid has the layout's only
    // stretch and takes the remaining height, 412 - 103 = 309 at the designed size.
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

    // Takes a finished list instead of creating one, because the fourth is a TDropDownList and the
    // others are plain combo boxes.
    const auto addList = [this](QComboBox *list, const QString &name, int top, QLabel *label) {
        list->setObjectName(name);
        list->setGeometry(172, top, 181, 21);
        LabelControl(label, list);
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] { ControlChange(list); });
        return list;
    };
    // The numbers in the member names run one ahead of the captions: cbPayment2 belongs to the
    // label for payment 1, cbPayment4 to the one for payment 3.
    cbPayment2 = addList(new QComboBox(Panel3), QStringLiteral("cbPayment2"), 6, Label2);
    cbPayment3 = addList(new QComboBox(Panel3), QStringLiteral("cbPayment3"), 30, Label94);
    cbPayment4 = addList(new QComboBox(Panel3), QStringLiteral("cbPayment4"), 54, Label95);
    cbPaymentMode = new TDropDownList(Panel3);
    addList(cbPaymentMode, QStringLiteral("cbPaymentMode"), 78, Label1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SGPayments, 1);
    layout->addWidget(Panel3);

    setTabOrder(SGPayments, cbPayment2);
    setTabOrder(cbPayment2, cbPayment3);
    setTabOrder(cbPayment3, cbPayment4);
    setTabOrder(cbPayment4, cbPaymentMode);

    ConnectCaptionGrid(this, SGPayments, &TfrmWizard_PaymentsProp::SGPaymentsSetEditText,
                       &TfrmWizard_PaymentsProp::SGPaymentsGetEditMask, &TfrmWizard_PaymentsProp::SGPaymentsKeyDown);
}

// Works in two passes, since one long label or item moves or widens all four lists together. The
// constructor calls it once, so texts changed later are not measured again.
void TfrmWizard_PaymentsProp::FitListsToFont()
{
    // The design places the lists for a narrow font; a wider one moves them right
    // rather than cutting the labels short.
    const QList<QLabel *> labels = {Label2, Label94, Label95, Label1};
    int listLeft = 172;
    for (QLabel *label : labels) {
        label->resize(qMax(label->width(), TextWidths::LabelSize(label).width()), label->height());
        // A label at 4 with the designed width of 164 gives 167 + 1 + 4 = 172, exactly the
        // designed left edge. One that needs 190 gives 198, and all the lists move there.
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
}

void TfrmWizard_PaymentsProp::FormCreate(QObject *Sender)
{
    Q_UNUSED(Sender)
    // The lists' items and codes are the catalogue's; the grid shows a name's tabs as marks.
    FBinding.BindControls(this, {}, &ShownName, &DriverName);

    // The arguments are column, then row. These texts fill the header row, so the grid's design
    // needs no separate column names for screen readers.
    SGPayments->SetCell(0, 0, QStringLiteral("Сп. расчета в драйвере"));
    SGPayments->SetCell(1, 0, QStringLiteral("Наименование"));

    // The open list is wider than the box, so that the long attributes fit.
    cbPaymentMode->SetDropDownMinWidth(200);
}

void TfrmWizard_PaymentsProp::BindSettings()
{
    // Names 1 to 4 are sent only when changed since the last read (the texts as shown then are
    // kept), and a name the device keeps read-only is told by its row.
    for (const RCatalogueSetting &setting : FBinding.Page().Settings) {
        // Settings without this rule, such as those of the lists, get no extra condition here.
        if (!setting.Has(TSettingRule::WrittenWhenChanged))
            continue;
        // The catalogue's line number serves as the grid row and as the index into FReadNames, so
        // that container needs a slot for the highest line; row 0 is the header. The lambdas below
        // capture the number by value because they outlive the loop.
        const int row = setting.Line;
        // Both sides of the comparison are shown texts, so a tab displayed as a mark does not
        // count as a change. A name that is edited and then typed back as it was is not sent,
        // although the page has been reported as modified.
        FBinding.Bound(setting.Kind, setting.Purpose)
            .ThenAfterRead([this, row] { FReadNames[size_t(row)] = SGPayments->Cell(CaptionColumn, row); })
            .WrittenOnlyWhen([this, row] { return SGPayments->Cell(CaptionColumn, row) != FReadNames[size_t(row)]; })
            .RefusalTold([row] {
                return QStringLiteral("Параметр \"Способ расчета ") + QString::number(row)
                       + QStringLiteral("\" доступен только для чтения.");
            });
    }
    // Comes last, after the conditions for the names have been attached.
    FBinding.Complete();
}

void TfrmWizard_PaymentsProp::ReadSettings(TQalProgressForm *Progress)
{
    FBinding.Read(OwnerMainForm()->Driver, Progress);
}

void TfrmWizard_PaymentsProp::WriteSettings(TQalProgressForm *Progress)
{
    FBinding.Write(OwnerMainForm()->Driver, Progress);
}

void TfrmWizard_PaymentsProp::ControlChange(QObject *Sender)
{
    Q_UNUSED(Sender)
    ReportModified();
}

void TfrmWizard_PaymentsProp::SGPaymentsSetEditText(QObject *Sender, int ACol, int ARow,
                                                    const QString &Value)
{
    // The sender can be null here because ControlChange does not use it.
    Q_UNUSED(Sender)
    Q_UNUSED(ACol)
    Q_UNUSED(ARow)
    Q_UNUSED(Value)
    ControlChange(nullptr);
}

void TfrmWizard_PaymentsProp::SGPaymentsGetEditMask(QObject *Sender, int ACol, int ARow, QString &Value)
{
    // Runs each time the cell editor is requested, so the limit follows the line length the
    // binding holds at that moment; 0 means no limit. The mask stays empty, which leaves the input
    // free of a pattern.
    Q_UNUSED(Sender)
    Q_UNUSED(ACol)
    Q_UNUSED(ARow)
    LimitEditorToCaptionLength(SGPayments, FBinding.LineLength(SGPayments));
    Value.clear();
}

void TfrmWizard_PaymentsProp::SGPaymentsKeyDown(QObject *Sender, QKeyEvent *Key)
{
    // Alt+D enters the mark that DriverName later turns into a tab. The modifiers are compared for
    // equality, so Ctrl+Alt+D and Shift+Alt+D do not match. Without FTabMarkKey the key goes on to
    // its normal handling.
    Q_UNUSED(Sender)
    if (FTabMarkKey && Key->key() == Qt::Key_D && ShortcutModifiers(Key) == Qt::AltModifier) {
        SGPayments->PostTypedChar(TabMark);
        Key->accept();
    }
}
