#pragma once

#include "exchange/SettingsCatalogue.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class TQalIntNumberEdit;
class TQalProgressForm;
class TStringGrid;

// The nearest whole number to Value, halves to the even neighbour: the number a page makes of a
// value setting it reads. Beyond the range of int it is -1, which no list of a page holds.
int RoundToInt(double Value);

// Fills List with the items of a Choice setting that the driver's Model offers, each carrying
// its code; no item is selected and no change handler runs.
void FillChoiceList(QComboBox *List, const RCatalogueSetting &Setting, int Model);

// The controls that show one setting, disabled together when the device lacks it.
using ControlList = QList<QWidget *>;

// A text as a page shows it, or as it goes to the driver; none: unchanged.
using TTextMap = QString (*)(const QString &Text);

// One setting of the catalogue bound to the controls of a page that show it. What its rules need
// of the page (when it was edited or changed, how a refusal is told) the page adds here.
class TSettingBinding
{
public:
    const RCatalogueSetting &Setting() const { return FSetting; }
    // The controls that show it, the input control last.
    const ControlList &Controls() const { return FControls; }

    // A setting written only when edited or changed: whether it is now.
    TSettingBinding &WrittenOnlyWhen(std::function<bool()> Condition);
    // Runs once the setting was read and shown, before the next one.
    TSettingBinding &ThenAfterRead(std::function<void()> Action);
    // A strictly written setting that the device keeps read-only: the message that says so.
    TSettingBinding &RefusalTold(std::function<QString()> Message);

private:
    friend class TPageBinding;
    explicit TSettingBinding(const RCatalogueSetting &Setting);

    RCatalogueSetting FSetting;
    ControlList FControls;
    TStringGrid *FGrid = nullptr; // a line's grid
    std::function<void()> FBeforeRead;
    std::function<void(int Number)> FShowValue;
    std::function<void(const QString &Text)> FShowText;
    std::function<void(bool Supported)> FShowSupported; // a line's row takes edits or not
    std::function<double()> FValue;
    std::function<QString()> FText;
    // A number edit's value outside its bounds: what is wrong, else empty.
    std::function<QString()> FProblem;
    std::function<bool()> FWriteCondition; // the page's
    std::function<bool()> FChosen;         // a list: whether it shows an item; else not written
    std::function<void()> FAfterRead;
    std::function<QString()> FRefusal;
};

// A page's settings as the catalogue states them, bound to the page's controls: the one
// description that reading, writing and the progress steps follow. Every setting of the
// catalogue page is bound exactly once (Complete() says which is not); reading and writing go
// in the catalogue's order, one progress step each, a setting written last coming after all
// others and followed by the pause. The binding knows, for each setting, whether the last
// reading got to it: a page that was not wholly read is never written.
class TPageBinding
{
public:
    // MarkModified marks the page Modified (a value read must be written back normalised).
    TPageBinding(const RCataloguePage &Page, std::function<void()> MarkModified);
    ~TPageBinding();
    TPageBinding(const TPageBinding &) = delete;
    TPageBinding &operator=(const TPageBinding &) = delete;

    const RCataloguePage &Page() const { return FPage; }

    // Binds every setting of the catalogue page not bound yet to the control of Page that the
    // catalogue names, in the form the catalogue gives it, with the label whose buddy it is: a
    // list is filled with its items, a number edit takes its bounds and its least value, an edit
    // its longest text. A setting that differs by model asks Model, once for each such setting;
    // a page of the served model alone gives none. Shown and Sent map the texts of the lines.
    // Raises naming the first control that is missing or is not of its form.
    void BindControls(QWidget *Page, const std::function<int()> &Model = {}, TTextMap Shown = nullptr,
                      TTextMap Sent = nullptr);

    // A check box alone, set silently.
    TSettingBinding &BindFlag(int Purpose, QCheckBox *Box);
    // A label and its list, filled already (FillChoiceList); a selection by reading fires no
    // change handler.
    TSettingBinding &BindChoice(int Purpose, QLabel *Label, QComboBox *List);
    // A label and its number edit, which takes the setting's bounds.
    TSettingBinding &BindNumber(int Purpose, QLabel *Label, TQalIntNumberEdit *Edit);
    // A label and its edit, set silently.
    TSettingBinding &BindText(int Purpose, QLabel *Label, QLineEdit *Edit);
    // Every line of the page to its row of Grid (row FixedRows() + line - 1, the text in column
    // 1, the line's number in column 0): the grid has a row for every line up to the last one
    // read, a line the device lacks shows empty and takes no edit, and the grid is disabled only
    // when its first line read in a reading is not supported. Shown and Sent map the text.
    void BindLines(TStringGrid *Grid, TTextMap Shown = nullptr, TTextMap Sent = nullptr);
    // The binding of a setting of the page, once bound.
    TSettingBinding &Bound(TSettingKind Kind, int Purpose);
    // The binding whose input control is Control (one setting shown by it alone).
    TSettingBinding &Bound(const QWidget *Control);
    const TSettingBinding &Bound(TSettingKind Kind, int Purpose) const;

    // Raises naming the first setting of the catalogue page that is not bound.
    void Complete() const;

    // The page's SettingsCount: the steps of a read and of a write.
    int Count() const { return int(FPage.Settings.size()); }
    // An error of the driver stops at its setting; the settings from there on are not read.
    void Read(const QVariant &Driver, TQalProgressForm *Progress);
    // Raises, before anything is sent, when the page was not wholly read or a number is out of
    // its bounds.
    void Write(const QVariant &Driver, TQalProgressForm *Progress) const;

    bool WhollyRead() const;
    bool IsRead(TSettingKind Kind, int Purpose) const;
    // The longest caption the driver allowed for the lines of Grid at its last line read (0:
    // never read, no limit).
    int LineLength(const TStringGrid *Grid) const;

private:
    struct TLines
    {
        int Read = 0;      // lines read in the current reading
        int LastLine = 0;  // the number of the last of them
        int MaxLength = 0; // the driver's length of the last line read
    };

    TSettingBinding &Bind(TSettingKind Kind, int Purpose, TSettingForm Form, ControlList Controls);
    TSettingBinding *Find(TSettingKind Kind, int Purpose) const;
    void BindControl(QWidget *Page, const RCatalogueSetting &Setting, const std::function<int()> &Model,
                     TTextMap Shown, TTextMap Sent);
    void ReadOne(const QVariant &Driver, TSettingBinding &Binding);
    void WriteOne(const QVariant &Driver, const TSettingBinding &Binding) const;

    RCataloguePage FPage;
    std::function<void()> FMarkModified;
    // Indexed as FPage.Settings.
    std::vector<std::unique_ptr<TSettingBinding>> FBindings;
    std::vector<bool> FRead;
    std::map<const TStringGrid *, TLines> FLines;
};
