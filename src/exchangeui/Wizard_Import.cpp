#include "exchangeui/Wizard_Import.h"

#include "components/QalProgressForm.h"
#include "driver/DeviceClaim.h"
#include "exchange/FileMessages.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsImport.h"
#include "exchangeui/FileChooser.h"

#include <QScopeGuard>

#include <memory>

bool ImportSettings(const QVariant &Driver, QWidget *Parent, bool *DeviceChanged, QStringList *Warnings)
{
    if (DeviceChanged)
        *DeviceChanged = false;
    if (Warnings)
        Warnings->clear();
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
    if (Warnings)
        *Warnings = Importer.Duplicates();
    return true;
}

QString ImportWarningsText(const QStringList &Warnings)
{
    constexpr qsizetype Shown = 5; // a box the screen still holds
    QString Text = QStringLiteral("Настройки импортированы. Пропущены повторные записи файла:");
    for (const QString &Warning : Warnings.first(qMin(Shown, Warnings.size())))
        Text += QStringLiteral("\n") + Warning;
    if (Warnings.size() > Shown)
        Text += QStringLiteral("\nИ ещё таких записей: %1.").arg(Warnings.size() - Shown);
    return Text;
}
