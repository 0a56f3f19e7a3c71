#include "exchangeui/Wizard_Export.h"

#include "components/QalProgressForm.h"
#include "exchange/SettingsExport.h"
#include "exchangeui/FileChooser.h"
#include "exchangeui/Wizard_SelectSettings.h"

#include <memory>

bool ExportSettings(const QVariant &Driver, const QList<RSettingNode> &Table, QWidget *Parent)
{
    TSelectedSettings Selection;
    if (!SelectSettings(Table, Selection, Parent))
        return false;
    const QString Target = ChooseExchangeFile(Parent, TFileDialogKind::Save);
    if (Target.isEmpty())
        return false;
    ExportSettingsTo(Driver, Selection, Target);
    return true;
}

void ExportSettingsTo(const QVariant &Driver, const TSelectedSettings &Selection, const QString &Target)
{
    TStagedExchangeFile Staged(Target);
    {
        const std::unique_ptr<TQalProgressForm> Progress = TQalProgressForm::CreateShown(QStringLiteral("Экспорт настроек"), 0, ExportLimits::Steps);
        ExportSelection(Driver, Selection, Staged, Progress.get());
    }
    Staged.Commit();
}
