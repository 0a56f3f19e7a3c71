#include "FuzzHarness.h"

#include "FpDeviceModel.h"
#include "FpEmulator.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsImport.h"
#include "exchangeui/Wizard_Import.h"
#include "platform/Exception.h"

#include <QLocale>
#include <QObject>
#include <QVariant>

namespace FuzzHarness {

void Import(QByteArrayView Input)
{
    // Exchange files come from Russian systems: a comma before the fraction.
    static const bool LocaleSet = [] {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        return true;
    }();
    Q_UNUSED(LocaleSet)

    const QString Path = InputFile(Input);
    // A fresh device for every input keeps the runs independent; making one costs little
    // next to the import itself.
    FpEmulator Device;
    const QVariant Driver = QVariant::fromValue<QObject *>(&Device);
    {
        const TIniFile File(Path);
        bool Checked = false;
        try {
            TSettingsImporter Importer(Driver, File);
            Checked = true;
            Check(Importer.StepCount() >= 0, "negative step count");
            Importer.Run(nullptr);
        } catch (const Exception &E) {
            // A refusal is an answer; it must say something.
            Check(!E.message().isEmpty(), "an import error without a message");
            // A file refused as a whole (damaged, cut short) never reaches the device.
            Check(Checked || Device.trace().isEmpty(), "a refused file reached the device");
        }
    }
    // Whatever the file held, the device's picture memory stays what it can read back.
    const QList<QStringList> Pictures = Device.pictures();
    for (const QStringList &Picture : Pictures) {
        Check(!Picture.isEmpty(), "a picture without records in the device");
        for (const QString &Record : Picture)
            Check(FpDeviceModel::isValidRecord(Record), "a picture record the device cannot hold");
    }
}

} // namespace FuzzHarness
