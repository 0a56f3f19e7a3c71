#include "exchangeui/Wizard_Import.h"

#include "components/QalProgressForm.h"
#include "driver/DeviceClaim.h"
#include "exchange/FileMessages.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsImport.h"
#include "exchangeui/FileChooser.h"

#include <QScopeGuard>

#include <memory>

bool ImportSettings(const QVariant &Driver, QWidget *Parent, bool *DeviceChanged)
{
    if (DeviceChanged)
        *DeviceChanged = false;
    const QString Name = ChooseExchangeFile(Parent, TFileDialogKind::Open);
    if (Name.isEmpty())
        return false;
    CheckImportFile(Name);
    const TIniFile File(Name);
    TSettingsImporter Importer(Driver, File);
    const auto Report = qScopeGuard([&Importer, DeviceChanged] {
        if (DeviceChanged)
            *DeviceChanged = Importer.DeviceChanged();
    });
    // No other program's writes come between the file's.
    TDeviceClaim Claim(Driver, QStringLiteral("импорт настроек из файла %1").arg(ShownFileName(Name)));
    const std::unique_ptr<TQalProgressForm> Progress = TQalProgressForm::CreateShown(QStringLiteral("Импорт настроек"), 0, Importer.StepCount());
    Importer.Run(Progress.get());
    Claim.Release();
    return true;
}
