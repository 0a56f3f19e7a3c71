#pragma once

#include "platform/DropDownList.h"
#include "wizard/SettingBinding.h"
#include "wizard/Wizard_Routines.h"

#include <QString>

#include <array>
#include <bitset>

class QComboBox;
class QKeyEvent;
class QLabel;
class TPanel;
class TStringGrid;

// A set of character codes 0..255; characters beyond that are never members.
using TCharSet = std::bitset<256>;

// A copy of S with every character of Chars replaced by NewChar.
QString ReplaceChars(const QString &S, const TCharSet &Chars, QChar NewChar);
// The same in S itself; its length never changes.
void ReplaceCharsInPlace(QString &S, const TCharSet &Chars, QChar NewChar);

// The "Оплата" page: the names of payment methods 1 to 9 in a grid, how payment
// methods 1 to 3 may be used and the default payment-method attribute. A name's tabs
// show as "»"; Alt+D types "»" when the tab-mark key is on.
class TfrmWizard_PaymentsProp : public TCustomWizardForm
{
    Q_OBJECT

public:
    TfrmWizard_PaymentsProp(QWidget *Host, bool TabMarkKey);
    ~TfrmWizard_PaymentsProp() override;

    void ReadSettings(TQalProgressForm *Progress) override;
    void WriteSettings(TQalProgressForm *Progress) override;
    int SettingsCount() const override { return FBinding.Count(); }
    const TPageBinding &Binding() const { return FBinding; }

    TPanel *Panel3 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label94 = nullptr;
    QLabel *Label95 = nullptr;
    QComboBox *cbPayment2 = nullptr;
    QComboBox *cbPayment3 = nullptr;
    QComboBox *cbPayment4 = nullptr;
    TStringGrid *SGPayments = nullptr;
    QLabel *Label1 = nullptr;
    TDropDownList *cbPaymentMode = nullptr;

    bool FTabMarkKey = false;
    // Rows 1 to 4 as shown right after the last read (index 0 unused).
    std::array<QString, 5> FReadNames;

    void ControlChange(QObject *Sender);
    void SGPaymentsSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void SGPaymentsGetEditMask(QObject *Sender, int ACol, int ARow, QString &Value);
    void SGPaymentsKeyDown(QObject *Sender, QKeyEvent *Key);

private:
    void CreateLayout();
    void FormCreate(QObject *Sender);
    void FitListsToFont();
    void BindSettings();

    // The catalogue's settings of the page bound to its controls: what reading, writing and
    // counting follow.
    TPageBinding FBinding;
};
