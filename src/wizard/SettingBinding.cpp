/*
 * Joins the settings of one catalogue page to the widgets that show them and carries their values
 * to and from the driver. Binding comes first: each setting gets a TSettingBinding holding small
 * closures that show a value, fetch it back and check it. Read and Write then walk those bindings
 * in catalogue order and call the closures, so neither needs to know which kind of widget is
 * behind a setting. Both start with Complete(), which raises unless the whole page is bound. Read
 * also records in FRead how far it got, and Write raises before sending anything if a flag there
 * is still false.
 */
#include "wizard/SettingBinding.h"

#include "components/QalControlUtils.h"
#include "components/QalNumberEdit.h"
#include "components/QalProgressForm.h"
#include "driver/DriverResults.h"
#include "driver/SettingAccess.h"
#include "exchange/WrittenLast.h"
#include "platform/Edit.h"
#include "platform/Exception.h"
#include "platform/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Each pointer is dereferenced, so a control list must hold no null.
void DisableControls(const ControlList &Controls)
{
    for (QWidget *Control : Controls)
        Control->setEnabled(false);
}

// The short name used in messages: purpose 12 is "V12" as a value and "C12" as a caption, since
// the same number may occur in both kinds.
QString SettingName(TSettingKind Kind, int Purpose)
{
    return (Kind == TSettingKind::Value ? QStringLiteral("V%1") : QStringLiteral("C%1")).arg(Purpose);
}

// A label's caption as a field's name: without its "&" marks and its trailing colon.
QString FieldName(const QLabel *Label)
{
    // "&Port number: " becomes "Port number". The blanks go before the colon is looked for,
    // otherwise a trailing blank would hide it.
    QString Name = Label->text();
    Name.remove(QLatin1Char('&'));
    Name = Name.trimmed();
    if (Name.endsWith(QLatin1Char(':')))
        Name.chop(1);
    return Name;
}

} // namespace

int RoundToInt(double Value)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double Rounded = std::nearbyint(Value);
    // The test is written as a negated range so that a NaN, for which both comparisons are false,
    // also ends up as -1. Converting a double beyond the range of int would be undefined
    // behaviour, so it has to come before the cast.
    if (!(Rounded >= -2147483648.0 && Rounded <= 2147483647.0))
        return -1; // far outside any list
    return int(Rounded);
}

// Items are appended to what List already holds, so it expects an empty list.
void FillChoiceList(QComboBox *List, const RCatalogueSetting &Setting, int Model)
{
    const QSignalBlocker Block(List);
    for (const RChoiceItem &Item : Setting.ItemsOn(Model))
        List->addItem(Item.Text, Item.Code);
    // A combo box selects the first item added to it when it was empty. Without this line that
    // item would look like a choice somebody made, and BindChoice's FChosen would let it be
    // written.
    List->setCurrentIndex(-1);
}

// ---- TSettingBinding -------------------------------------------------------------------

TSettingBinding::TSettingBinding(const RCatalogueSetting &Setting)
    : FSetting(Setting)
{
}

// Complete() demands a condition exactly for the settings whose catalogue rules make their writing
// conditional; giving one to any other setting makes Read and Write raise.
TSettingBinding &TSettingBinding::WrittenOnlyWhen(std::function<bool()> Condition)
{
    FWriteCondition = std::move(Condition);
    return *this;
}

// There is one slot: a second call replaces the first action. The action runs after the setting's
// progress step.
TSettingBinding &TSettingBinding::ThenAfterRead(std::function<void()> Action)
{
    FAfterRead = std::move(Action);
    return *this;
}

// The message is a function, so its text is made at the moment of the refusal. WriteOne uses it
// for the ReadOnly result code alone; other errors are told by RaiseOnError.
TSettingBinding &TSettingBinding::RefusalTold(std::function<QString()> Message)
{
    FRefusal = std::move(Message);
    return *this;
}

// ---- TPageBinding ----------------------------------------------------------------------

TPageBinding::TPageBinding(const RCataloguePage &Page, std::function<void()> MarkModified)
    : FPage(Page)
    , FMarkModified(std::move(MarkModified))
    , FBindings(std::size_t(Page.Settings.size()))
    , FRead(std::size_t(Page.Settings.size()), false)
{
}

TPageBinding::~TPageBinding() = default;

// The one place where bindings are made; the Bind... methods for the separate forms all come
// through here. It raises when the page has no such setting, when the catalogue gives it another
// form, or when it is bound already. The returned reference stays valid as long as the page
// binding, because each binding is held by its own unique_ptr.
TSettingBinding &TPageBinding::Bind(TSettingKind Kind, int Purpose, TSettingForm Form, ControlList Controls)
{
    const auto At = std::find_if(FPage.Settings.cbegin(), FPage.Settings.cend(), [Kind, Purpose](const RCatalogueSetting &S) {
        return S.Kind == Kind && S.Purpose == Purpose;
    });
    if (At == FPage.Settings.cend())
        throw Exception(QStringLiteral("Настройки %1 нет на странице «%2».").arg(SettingName(Kind, Purpose), FPage.Title));
    if (At->Form != Form)
        throw Exception(QStringLiteral("Настройка %1 страницы «%2» показывается иначе.").arg(SettingName(Kind, Purpose), FPage.Title));
    // The slot has the same index as the setting in FPage.Settings, so the catalogue's order holds
    // whatever order the page binds in.
    std::unique_ptr<TSettingBinding> &Slot = FBindings[std::size_t(At - FPage.Settings.cbegin())];
    if (Slot)
        throw Exception(QStringLiteral("Настройка %1 страницы «%2» связана дважды.").arg(SettingName(Kind, Purpose), FPage.Title));
    // The constructor is private and open to TPageBinding as a friend; std::make_unique could not
    // call it.
    Slot.reset(new TSettingBinding(*At));
    Slot->FControls = std::move(Controls);
    return *Slot;
}

// Gives null for a setting that is not bound yet as well as for one the page does not have.
// BindControls relies on this to see what is left to bind.
TSettingBinding *TPageBinding::Find(TSettingKind Kind, int Purpose) const
{
    for (const std::unique_ptr<TSettingBinding> &Binding : FBindings) {
        if (Binding && Binding->FSetting.Kind == Kind && Binding->FSetting.Purpose == Purpose)
            return Binding.get();
    }
    return nullptr;
}

TSettingBinding &TPageBinding::Bound(TSettingKind Kind, int Purpose)
{
    // The cast is sound because the bindings themselves are not const objects. Without
    // std::as_const this call would pick the same overload and recurse without end.
    return const_cast<TSettingBinding &>(std::as_const(*this).Bound(Kind, Purpose));
}

const TSettingBinding &TPageBinding::Bound(TSettingKind Kind, int Purpose) const
{
    const TSettingBinding *Binding = Find(Kind, Purpose);
    if (!Binding)
        throw Exception(QStringLiteral("Настройка %1 страницы «%2» не связана.").arg(SettingName(Kind, Purpose), FPage.Title));
    return *Binding;
}

TSettingBinding &TPageBinding::Bound(const QWidget *Control)
{
    for (const std::unique_ptr<TSettingBinding> &Binding : FBindings) {
        // Lines are skipped because many of them share one grid, so the grid does not identify a
        // setting. constLast() needs a list that is not empty; each Bind... method passes at least
        // one control.
        if (Binding && !Binding->FGrid && Binding->FControls.constLast() == Control)
            return *Binding;
    }
    throw Exception(QStringLiteral("Элемент «%1» страницы «%2» не связан с настройкой.")
                        .arg(Control->objectName(), FPage.Title));
}

void TPageBinding::BindControls(QWidget *Page, const std::function<int()> &Model, TTextMap Shown, TTextMap Sent)
{
    // What the page bound by hand beforehand is left as it is. The first line setting met here
    // binds all lines at once through BindLines, so the later ones are found bound and passed
    // over.
    for (const RCatalogueSetting &Setting : std::as_const(FPage.Settings)) {
        if (!Find(Setting.Kind, Setting.Purpose))
            BindControl(Page, Setting, Model, Shown, Sent);
    }
}

void TPageBinding::BindControl(QWidget *Page, const RCatalogueSetting &Setting, const std::function<int()> &Model,
                               TTextMap Shown, TTextMap Sent)
{
    QWidget *Control = Page->findChild<QWidget *>(Setting.Control);
    const auto Missing = [&] {
        return Exception(QStringLiteral("Для настройки %1 на странице «%2» нет элемента «%3» нужного вида.")
                             .arg(SettingName(Setting.Kind, Setting.Purpose), FPage.Title, Setting.Control));
    };
    if (!Control)
        throw Missing();
    QLabel *Label = nullptr;
    // The search does not stop at the first match: if several labels have the control as buddy,
    // the last one found is taken.
    for (QLabel *Candidate : Page->findChildren<QLabel *>()) {
        if (Candidate->buddy() == Control)
            Label = Candidate;
    }
    // A list, a number or an edit is named by its label, in a refusal and to assistive tools.
    if (!Label && Setting.Form != TSettingForm::Flag && Setting.Form != TSettingForm::Line) {
        throw Exception(QStringLiteral("У элемента «%1» настройки %2 на странице «%3» нет подписи.")
                            .arg(Setting.Control, SettingName(Setting.Kind, Setting.Purpose), FPage.Title));
    }
    // Model is called only for a setting that differs by model, and only when the page gave one;
    // otherwise the served model decides.
    const auto ModelOf = [&] {
        return Setting.DiffersByModel() && Model ? Model() : FR106Catalogue::ServedModel;
    };
    // Each case returns once its control has the expected class. A control of another class falls
    // out of the switch to the exception at the end.
    switch (Setting.Form) {
    case TSettingForm::Flag:
        if (auto *Box = qobject_cast<QCheckBox *>(Control)) {
            BindFlag(Setting.Purpose, Box);
            return;
        }
        break;
    case TSettingForm::Choice:
        if (auto *List = qobject_cast<QComboBox *>(Control)) {
            // The items must be in before anything is shown, since reading selects among them by
            // code.
            FillChoiceList(List, Setting, ModelOf());
            BindChoice(Setting.Purpose, Label, List);
            return;
        }
        break;
    case TSettingForm::Number:
        if (auto *Edit = qobject_cast<TQalIntNumberEdit *>(Control)) {
            BindNumber(Setting.Purpose, Label, Edit);
            // The value at load, within the bounds.
            Edit->SetValue(Setting.Minimum);
            return;
        }
        break;
    case TSettingForm::Text:
        if (auto *Edit = qobject_cast<TEdit *>(Control)) {
            // An edit whose setting does not differ by model keeps the length limit it already
            // has.
            if (Setting.DiffersByModel())
                Edit->SetMaxLength(Setting.MaxLength(ModelOf()));
            BindText(Setting.Purpose, Label, Edit);
            return;
        }
        break;
    case TSettingForm::Line:
        if (auto *Grid = qobject_cast<TStringGrid *>(Control)) {
            BindLines(Grid, Shown, Sent);
            return;
        }
        break;
    }
    throw Missing();
}

// Without the low-bit rule, any number above 0 ticks the box. With it, 3 is shown ticked and 6
// cleared, and in both cases the page is marked modified; 0 and 1 pass unchanged.
TSettingBinding &TPageBinding::BindFlag(int Purpose, QCheckBox *Box)
{
    TSettingBinding &Binding = Bind(TSettingKind::Value, Purpose, TSettingForm::Flag, {Box});
    const bool LowBit = Binding.FSetting.Has(TSettingRule::OnlyLowBitShown);
    Binding.FShowValue = [this, Box, LowBit](int Number) {
        // A number with other bits set is shown by bit 0 and must be written back so.
        if (LowBit && Number > 1) {
            FMarkModified();
            Number &= 0x1;
        }
        SetCheckedSilently(Box, Number > 0);
    };
    Binding.FValue = [Box] { return Box->isChecked() ? 1.0 : 0.0; };
    return Binding;
}

TSettingBinding &TPageBinding::BindChoice(int Purpose, QLabel *Label, QComboBox *List)
{
    TSettingBinding &Binding = Bind(TSettingKind::Value, Purpose, TSettingForm::Choice, {Label, List});
    Binding.FShowValue = [List](int Number) { SelectComboValue(List, Number); };
    // Write asks FChosen before this, so a list with no selection never gets as far as ComboValue.
    Binding.FValue = [List] { return double(ComboValue(List)); };
    // With none of its items shown, nobody chose a code: the device keeps its own.
    Binding.FChosen = [List] { return List->currentIndex() >= 0; };
    return Binding;
}

TSettingBinding &TPageBinding::BindNumber(int Purpose, QLabel *Label, TQalIntNumberEdit *Edit)
{
    TSettingBinding &Binding = Bind(TSettingKind::Value, Purpose, TSettingForm::Number, {Label, Edit});
    const int Minimum = Binding.FSetting.Minimum;
    const int Maximum = Binding.FSetting.Maximum;
    Edit->SetMinValue(Minimum);
    Edit->SetMaxValue(Maximum);
    Binding.FShowValue = [Edit](int Number) { Edit->SetValue(Number); };
    Binding.FValue = [Edit] { return double(Edit->Value()); };
    // Write calls this before it sends anything. Text that does not convert to a number raises
    // ConversionError in Value(); that is swallowed here and leads to the same message as a number
    // outside the bounds. Both bounds themselves are allowed.
    Binding.FProblem = [Label, Edit, Minimum, Maximum] {
        try {
            const int Shown = Edit->Value();
            if (Shown >= Minimum && Shown <= Maximum)
                return QString();
        } catch (const ConversionError &) {
            // an empty field
        }
        return QStringLiteral("В поле «%1» введено некорректное число «%2»: допустимо от %3 до %4. Настройки не записаны.")
            .arg(FieldName(Label), Edit->text())
            .arg(Minimum)
            .arg(Maximum);
    };
    return Binding;
}

// It sets neither FProblem nor FChosen, so an empty text is sent like any other unless the page
// adds a write condition.
TSettingBinding &TPageBinding::BindText(int Purpose, QLabel *Label, QLineEdit *Edit)
{
    TSettingBinding &Binding = Bind(TSettingKind::Caption, Purpose, TSettingForm::Text, {Label, Edit});
    Binding.FShowText = [Edit](const QString &Text) { SetTextSilently(Edit, Text); };
    Binding.FText = [Edit] { return Edit->text(); };
    return Binding;
}

// Takes all line settings of the page for this one grid, so a second call on a page with lines
// raises in Bind.
void TPageBinding::BindLines(TStringGrid *Grid, TTextMap Shown, TTextMap Sent)
{
    FLines[Grid] = TLines();
    for (const RCatalogueSetting &Setting : std::as_const(FPage.Settings)) {
        if (Setting.Form != TSettingForm::Line)
            continue;
        TSettingBinding &Binding = Bind(Setting.Kind, Setting.Purpose, TSettingForm::Line, {Grid});
        Binding.FGrid = Grid;
        const int Line = Setting.Line;
        const auto Row = [Grid, Line] { return Grid->FixedRows() + Line - 1; };
        const auto Column = [Grid] { return Grid->FixedCols(); };
        Binding.FBeforeRead = [Grid, Line, Row] { Grid->SetCell(0, Row(), QString::number(Line)); };
        Binding.FShowText = [Grid, Row, Column, Shown](const QString &Text) {
            Grid->SetCell(Column(), Row(), Shown ? Shown(Text) : Text);
        };
        Binding.FShowSupported = [Grid, Row, Column](bool Supported) {
            Grid->SetCellEditable(Column(), Row(), Supported);
        };
        Binding.FText = [Grid, Row, Column, Sent] {
            const QString Text = Grid->Cell(Column(), Row());
            return Sent ? Sent(Text) : Text;
        };
    }
}

// After it returns, no slot of FBindings is null, which lets Read and Write dereference them
// without a test.
void TPageBinding::Complete() const
{
    for (std::size_t Index = 0; Index < FBindings.size(); ++Index) {
        const RCatalogueSetting &Setting = FPage.Settings.at(qsizetype(Index));
        if (!FBindings[Index]) {
            throw Exception(QStringLiteral("Настройка %1 страницы «%2» не связана с элементом управления.")
                                .arg(SettingName(Setting.Kind, Setting.Purpose), FPage.Title));
        }
        // Only the page knows when its setting was edited or changed.
        const bool Conditional = Setting.Has(TSettingRule::WrittenOnceEdited) || Setting.Has(TSettingRule::WrittenWhenChanged);
        // Raises on a mismatch either way: a conditional setting without a condition, and a
        // condition on a setting that is not conditional.
        if (Conditional != bool(FBindings[Index]->FWriteCondition)) {
            throw Exception(QStringLiteral("Настройка %1 страницы «%2»: условие записи не задано страницей.")
                                .arg(SettingName(Setting.Kind, Setting.Purpose), FPage.Title));
        }
    }
}

// An error raises before the controls are touched. A setting the device does not support is no
// error: its controls are disabled, the value or text of the answer is still shown, and Read
// counts it as read.
void TPageBinding::ReadOne(const QVariant &Driver, TSettingBinding &Binding)
{
    const RCatalogueSetting &Setting = Binding.FSetting;
    if (Setting.Kind == TSettingKind::Value) {
        const SettingAccess::TValueAnswer Answer = SettingAccess::ReadValue(Driver, Setting.Purpose, TResultUse::ControlRead);
        SettingAccess::RaiseOnError(Answer, Driver);
        if (Answer.PassedOver())
            DisableControls(Binding.FControls);
        Binding.FShowValue(RoundToInt(Answer.Value));
        return;
    }
    SettingAccess::TReadOptions Options;
    Options.DirectCaption = true;
    // A grid's column is as wide and its editor as long as the driver's longest caption.
    Options.MaxLength = Binding.FGrid != nullptr;
    const SettingAccess::TCaptionAnswer Answer =
        SettingAccess::ReadCaption(Driver, Setting.Purpose, TResultUse::ControlRead, Options);
    SettingAccess::RaiseOnError(Answer, Driver);
    if (TStringGrid *Grid = Binding.FGrid) {
        TLines &Lines = FLines[Grid];
        if (Answer.Succeeded()) {
            ++Lines.Read;
            // Every line up to the last one read has its row, at its number, whichever lines
            // before it the device lacks.
            Lines.LastLine = std::max(Lines.LastLine, Setting.Line);
            Grid->SetRowCount(Lines.LastLine + Grid->FixedRows());
            Lines.MaxLength = Answer.MaxLength;
        } else if (Lines.Read == 0) {
            // Once a line of the grid is in, a later unsupported line leaves it enabled.
            DisableControls(Binding.FControls);
        }
        // A line the device lacks shows empty and takes no edit: what was typed there would
        // never reach the device.
        Binding.FShowSupported(Answer.Succeeded());
    } else if (Answer.PassedOver()) {
        DisableControls(Binding.FControls);
    }
    Binding.FShowText(Answer.Text);
}

void TPageBinding::Read(const QVariant &Driver, TQalProgressForm *Progress)
{
    Complete();
    // The flags are cleared before the first driver call. If the third of five settings raises,
    // the first two are true and the rest false, so Write refuses the page even if an earlier
    // reading was complete.
    std::fill(FRead.begin(), FRead.end(), false);
    // MaxLength is not reset: until a line is read again, LineLength() still gives the length from
    // the earlier reading.
    for (auto &Lines : FLines) {
        Lines.second.Read = 0;
        Lines.second.LastLine = 0;
    }
    for (std::size_t Index = 0; Index < FBindings.size(); ++Index) {
        TSettingBinding &Binding = *FBindings[Index];
        if (Binding.FBeforeRead)
            Binding.FBeforeRead();
        ReadOne(Driver, Binding);
        // Set only after ReadOne returned, so the setting that raised stays unread.
        FRead[Index] = true;
        Progress->StepBy(1);
        if (Binding.FAfterRead)
            Binding.FAfterRead();
    }
}

void TPageBinding::WriteOne(const QVariant &Driver, const TSettingBinding &Binding) const
{
    const RCatalogueSetting &Setting = Binding.FSetting;
    const TResultUse Use = Setting.Has(TSettingRule::StrictWrite) ? TResultUse::StrictWrite : TResultUse::ControlWrite;
    const SettingAccess::TAnswer Answer = Setting.Kind == TSettingKind::Value
                                              ? SettingAccess::WriteValue(Driver, Setting.Purpose, Binding.FValue(), Use)
                                              : SettingAccess::WriteCaption(Driver, Setting.Purpose, Binding.FText(), Use);
    // Comes ahead of RaiseOnError so that the page's own message is the one told.
    if (Answer.Code == ResultCodes::ReadOnly && Binding.FRefusal)
        throw Exception(Binding.FRefusal());
    SettingAccess::RaiseOnError(Answer, Driver);
}

void TPageBinding::Write(const QVariant &Driver, TQalProgressForm *Progress) const
{
    Complete();
    // Nothing of a page that does not show what the device holds, and no number beyond its
    // bounds, reaches the device.
    if (!WhollyRead())
        throw Exception(QStringLiteral("Настройки страницы «%1» не прочитаны из ККМ полностью и не записываются.")
                            .arg(FPage.Title));
    // A loop of its own ahead of the writing: checked one by one while writing, a bad last number
    // would leave the device with the earlier settings already changed. Numbers whose write
    // condition says no are checked too.
    for (const std::unique_ptr<TSettingBinding> &Binding : FBindings) {
        if (!Binding->FProblem)
            continue;
        if (const QString Problem = Binding->FProblem(); !Problem.isEmpty())
            throw Exception(Problem);
    }
    TWrittenLast Last;
    for (const std::unique_ptr<TSettingBinding> &Binding : FBindings) {
        const TSettingBinding *Setting = Binding.get();
        // Setting is captured as a plain pointer by value, because the loop variable is gone by
        // the time a held-back setting is written. Driver may be captured by reference, since
        // Finish() is called before this method returns.
        const auto WriteIt = [this, &Driver, Progress, Setting] {
            // FChosen is asked first, so the page's condition is not called for a list that shows
            // no item.
            const bool Written = (!Setting->FChosen || Setting->FChosen())
                                 && (!Setting->FWriteCondition || Setting->FWriteCondition());
            if (Written)
                WriteOne(Driver, *Setting);
            // A setting passed over takes its step as well, so a full write makes Count() steps.
            Progress->StepBy(1);
            return Written;
        };
        // When HoldBack returns true the setting is left to Last and must not be written here as
        // well.
        if (!Last.HoldBack(Setting->FSetting, WriteIt))
            WriteIt();
    }
    Last.Finish();
}

// False from construction until a reading has gone through, except for a page without settings,
// which counts as read.
bool TPageBinding::WhollyRead() const
{
    return std::all_of(FRead.cbegin(), FRead.cend(), [](bool Read) { return Read; });
}

// Also false for a setting the page does not have.
bool TPageBinding::IsRead(TSettingKind Kind, int Purpose) const
{
    for (std::size_t Index = 0; Index < FBindings.size(); ++Index) {
        const RCatalogueSetting &Setting = FPage.Settings.at(qsizetype(Index));
        if (Setting.Kind == Kind && Setting.Purpose == Purpose)
            return FRead[Index];
    }
    return false;
}

int TPageBinding::LineLength(const TStringGrid *Grid) const
{
    // Looks the grid up without adding it, as operator[] would; a grid that was never bound gives
    // 0.
    const auto Found = FLines.find(Grid);
    return Found == FLines.cend() ? 0 : Found->second.MaxLength;
}
