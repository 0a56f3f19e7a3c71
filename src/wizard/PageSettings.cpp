#include "wizard/PageSettings.h"

#include "components/QalControlUtils.h"
#include "components/QalNumberEdit.h"
#include "components/QalProgressForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>
#include <utility>

int RoundToInt(double Value)
{
    const double rounded = std::nearbyint(Value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return -1; // far outside any list
    return int(rounded);
}

// ---- TPageSetting ----------------------------------------------------------------------

TPageSetting TPageSetting::ShownBy(std::function<void(int Number)> Show) &&
{
    ShowValue = std::move(Show);
    return std::move(*this);
}

TPageSetting TPageSetting::ThenAfterRead(std::function<void()> Action) &&
{
    AfterRead = std::move(Action);
    return std::move(*this);
}

TPageSetting TPageSetting::WrittenOnlyWhen(std::function<bool()> Condition) &&
{
    WriteCondition = std::move(Condition);
    return std::move(*this);
}

TPageSetting TPageSetting::WrittenBy(TCaptionWriter Writer) &&
{
    WriteText = std::move(Writer);
    return std::move(*this);
}

TPageSetting TPageSetting::ThenAfterWrite(std::function<void()> Action) &&
{
    AfterWrite = std::move(Action);
    return std::move(*this);
}

// ---- TPageSettings ---------------------------------------------------------------------

TPageSettings::TPageSettings(std::initializer_list<TPageSetting> Settings)
{
    for (const TPageSetting &setting : Settings)
        Add(setting);
}

void TPageSettings::Add(TPageSetting Setting)
{
    const bool value = Setting.Kind == TPageSetting::TKind::Value;
    Q_ASSERT(!Setting.Controls.isEmpty());
    Q_ASSERT(value ? Setting.ShowValue && Setting.Value : Setting.ShowText && Setting.Text);
    Q_UNUSED(value)
    FSettings.push_back(std::move(Setting));
}

void TPageSettings::Read(const QVariant &Driver, TQalProgressForm *Progress) const
{
    for (const TPageSetting &setting : FSettings) {
        if (setting.BeforeRead)
            setting.BeforeRead();
        if (setting.Kind == TPageSetting::TKind::Value) {
            setting.ShowValue(RoundToInt(ReadValue(setting.Purpose, Driver, setting.Controls, setting.Column)));
        } else {
            QString text;
            ReadCaption(setting.Purpose, Driver, setting.Controls, setting.Column, text);
            setting.ShowText(text);
        }
        Progress->StepBy(1);
        if (setting.AfterRead)
            setting.AfterRead();
    }
}

void TPageSettings::Write(const QVariant &Driver, TQalProgressForm *Progress) const
{
    for (const TPageSetting &setting : FSettings) {
        const bool written = !setting.WriteCondition || setting.WriteCondition();
        if (written) {
            if (setting.Kind == TPageSetting::TKind::Value)
                WriteValue(setting.Purpose, Driver, setting.Value());
            else if (setting.WriteText)
                setting.WriteText(setting.Purpose, setting.Text(), Driver);
            else
                WriteCaption(setting.Purpose, setting.Text(), Driver);
        }
        Progress->StepBy(1);
        if (written && setting.AfterWrite)
            setting.AfterWrite();
    }
}

// ---- makers ----------------------------------------------------------------------------

TPageSetting ValueSetting(int Purpose, ControlList Controls, std::function<void(int Number)> Show,
                          std::function<double()> Value)
{
    TPageSetting setting;
    setting.Kind = TPageSetting::TKind::Value;
    setting.Purpose = Purpose;
    setting.Controls = std::move(Controls);
    setting.ShowValue = std::move(Show);
    setting.Value = std::move(Value);
    return setting;
}

TPageSetting CaptionSetting(int Purpose, ControlList Controls, int Column,
                            std::function<void(const QString &Text)> Show, std::function<QString()> Text)
{
    TPageSetting setting;
    setting.Kind = TPageSetting::TKind::Caption;
    setting.Purpose = Purpose;
    setting.Controls = std::move(Controls);
    setting.Column = Column;
    setting.ShowText = std::move(Show);
    setting.Text = std::move(Text);
    return setting;
}

TPageSetting CheckBoxSetting(int Purpose, QCheckBox *Box)
{
    return ValueSetting(
        Purpose, {Box}, [Box](int Number) { SetCheckedSilently(Box, Number > 0); },
        [Box] { return Box->isChecked() ? 1.0 : 0.0; });
}

TPageSetting ListSetting(int Purpose, QLabel *Label, QComboBox *List, TListNumber Read, TListNumber Written)
{
    std::function<void(int)> show;
    if (Read == TListNumber::Position) {
        show = [List](int Number) {
            const QSignalBlocker block(List);
            List->setCurrentIndex(Number >= 0 && Number < List->count() ? Number : -1);
        };
    } else {
        show = [List](int Number) { SelectComboValue(List, Number); };
    }
    std::function<double()> value;
    if (Written == TListNumber::Position)
        value = [List] { return double(List->currentIndex()); };
    else
        value = [List] { return double(ComboValue(List)); };
    return ValueSetting(Purpose, {Label, List}, std::move(show), std::move(value));
}

TPageSetting NumberEditSetting(int Purpose, QLabel *Label, TQalIntNumberEdit *Edit)
{
    return ValueSetting(
        Purpose, {Label, Edit}, [Edit](int Number) { Edit->SetValue(Number); },
        [Edit] { return double(Edit->Value()); });
}

TPageSetting EditCaptionSetting(int Purpose, QLabel *Label, QLineEdit *Edit)
{
    return CaptionSetting(
        Purpose, {Label, Edit}, 0, [Edit](const QString &Text) { SetTextSilently(Edit, Text); },
        [Edit] { return Edit->text(); });
}
