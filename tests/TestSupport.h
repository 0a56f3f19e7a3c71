#pragma once

#include "TestFiles.h"
#include "wizard/Wizard_Routines.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FpEmulator;
class TfrmWizardPilotfr;
class QLabel;
class QTabWidget;
class TPanel;

// A settings page that reads and writes a list of value purposes, one label each,
// and notes what it saw of its surroundings while it was read.
class TTestPage : public TCustomWizardForm
{
    Q_OBJECT

public:
    TTestPage(QWidget *Host, const QList<int> &Purposes);

    void ReadSettings(TQalProgressForm *Progress) override;
    void WriteSettings(TQalProgressForm *Progress) override;
    int SettingsCount() const override { return int(FPurposes.size()); }

    QList<int> FPurposes;
    QList<QLabel *> FLabels;
    QList<double> FValues;      // what the last read delivered, what a write sends
    int ReadCount = 0;
    int WriteCount = 0;
    // Seen during the last read: the host tab sheet's visibility, the owner's enabled
    // state and the progress dialog's status text and range.
    bool SheetVisibleWhileRead = true;
    bool OwnerEnabledWhileRead = true;
    QString ProgressStatus;
    int ProgressMax = -1;
    QWidget *Sheet = nullptr;
};

// The model's dialog with its pages on Driver, on tab Tab: made as WizardShow makes it, and, by
// OpenMainForm, shown (which reads that tab) and made the active window.
std::unique_ptr<TfrmWizardPilotfr> MakeMainForm(const QVariant &Driver, int Tab, bool ReadOnly = false);
std::unique_ptr<TfrmWizardPilotfr> OpenMainForm(const QVariant &Driver, int Tab, bool ReadOnly = false);

// Writes the pages as "Применить" does: the error's message, or an empty text.
QString WritePages(TfrmWizardPilotfr &Form);

// The page of the dialog's tab Tab.
TCustomWizardForm *PageOnTab(const TfrmWizardPilotfr &Form, int Tab);

// Runs Action on the next modal widget that is not Except, as soon as it shows,
// from inside whatever modal loop is running. Use it before the call that blocks.
void WhenModal(std::function<void(QWidget *)> Action, QWidget *Except = nullptr);
// Same, for a widget whose objectName is Name.
void WhenModalNamed(const QString &Name, std::function<void(QWidget *)> Action);

// The driver members the emulator saw, without the reads of result texts.
QStringList DriverCalls(const FpEmulator &Device);

// Whether a progress dialog is among the visible top-level windows.
bool ProgressShown();

QVariant DriverOf(FpEmulator &Device);

// The driver traffic of settings transfers, one entry per member: "CaptionPurpose=66",
// "Caption=КАРТОЙ", "SetCaption" (puts with their argument, calls by name), without
// the reads of result texts and lengths.
QStringList Transfers(const FpEmulator &Device);
// The purposes of the writes in the trace: "V2" for a SetValue of value purpose 2,
// "C66" for a SetCaption of caption purpose 66, in order.
QStringList WrittenPurposes(const FpEmulator &Device);
// The same for reads (GetValue, GetCaption).
QStringList ReadPurposes(const FpEmulator &Device);
// "V2 V3 C66" as a list of its words.
QStringList Words(const char *Text);
// Types Text into Widget one character at a time, as key presses carrying the character
// (QTest's own typing knows only ASCII).
void TypeText(QWidget *Widget, const QString &Text);

// The error box that the dialog shows: its text, whether it shows the stop icon, and
// closing it as its OK button does.
QString ShownMessage(QWidget *Box);
bool ShowsStopIcon(QWidget *Box);
void CloseMessage(QWidget *Box);
