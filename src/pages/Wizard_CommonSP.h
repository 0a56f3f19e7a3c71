#pragma once

#include "wizard/SettingBinding.h"
#include "wizard/Wizard_Routines.h"

class QComboBox;
class QLabel;
class TCheckBox;
class TEdit;
class TPanel;
class TQalIntNumberEdit;

// The "Основные" page: the access password, area of use, exchange speed, receipt
// printing method, paper cut, line spacing, register number and ten on/off options.
// The driver's model decides the password's length and whether "Нет" is a cut choice.
class TfrmWizard_CommonSP : public TCustomWizardForm
{
    Q_OBJECT

public:
    explicit TfrmWizard_CommonSP(QWidget *Host);
    ~TfrmWizard_CommonSP() override;

    void ReadSettings(TQalProgressForm *Progress) override;
    void WriteSettings(TQalProgressForm *Progress) override;
    int SettingsCount() const override { return FBinding.Count(); }
    const TPageBinding &Binding() const { return FBinding; }

    QLabel *lblPrintMethod = nullptr;
    QComboBox *cbPrintMethod = nullptr;
    TCheckBox *chkPrintItogo = nullptr;
    TCheckBox *chkIncassation = nullptr;
    TCheckBox *chkPrintZeroRegisters = nullptr;
    QLabel *lblCut = nullptr;
    QComboBox *cbCut = nullptr;
    QLabel *lblSpeed = nullptr;
    QComboBox *cbSpeed = nullptr;
    TCheckBox *chkPrintClishe = nullptr;
    TCheckBox *chkPrintOpenSession = nullptr;
    QLabel *lblArea = nullptr;
    QComboBox *cbArea = nullptr;
    TCheckBox *chkPrintHeaderEnd = nullptr;
    QLabel *lblLSpacing = nullptr;
    TQalIntNumberEdit *lveLSpacing = nullptr;
    TPanel *Panel1 = nullptr;
    TCheckBox *chkExtendedReport = nullptr;
    TEdit *edtAccessPassword = nullptr;
    QLabel *lblAccessPassword = nullptr;
    TCheckBox *chkCompactPrint = nullptr;
    TCheckBox *chkOpenDrawer = nullptr;
    QLabel *lblECRNumber = nullptr;
    TQalIntNumberEdit *lveECRNumber = nullptr;
    TCheckBox *chkSoftDocNum = nullptr;

    void ControlChange(QObject *Sender);

protected:
    void PlaceReadNotice(TPageReadNotice *Notice) override;

private:
    void CreateLayout();
    void FormCreate(QObject *Sender);
    TCheckBox *AddCheckBox(const QString &Name, const QString &Caption, int Left, int Top, int Width,
                           bool Wraps);
    QComboBox *AddList(const QString &Name, int Top, QLabel *Label);
    QLabel *AddLabel(const QString &Name, const QString &Caption, int Top, int Width);
    void FitListsToItems();
    void BindSettings();

    // The catalogue's settings of the page bound to its controls: what reading, writing and
    // counting follow.
    TPageBinding FBinding;
};
