#include "exchange/SettingsCatalogue.h"

#include <algorithm>
#include <initializer_list>

namespace {

using TRule = TSettingRule;

// The device's second password, which no page shows.
constexpr int SecondPassword = 249;

RCatalogueSetting Setting(TSettingKind Kind, int Purpose, TSettingForm Form, bool Grouped, TSettingRules Rules)
{
    RCatalogueSetting Result;
    Result.Kind = Kind;
    Result.Purpose = Purpose;
    Result.Form = Form;
    Result.Grouped = Grouped;
    Result.Rules = Rules;
    return Result;
}

RCatalogueSetting Value(int Purpose, TSettingForm Form, bool Grouped, TSettingRules Rules = {})
{
    return Setting(TSettingKind::Value, Purpose, Form, Grouped, Rules);
}

RCatalogueSetting Flag(int Purpose, bool Grouped, TSettingRules Rules = {})
{
    return Value(Purpose, TSettingForm::Flag, Grouped, Rules);
}

RCatalogueSetting Choice(int Purpose, bool Grouped, QList<RChoiceItem> Items, TSettingRules Rules = {})
{
    RCatalogueSetting Result = Value(Purpose, TSettingForm::Choice, Grouped, Rules);
    Result.Items = std::move(Items);
    return Result;
}

RCatalogueSetting Number(int Purpose, bool Grouped, int Minimum, int Maximum)
{
    RCatalogueSetting Result = Value(Purpose, TSettingForm::Number, Grouped);
    Result.Minimum = Minimum;
    Result.Maximum = Maximum;
    return Result;
}

RCatalogueSetting Caption(int Purpose, TSettingForm Form, bool Grouped, TSettingRules Rules = {})
{
    return Setting(TSettingKind::Caption, Purpose, Form, Grouped, Rules);
}

RCatalogueSetting Line(int Number, int Purpose, bool Grouped, TSettingRules Rules = {})
{
    RCatalogueSetting Result = Caption(Purpose, TSettingForm::Line, Grouped, Rules);
    Result.Line = Number;
    return Result;
}

constexpr char HeaderGrid[] = "SGClishe";

// Setting as the control of that object name shows it.
RCatalogueSetting In(const char *Control, RCatalogueSetting Setting)
{
    Setting.Control = QString::fromLatin1(Control);
    return Setting;
}

RCatalogueSetting Limited(RCatalogueSetting Setting, QList<RModelLength> MaxLengths)
{
    Setting.MaxLengths = std::move(MaxLengths);
    return Setting;
}

// How payment methods 1 to 3 may be used: the item's position is its code.
QList<RChoiceItem> PaymentUse()
{
    return {{QStringLiteral("Способ расчета запрещён"), 0},
            {QStringLiteral("Контроль отключать нельзя"), 1},
            {QStringLiteral("Контроль отключать можно"), 2}};
}

RCataloguePage MakeCommonPage()
{
    const bool Grouped = true;
    const bool Alone = false;
    return {
        QStringLiteral("Основные"),
        {
            // Model 101 takes eight characters, models 104, 105 and 108 four, the others any number.
            Limited(In("edtAccessPassword",
                       Caption(121, TSettingForm::Text, Alone, TRule::NeverExported | TRule::WrittenOnceEdited)),
                    {{101, 8}, {104, 4}, {105, 4}, {108, 4}}),
            In("cbPrintMethod", Choice(198, Alone,
                   {{QStringLiteral("Каждая регистрация"), 0}, {QStringLiteral("После закрытия"), 1}})),
            In("chkCompactPrint", Flag(52, Grouped)),
            In("chkOpenDrawer", Flag(46, Grouped)),
            In("chkIncassation", Flag(55, Grouped)),
            In("chkPrintItogo", Flag(213, Alone)),
            In("chkPrintZeroRegisters", Flag(214, Alone)),
            // The cutter of model 106 cannot be switched off.
            In("cbCut", Choice(51, Grouped,
                   {{QStringLiteral("Нет"), 0, true}, {QStringLiteral("Полностью"), 1},
                    {QStringLiteral("Не полностью"), 2}})),
            // There is no area of code 3.
            In("cbArea", Choice(8, Alone,
                   {{QStringLiteral("Для торговли"), 0}, {QStringLiteral("Для сферы услуг"), 1},
                    {QStringLiteral("Для отелей и ресторанов"), 2}, {QStringLiteral("Для нефтеторговли"), 4}})),
            In("chkPrintHeaderEnd", Flag(196, Alone)),
            In("lveLSpacing", Number(60, Alone, 0, 255)),
            In("lveECRNumber", Number(0, Grouped, 1, 9999)),
            In("chkPrintClishe", Flag(45, Alone)),
            In("chkPrintOpenSession", Flag(73, Alone)),
            In("chkExtendedReport", Flag(207, Grouped, TRule::OnlyLowBitShown)),
            In("chkSoftDocNum", Flag(253, Alone)),
            // Last, so that the link changes its speed only once everything else is written. The
            // code 9 is 19200 baud, between 5 and 6.
            In("cbSpeed", Choice(34, Alone,
                   {{QStringLiteral("1200 бод"), 1}, {QStringLiteral("2400 бод"), 2}, {QStringLiteral("4800 бод"), 3},
                    {QStringLiteral("9600 бод"), 4}, {QStringLiteral("14400 бод"), 5},
                    {QStringLiteral("19200 бод"), 9}, {QStringLiteral("38400 бод"), 6},
                    {QStringLiteral("57600 бод"), 7}, {QStringLiteral("115200 бод"), 8}},
                   TRule::WrittenLast)),
        },
    };
}

RCataloguePage MakePaymentsPage()
{
    // Names 1 to 4 are sent only when changed, and a device that keeps one read-only says so.
    const TSettingRules Edited = TRule::WrittenWhenChanged | TRule::StrictWrite;
    return {
        QStringLiteral("Оплата"),
        {
            In("cbPayment2", Choice(2, true, PaymentUse())),
            In("cbPayment3", Choice(3, true, PaymentUse())),
            In("cbPayment4", Choice(41, true, PaymentUse())),
            In("SGPayments", Line(1, 66, true, Edited)),
            In("SGPayments", Line(2, 67, true, Edited)),
            In("SGPayments", Line(3, 68, true, Edited)),
            In("SGPayments", Line(4, 223, false, Edited)),
            In("SGPayments", Line(5, 224, false)),
            In("SGPayments", Line(6, 225, false)),
            In("SGPayments", Line(7, 226, false)),
            In("SGPayments", Line(8, 227, false)),
            In("SGPayments", Line(9, 228, false)),
            // The codes of the fiscal payment-method attribute.
            In("cbPaymentMode", Choice(322, false,
                   {{QStringLiteral("1 - ПРЕДОПЛАТА 100%"), 1}, {QStringLiteral("2 - ПРЕДОПЛАТА"), 2},
                    {QStringLiteral("3 - АВАНС"), 3}, {QStringLiteral("4 - ПОЛНЫЙ РАСЧЕТ"), 4},
                    {QStringLiteral("5 - ЧАСТИЧНЫЙ РАСЧЕТ И КРЕДИТ"), 5},
                    {QStringLiteral("6 - ПЕРЕДАЧА В КРЕДИТ"), 6}, {QStringLiteral("7 - ОПЛАТА КРЕДИТА"), 7}})),
        },
    };
}

RCataloguePage MakeClishePage()
{
    RCataloguePage Page{QStringLiteral("Клише/реклама"), {}};
    // The first six lines are in the export group.
    for (int Number = 1; Number <= FR106Catalogue::HeaderLineCount; ++Number) {
        const int Purpose = FR106Catalogue::HeaderFirstPurpose + Number - 1;
        Page.Settings.append(In(HeaderGrid, Line(Number, Purpose, Number <= 6)));
    }
    return Page;
}

} // namespace

bool RCatalogueSetting::DiffersByModel() const
{
    return !MaxLengths.isEmpty()
           || std::any_of(Items.cbegin(), Items.cend(), [](const RChoiceItem &Item) { return Item.OtherModelsOnly; });
}

int RCatalogueSetting::MaxLength(int Model) const
{
    for (const RModelLength &Length : MaxLengths) {
        if (Length.Model == Model)
            return Length.MaxLength;
    }
    return 0;
}

QList<RChoiceItem> RCatalogueSetting::ItemsOn(int Model) const
{
    QList<RChoiceItem> Result;
    for (const RChoiceItem &Item : Items) {
        if (!(Item.OtherModelsOnly && Model == FR106Catalogue::ServedModel))
            Result.append(Item);
    }
    return Result;
}

const RCatalogueSetting *RCataloguePage::Find(TSettingKind Kind, int Purpose) const
{
    const auto Found = std::find_if(Settings.cbegin(), Settings.cend(), [Kind, Purpose](const RCatalogueSetting &S) {
        return S.Kind == Kind && S.Purpose == Purpose;
    });
    return Found == Settings.cend() ? nullptr : &*Found;
}

namespace FR106Catalogue {

const RCataloguePage &CommonPage()
{
    static const RCataloguePage Page = MakeCommonPage();
    return Page;
}

const RCataloguePage &PaymentsPage()
{
    static const RCataloguePage Page = MakePaymentsPage();
    return Page;
}

const RCataloguePage &ClishePage()
{
    static const RCataloguePage Page = MakeClishePage();
    return Page;
}

const QList<const RCataloguePage *> &Pages()
{
    static const QList<const RCataloguePage *> All = {&CommonPage(), &PaymentsPage(), &ClishePage()};
    return All;
}

RCataloguePage HeaderLines(int FirstPurpose, int Count)
{
    RCataloguePage Page{ClishePage().Title, {}};
    for (int Number = 1; Number <= Count; ++Number) {
        const int Purpose = FirstPurpose + Number - 1;
        const RCatalogueSetting *Known = ClishePage().Find(TSettingKind::Caption, Purpose);
        Page.Settings.append(In(HeaderGrid, Line(Number, Purpose, Known && Known->Grouped)));
    }
    return Page;
}

bool IsPassword(int CaptionPurpose)
{
    if (CaptionPurpose == SecondPassword)
        return true;
    for (const RCataloguePage *Page : Pages()) {
        const RCatalogueSetting *Setting = Page->Find(TSettingKind::Caption, CaptionPurpose);
        if (Setting && Setting->Has(TSettingRule::NeverExported))
            return true;
    }
    return false;
}

bool IsWrittenLast(TSettingKind Kind, int Purpose)
{
    for (const RCataloguePage *Page : Pages()) {
        const RCatalogueSetting *Setting = Page->Find(Kind, Purpose);
        if (Setting && Setting->Has(TSettingRule::WrittenLast))
            return true;
    }
    return false;
}

} // namespace FR106Catalogue
