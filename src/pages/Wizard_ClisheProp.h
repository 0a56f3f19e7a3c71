#pragma once

#include "wizard/SettingBinding.h"
#include "wizard/Wizard_Routines.h"

class QKeyEvent;
class TStringGrid;

// The "Клише/реклама" page: a run of consecutive caption settings, one grid row per
// text line, edited in place. Enter at the start of a line inserts an empty line and
// Delete on an empty line removes it.
class TfrmWizard_ClisheProp : public TCustomWizardForm
{
    Q_OBJECT

public:
    TfrmWizard_ClisheProp(QWidget *Host, int FirstPurpose, int LineCount);
    ~TfrmWizard_ClisheProp() override;

    void ReadSettings(TQalProgressForm *Progress) override;
    void WriteSettings(TQalProgressForm *Progress) override;
    int SettingsCount() const override { return FBinding.Count(); }
    const TPageBinding &Binding() const { return FBinding; }

    TStringGrid *SGClishe = nullptr;
    // As constructed: the run of header lines the page binds, from the catalogue.
    const int FLineCount;
    const int FFirstPurpose;

    void ControlChange(QObject *Sender);
    void SGClisheSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    void SGClisheGetEditMask(QObject *Sender, int ACol, int ARow, QString &Value);
    void SGClisheKeyDown(QObject *Sender, QKeyEvent *Key);

    // Moves the cells of column Col one row down, from row FromRow to the last row, passing
    // over the rows that take no edit.
    static void ShiftCellsDown(TStringGrid *Grid, int Col, int FromRow);
    // Moves the cells of column Col one row up, from the row below FromRow to the last row,
    // passing over the rows that take no edit.
    static void ShiftCellsUp(TStringGrid *Grid, int Col, int FromRow);

private:
    void CreateLayout();
    bool AtLineStart() const;

    // One setting per line, bound to its row: what reading, writing and counting follow.
    TPageBinding FBinding;
};
