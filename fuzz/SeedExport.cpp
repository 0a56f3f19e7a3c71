// Writes the seed exchange files of the fuzz corpus: the emulated default device exported by
// the product's own export, in the locale of the import harness and in the C locale.
//
//     fuzz_seed_export <folder>
#include "FpEmulator.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsExport.h"
#include "exchangeui/Wizard_Export.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <cstdio>

namespace {

void Export(const QString &Path, const QLocale &Locale)
{
    QFile::remove(Path);
    FpEmulator Device;
    // A fixed clock, so that the seeds do not change with every run.
    Device.setDeviceTime(QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7)));
    TIniFile File(Path);
    TSettingsExporter Exporter(
        QVariant::fromValue<QObject *>(&Device),
        [&File](const QByteArray &Section, const QByteArray &Key, const QByteArray &Value) {
            File.WriteString(Section, Key, Value);
        },
        nullptr, Locale);
    Exporter.ExportHeader();
    Exporter.ExportAllSettings();
    SealExchangeFile(File);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication App(argc, argv);
    const QStringList Args = QCoreApplication::arguments();
    if (Args.size() != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_export <folder>\n");
        return 2;
    }
    const QDir Folder(Args.at(1));
    try {
        Export(Folder.filePath(QStringLiteral("default-device-ru.xch")), QLocale(QLocale::Russian, QLocale::Russia));
        Export(Folder.filePath(QStringLiteral("default-device-c.xch")), QLocale::c());
    } catch (const Exception &E) {
        std::fprintf(stderr, "fuzz_seed_export: %s\n", E.what());
        return 1;
    }
    return 0;
}
