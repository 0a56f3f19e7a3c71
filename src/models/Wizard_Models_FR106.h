#pragma once

#include "exchange/SettingGroups.h"
#include "exchangeui/Wizard_SelectSettings.h"
#include "wizard/Wizard_Routines.h"

#include <ecrwizard/ecrwizard.h>

#include <QFont>

class QEvent;
class QKeyEvent;
class QPushButton;
class QTabWidget;
class QWidget;
class TPanel;

// The equipment-parameters dialog of the model-106 fiscal printer.
class TfrmWizardPilotfr : public TCustomWizardMainForm
{
    Q_OBJECT

public:
    explicit TfrmWizardPilotfr(QWidget *Owner = nullptr);
    ~TfrmWizardPilotfr() override;

    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnImport = nullptr;
    QTabWidget *pagesInfo = nullptr;
    QWidget *TSCommon = nullptr;
    QWidget *TSRasresh = nullptr;
    QWidget *TSCaptions = nullptr;
    TPanel *PCClishe = nullptr;
    TPanel *PCCommon = nullptr;

    bool ReadOnly = false;

    // Caption, read-only mode, font and driver, as the host asks for them.
    void Prepare(bool ReadOnlyMode, const QFont &Font, const QVariant &DriverObject);
    // Embeds the model's settings pages in their tab sheets.
    void CreatePages();
    // Shows the dialog modally; an error of its first reading is raised from here.
    void ShowModalOrRaise();

    void PageModified(QObject *Page) override;
    void btnApplyClick(QObject *Sender);
    void btnOKClick(QObject *Sender);
    void btnExportClick(QObject *Sender);
    void btnImportClick(QObject *Sender);

protected:
    void PageNotRead(TCustomWizardForm *Page) override;
    // The form has no default button: a focused button takes Enter itself, and Enter that no
    // control takes does nothing.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateLayout();
    bool ApplyEnabled() const;
};
