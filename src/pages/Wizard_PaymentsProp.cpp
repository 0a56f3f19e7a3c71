/*
 * Edits how payment methods may be used, their names and the default payment attribute, with the
 * names in a grid and the rest in lists below it. The constructor builds and fills the controls,
 * fits them to the font and describes the settings that reading and writing then run in order.
 * Names pass through a pair of text maps, so that a tab from the driver shows as a visible mark
 * and the mark goes back as a tab. The first four names are sent only when they differ from the
 * text last read; the later ones are sent at each write.
 */
#include "pages/Wizard_PaymentsProp.h"

#include "pages/CaptionGrid.h"

#include "components/AccessibleControls.h"

#include "driver/DriverAccess.h"
#include "driver/DriverResults.h"
#include "platform/CaptionFit.h"
#include "platform/DropDownList.h"
#include "platform/Exception.h"
#include "platform/LayoutFont.h"
#include "platform/Panel.h"
#include "platform/StringGrid.h"
#include "platform/TextWidths.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

#include <iterator>
#include <utility>

namespace {

// ShownName and DriverName turn these two into each other, so a mark in a cell means a tab in the
// name, whether it was read or typed.
constexpr QChar Tab(u'\t');
constexpr QChar TabMark(u'\u00BB'); // "»"

// Caption purposes of grid rows 1 to 9.
constexpr int NamePurposes[] = {66, 67, 68, 223, 224, 225, 226, 227, 228};
// Rows 1 to 4 are written only when changed and through WriteNameOfRow; rows 5 to 9 take the
// common path of GridCaptionSetting.
constexpr int FirstAlwaysWrittenRow = 5;

// The character's code must lie within the set's size. The two characters passed here have the
// codes 9 and 187.
TCharSet CharSetOf(QChar Ch)
{
    TCharSet set;
    set.set(Ch.unicode());
    return set;
}

QString ShownName(const QString &DriverText)
{
    return ReplaceChars(DriverText, CharSetOf(Tab), TabMark);
}

// Undoes ShownName on the way to the driver; the two must stay a pair, or a name would change by
// merely being read and written back.
QString DriverName(const QString &ShownText)
{
    return ReplaceChars(ShownText, CharSetOf(TabMark), Tab);
}

// Names 1 to 4 are sent directly: a name the device keeps read-only is an error that names the
// payment method by its row, and no answer but success is accepted.
void WriteNameOfRow(int Row, int Purpose, const QString &Text, const QVariant &Driver)
{
    DriverAccess::Put(Driver, "CaptionPurpose", Purpose);
    DriverAccess::Put(Driver, "Caption", Text);
    // Fetching this result is what carries out the write, so the purpose and the text must both
    // have been put before it.
    const int result = DriverAccess::GetInt(Driver, "SetCaption");
    if (result == ResultCodes::ReadOnly) {
        throw Exception(QStringLiteral("Параметр \"Способ расчета ") + QString::number(Row)
                        + QStringLiteral("\" доступен только для чтения."));
    }
    // Reached with ReadOnly already dealt with, so the remaining failures are reported as the
    // driver's own error.
    if (result != ResultCodes::Success)
        RaiseDriverError(Driver);
}

} // namespace

// The text keeps its length, and each character is looked at once, so NewChar may itself belong to
// Chars without being replaced again.
void ReplaceCharsInPlace(QString &S, const TCharSet &Chars, QChar NewChar)
{
    for (QChar &ch : S) {
        // A QChar can be as high as 65535, so its code is compared with the set's size before the
        // lookup. Characters beyond the set stay as they are.
        if (ch.unicode() < Chars.size() && Chars.test(ch.unicode()))
            ch = NewChar;
    }
}

QString ReplaceChars(const QString &S, const TCharSet &Chars, QChar NewChar)
{
    // The copy shares its data with S until the loop first touches it; QString then detaches, so
    // the caller's text is not changed.
    QString copy = S;
    ReplaceCharsInPlace(copy, Chars, NewChar);
    return copy;
}

// The lists must be filled before FitListsToFont measures their items, and all controls must exist
// before DescribeSettings passes them on. TabMarkKey can be stored last because it is looked at
// only when a key is pressed.
TfrmWizard_PaymentsProp::TfrmWizard_PaymentsProp(QWidget *Host, bool TabMarkKey)
    : TCustomWizardForm(Host)
{
    CreateLayout();
    FormCreate(this);
    FitListsToFont();
    DescribeSettings();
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
    grid.RowCount = 2;
    grid.NumberWidth = 180;
    grid.TextWidth = 311;
    grid.HorizontalLines = true;
    grid.RangeSelect = true;
    SGPayments = CreateCaptionGrid(this, grid);
    SGPayments->setAccessibleName(QStringLiteral("Способы расчета"));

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

    // Sets up a list that the caller has already created, so that the plain lists and the
    // TDropDownList share one layout and one connection.
    const auto addList = [this](QComboBox *list, const QString &name, int top, QLabel *label) {
        list->setObjectName(name);
        list->setGeometry(172, top, 181, 21);
        LabelControl(label, list);
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] { ControlChange(list); });
        return list;
    };
    // The lists' names run one ahead of the methods they control: cbPayment2 belongs to method 1,
    // cbPayment3 to method 2 and cbPayment4 to method 3.
    cbPayment2 = addList(new QComboBox(Panel3), QStringLiteral("cbPayment2"), 6, Label2);
    cbPayment3 = addList(new QComboBox(Panel3), QStringLiteral("cbPayment3"), 30, Label94);
    cbPayment4 = addList(new QComboBox(Panel3), QStringLiteral("cbPayment4"), 54, Label95);
    // Kept in its own type rather than taken from addList, which returns a QComboBox; FormCreate
    // needs SetDropDownMinWidth.
    cbPaymentMode = new TDropDownList(Panel3);
    addList(cbPaymentMode, QStringLiteral("cbPaymentMode"), 78, Label1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The grid takes all the height that the fixed panel leaves when the page is resized.
    layout->addWidget(SGPayments, 1);
    layout->addWidget(Panel3);

    setTabOrder(SGPayments, cbPayment2);
    setTabOrder(cbPayment2, cbPayment3);
    setTabOrder(cbPayment3, cbPayment4);
    setTabOrder(cbPayment4, cbPaymentMode);

    ConnectCaptionGrid(this, SGPayments, &TfrmWizard_PaymentsProp::SGPaymentsSetEditText,
                       &TfrmWizard_PaymentsProp::SGPaymentsGetEditMask, &TfrmWizard_PaymentsProp::SGPaymentsKeyDown);
}

void TfrmWizard_PaymentsProp::FitListsToFont()
{
    // The design places the lists for a narrow font; a wider one moves them right
    // rather than cutting the labels short.
    const QList<QLabel *> labels = {Label2, Label94, Label95, Label1};
    int listLeft = 172;
    for (QLabel *label : labels) {
        label->resize(qMax(label->width(), TextWidths::LabelSize(label).width()), label->height());
        // A label 164 wide ends at 4 + 164 = 168, and 4 more pixels give the designed 172. If a
        // wider font needs 190, the lists start at 4 + 190 + 4 = 198. The widest label decides for
        // all of them, which keeps the lists in one column.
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
    const QSignalBlocker block2(cbPayment2);
    const QSignalBlocker block3(cbPayment3);
    const QSignalBlocker block4(cbPayment4);
    const QSignalBlocker blockMode(cbPaymentMode);

    // These items carry no numbers; their positions 0, 1 and 2 are the values exchanged with the
    // driver. Reordering them or inserting one would change what is written.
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
    // The attached numbers start at 1 to match the digit in each text, so the item at position 3
    // carries 4. The setting goes by this number, not by the position.
    int number = 1;
    for (const QString &mode : modes)
        cbPaymentMode->addItem(mode, number++);
    cbPaymentMode->setCurrentIndex(-1);
    // The open list is wider than the box, so that the long attributes fit.
    cbPaymentMode->SetDropDownMinWidth(200);
}

void TfrmWizard_PaymentsProp::DescribeSettings()
{
    using L = TListNumber;
    // The settings of the page in the order of reading and of writing, one progress step each:
    // how payment methods 1 to 3 may be used (by the item's position), the names 1 to 9, the
    // default attribute (by the item's number).
    FSettings = {
        ListSetting(2, Label2, cbPayment2, L::Position, L::Position),
        ListSetting(3, Label94, cbPayment3, L::Position, L::Position),
        ListSetting(41, Label95, cbPayment4, L::Position, L::Position),
    };
    for (int row = 1; row <= int(std::size(NamePurposes)); ++row) {
        const int purpose = NamePurposes[row - 1];
        TPageSetting name = GridCaptionSetting(SGPayments, row, purpose, &ShownName, &DriverName);
        if (row < FirstAlwaysWrittenRow) {
            // Sent only when changed since the last read; the text as shown then is kept.
            name = std::move(name)
                       .ThenAfterRead([this, row] { FReadNames[size_t(row)] = SGPayments->Cell(CaptionColumn, row); })
                       .WrittenOnlyWhen([this, row] {
                           // Both sides are texts as shown, with marks in place of tabs, so the
                           // mapping alone never counts as a change. An untouched name is not
                           // sent, so one the device keeps read-only raises no error unless the
                           // operator has edited it.
                           return SGPayments->Cell(CaptionColumn, row) != FReadNames[size_t(row)];
                       })
                       .WrittenBy([row](int Purpose, const QString &Text, const QVariant &Driver) {
                           WriteNameOfRow(row, Purpose, Text, Driver);
                       });
        }
        // Rows 5 to 9 get here as GridCaptionSetting made them, with neither a condition nor a
        // writer of their own.
        FSettings.Add(std::move(name));
    }
    FSettings.Add(ListSetting(322, Label1, cbPaymentMode, L::Attached, L::Attached));
}

void TfrmWizard_PaymentsProp::ReadSettings(TQalProgressForm *Progress)
{
    FSettings.Read(OwnerMainForm()->Driver, Progress);
}

void TfrmWizard_PaymentsProp::WriteSettings(TQalProgressForm *Progress)
{
    FSettings.Write(OwnerMainForm()->Driver, Progress);
}

void TfrmWizard_PaymentsProp::ControlChange(QObject *Sender)
{
    Q_UNUSED(Sender)
    ReportModified();
}

void TfrmWizard_PaymentsProp::SGPaymentsSetEditText(QObject *Sender, int ACol, int ARow,
                                                    const QString &Value)
{
    // The sender can be left out, since ControlChange reports the page as a whole and does not ask
    // which control changed.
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
    LimitEditorToCaptionLength(SGPayments);
    // The mask stays empty; the call matters for the length limit, which has to be set each time
    // an editor opens.
    Value.clear();
}

void TfrmWizard_PaymentsProp::SGPaymentsKeyDown(QObject *Sender, QKeyEvent *Key)
{
    Q_UNUSED(Sender)
    if (FTabMarkKey && Key->key() == Qt::Key_D && ShortcutModifiers(Key) == Qt::AltModifier) {
        // Alt must be the only modifier held, so Ctrl+Alt+D or Shift+Alt+D does nothing here. The
        // mark goes in as a typed character, and DriverName turns it into a tab when the name is
        // written. With FTabMarkKey off the key is left unaccepted for others to handle.
        SGPayments->PostTypedChar(TabMark);
        Key->accept();
    }
}
