#pragma once

#include <QFlags>
#include <QList>
#include <QString>

// The settings of the model-106 fiscal printer as the dialog and the exchange know them, stated
// once: the driver's purpose ranges, each page's settings in the order they are read and written
// with the form a page shows them in and the rules that go with them, and which of them the
// export's groups carry. The pages bind their controls to these entries; the export, the import
// and the tools ask them what to walk, what to pass over and what goes last.

// The purposes the driver's settings are walked in: values 0 to 346, captions 0 to 302. Each
// range is a base block of 256 and an extension above it, as the selection of an export holds it.
namespace PurposeRanges {
constexpr int ValueBlock = 256;
constexpr int ValueExtension = 91;
constexpr int ValueCount = ValueBlock + ValueExtension;
constexpr int CaptionBlock = 256;
constexpr int CaptionExtension = 47;
constexpr int CaptionCount = CaptionBlock + CaptionExtension;

constexpr bool HasValue(int Purpose) { return Purpose >= 0 && Purpose < ValueCount; }
constexpr bool HasCaption(int Purpose) { return Purpose >= 0 && Purpose < CaptionCount; }
} // namespace PurposeRanges

enum class TSettingKind { Value, Caption };

// How a page shows a setting.
enum class TSettingForm {
    Flag,   // a check box: ticked for a number above 0; 1 or 0 is written
    // A list whose items carry the device's codes. A list that shows none of its items (the
    // device holds a code it lacks, or the setting is not supported) is not written: the device
    // keeps its code, since nobody chose another.
    Choice,
    Number, // a whole number within its bounds
    Text,   // a caption in an edit
    Line,   // a caption in a row of a grid of lines
};

enum class TSettingRule {
    // Written after every other setting, then the link is given time to switch: the exchange
    // speed.
    WrittenLast = 0x01,
    // A password: never read into an exchange file, never written from one, never printed.
    NeverExported = 0x02,
    // Sent once the operator has edited it, and from then on with every write.
    WrittenOnceEdited = 0x04,
    // Sent only when it differs from what the last reading showed.
    WrittenWhenChanged = 0x08,
    // Only bit 0 is shown; a number with other bits set is written back with them cleared.
    OnlyLowBitShown = 0x10,
    // Any answer but success is an error, a read-only setting one that names the setting.
    StrictWrite = 0x20,
};
Q_DECLARE_FLAGS(TSettingRules, TSettingRule)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSettingRules)

struct RChoiceItem
{
    QString Text;
    int Code = 0;
    // Offered on the other models the page serves, not on model 106.
    bool OtherModelsOnly = false;
};

// A text's longest length on one of the other models the page serves.
struct RModelLength
{
    int Model = 0;
    int MaxLength = 0;
};

struct RCatalogueSetting
{
    TSettingKind Kind = TSettingKind::Value;
    int Purpose = 0;
    TSettingForm Form = TSettingForm::Flag;
    TSettingRules Rules;
    // In the export group of its page. The groups are the model's export table as exchange files
    // made for some of the groups, and scripts naming them, know it: a group holds the settings of
    // its tab that the table gave it, not every one of them.
    bool Grouped = false;
    // A Choice: its items in list order.
    QList<RChoiceItem> Items;
    // A Number: its bounds, both included.
    int Minimum = 0;
    int Maximum = 0;
    // A Line: its number in the grid (1, 2, ...).
    int Line = 0;
    // A Text: its longest length by model; a model not named takes any length.
    QList<RModelLength> MaxLengths;
    // The object name of the page's control that shows it: a line's grid, else the input
    // control, whose label is the one that names it (its buddy).
    QString Control;

    bool Has(TSettingRule Rule) const { return Rules.testFlag(Rule); }
    // Whether the driver's model changes what the control offers.
    bool DiffersByModel() const;
    // The longest text on Model; 0: no limit.
    int MaxLength(int Model) const;
    // The items of a Choice that Model offers.
    QList<RChoiceItem> ItemsOn(int Model) const;
};

struct RCataloguePage
{
    QString Title; // the page's tab, and its export group
    QList<RCatalogueSetting> Settings;

    const RCatalogueSetting *Find(TSettingKind Kind, int Purpose) const;
};

namespace FR106Catalogue {

// The model the dialog serves; the common page is shared with others that differ in a few
// details (the password's length, a cut list with "Нет").
constexpr int ServedModel = 106;

const RCataloguePage &CommonPage();
const RCataloguePage &PaymentsPage();
const RCataloguePage &ClishePage();
// The three pages in the order of the dialog's tabs.
const QList<const RCataloguePage *> &Pages();

// The header and advert lines of this model: caption purposes 69 to 78.
constexpr int HeaderFirstPurpose = 69;
constexpr int HeaderLineCount = 10;

// A run of Count caption lines from FirstPurpose on, line i being FirstPurpose + i - 1, shown
// in the grid "SGClishe"; the page of the header and advert lines is such a run.
RCataloguePage HeaderLines(int FirstPurpose, int Count);

// The device's passwords (caption purposes 121 and 249).
bool IsPassword(int CaptionPurpose);
// Whether a setting is written after all others, followed by the pause.
bool IsWrittenLast(TSettingKind Kind, int Purpose);

} // namespace FR106Catalogue
