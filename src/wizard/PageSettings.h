#pragma once

#include "wizard/SettingTransfer.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TQalIntNumberEdit;
class TQalProgressForm;

// The nearest whole number to Value, halves to the even neighbour: the number a page makes of a
// value setting it reads. Beyond the range of int it is -1, which no list of a page holds.
int RoundToInt(double Value);

// One setting of a page, described once: the purpose that selects it, the controls that show it,
// how a read puts the driver's answer into them and how a write takes it back out, and the
// setting's own rules. A page lists its settings in a TPageSettings, which reads them, writes
// them and counts their progress steps.
struct TPageSetting
{
    enum class TKind { Value, Caption };
    // How a caption is sent: WriteCaption, unless the setting says otherwise.
    using TCaptionWriter = std::function<void(int Purpose, const QString &Text, const QVariant &Driver)>;

    TKind Kind = TKind::Value;
    int Purpose = 0;
    // The control list of the transfer routines: disabled together when the device does not
    // support the setting; the first control takes the caption length, and Column names the
    // grid column when that control is a grid.
    ControlList Controls;
    int Column = 0;

    // Reading: BeforeRead runs ahead of the driver call; the answer then goes to ShowValue (a
    // value, rounded with RoundToInt) or ShowText (a caption); the progress step follows, then
    // AfterRead.
    std::function<void()> BeforeRead;
    std::function<void(int Number)> ShowValue;
    std::function<void(const QString &Text)> ShowText;
    std::function<void()> AfterRead;

    // Writing: a setting whose WriteCondition says no is passed over but still takes its step.
    // Otherwise Value (with WriteValue) or Text (with WriteText, else WriteCaption) is sent; the
    // progress step follows, then AfterWrite.
    std::function<bool()> WriteCondition; // none: written every time
    std::function<double()> Value;
    std::function<QString()> Text;
    TCaptionWriter WriteText;
    std::function<void()> AfterWrite;

    // The rules of one setting, added to what a maker below gives.
    TPageSetting ShownBy(std::function<void(int Number)> Show) &&;
    TPageSetting ThenAfterRead(std::function<void()> Action) &&;
    TPageSetting WrittenOnlyWhen(std::function<bool()> Condition) &&;
    TPageSetting WrittenBy(TCaptionWriter Writer) &&;
    TPageSetting ThenAfterWrite(std::function<void()> Action) &&;
};

// A page's settings in the order of both reading and writing, one progress step each.
class TPageSettings
{
public:
    TPageSettings() = default;
    TPageSettings(std::initializer_list<TPageSetting> Settings);

    void Add(TPageSetting Setting);
    // The page's SettingsCount: the steps of a read and of a write.
    int Count() const { return int(FSettings.size()); }

    // Every setting in order; an error of the driver stops at its setting.
    void Read(const QVariant &Driver, TQalProgressForm *Progress) const;
    void Write(const QVariant &Driver, TQalProgressForm *Progress) const;

private:
    std::vector<TPageSetting> FSettings;
};

// ---- makers of the usual settings --------------------------------------------------------

TPageSetting ValueSetting(int Purpose, ControlList Controls, std::function<void(int Number)> Show,
                          std::function<double()> Value);
TPageSetting CaptionSetting(int Purpose, ControlList Controls, int Column,
                            std::function<void(const QString &Text)> Show, std::function<QString()> Text);

// A check box alone: ticked for a number above 0 (set silently); 1 ticked, 0 cleared.
TPageSetting CheckBoxSetting(int Purpose, QCheckBox *Box);

// How a drop-down list stands for a number: by the selected item's position (0, 1, ...; a number
// outside the items selects none, and none selected is -1), or by the number attached to the item
// (SelectComboValue; ComboValue, the first item's number when none is selected).
enum class TListNumber { Position, Attached };
// A label and its list; a selection made by reading fires no change handler.
TPageSetting ListSetting(int Purpose, QLabel *Label, QComboBox *List, TListNumber Read, TListNumber Written);

// A label and its number edit, which keeps what it is given within its bounds.
TPageSetting NumberEditSetting(int Purpose, QLabel *Label, TQalIntNumberEdit *Edit);

// A caption shown in a label and its edit (set silently); the edit's text is sent.
TPageSetting EditCaptionSetting(int Purpose, QLabel *Label, QLineEdit *Edit);
