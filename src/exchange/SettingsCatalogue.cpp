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
            Caption(121, TSettingForm::Text, Alone, TRule::NeverExported | TRule::WrittenOnceEdited),
            Choice(198, Alone,
                   {{QStringLiteral("Каждая регистрация"), 0}, {QStringLiteral("После закрытия"), 1}}),
            Flag(52, Grouped),
            Flag(46, Grouped),
            Flag(55, Grouped),
            Flag(213, Alone),
            Flag(214, Alone),
            // The cutter of model 106 cannot be switched off.
            Choice(51, Grouped,
                   {{QStringLiteral("Нет"), 0, true}, {QStringLiteral("Полностью"), 1},
                    {QStringLiteral("Не полностью"), 2}}),
            // There is no area of code 3.
            Choice(8, Alone,
                   {{QStringLiteral("Для торговли"), 0}, {QStringLiteral("Для сферы услуг"), 1},
                    {QStringLiteral("Для отелей и ресторанов"), 2}, {QStringLiteral("Для нефтеторговли"), 4}}),
            Flag(196, Alone),
            Number(60, Alone, 0, 255),
            Number(0, Grouped, 1, 9999),
            Flag(45, Alone),
            Flag(73, Alone),
            Flag(207, Grouped, TRule::OnlyLowBitShown),
            Flag(253, Alone),
            // Last, so that the link changes its speed only once everything else is written. The
            // code 9 is 19200 baud, between 5 and 6.
            Choice(34, Alone,
                   {{QStringLiteral("1200 бод"), 1}, {QStringLiteral("2400 бод"), 2}, {QStringLiteral("4800 бод"), 3},
                    {QStringLiteral("9600 бод"), 4}, {QStringLiteral("14400 бод"), 5},
                    {QStringLiteral("19200 бод"), 9}, {QStringLiteral("38400 бод"), 6},
                    {QStringLiteral("57600 бод"), 7}, {QStringLiteral("115200 бод"), 8}},
                   TRule::WrittenLast),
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
            Choice(2, true, PaymentUse()),
            Choice(3, true, PaymentUse()),
            Choice(41, true, PaymentUse()),
            Line(1, 66, true, Edited),
            Line(2, 67, true, Edited),
            Line(3, 68, true, Edited),
            Line(4, 223, false, Edited),
            Line(5, 224, false),
            Line(6, 225, false),
            Line(7, 226, false),
            Line(8, 227, false),
            Line(9, 228, false),
            // The codes of the fiscal payment-method attribute.
            Choice(322, false,
                   {{QStringLiteral("1 - ПРЕДОПЛАТА 100%"), 1}, {QStringLiteral("2 - ПРЕДОПЛАТА"), 2},
                    {QStringLiteral("3 - АВАНС"), 3}, {QStringLiteral("4 - ПОЛНЫЙ РАСЧЕТ"), 4},
                    {QStringLiteral("5 - ЧАСТИЧНЫЙ РАСЧЕТ И КРЕДИТ"), 5},
                    {QStringLiteral("6 - ПЕРЕДАЧА В КРЕДИТ"), 6}, {QStringLiteral("7 - ОПЛАТА КРЕДИТА"), 7}}),
        },
    };
}

RCataloguePage MakeClishePage()
{
    RCataloguePage Page{QStringLiteral("Клише/реклама"), {}};
    for (int Number = 1; Number <= 10; ++Number)
        Page.Settings.append(Line(Number, 68 + Number, Number <= 6));
    return Page;
}

} // namespace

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
        Page.Settings.append(Line(Number, Purpose, Known && Known->Grouped));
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
