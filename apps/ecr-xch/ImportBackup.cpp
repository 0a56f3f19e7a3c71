#include "ImportBackup.h"

#include "DeviceComparison.h"
#include "ExchangeFileContent.h"
#include "XchText.h"

#include "driver/DriverAccess.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/FileMessages.h"
#include "exchange/IniFile.h"
#include "exchange/SettingSelection.h"
#include "exchange/SettingsExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

namespace ImportBackup {

QString Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Orvan/DRIVERS/backups");
}

QString FileName(const QString &SerialNumber, const QDateTime &Time)
{
    QString Serial;
    for (const QChar C : SerialNumber) {
        const bool Safe = (C >= QLatin1Char('0') && C <= QLatin1Char('9')) || (C >= QLatin1Char('A') && C <= QLatin1Char('Z'))
                          || (C >= QLatin1Char('a') && C <= QLatin1Char('z')) || C == QLatin1Char('-')
                          || C == QLatin1Char('_');
        Serial += Safe ? C : QLatin1Char('_');
    }
    if (Serial.isEmpty())
        Serial = QStringLiteral("device");
    return Serial + QLatin1Char('-') + Time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
           + QStringLiteral(".xch");
}

QString Save(const QVariant &Driver, const TExchangeFileContent &File, TProgress *Progress)
{
    const QString Dir = Folder();
    if (!QDir().mkpath(Dir))
        throw Exception(Xch::tr("cannot write the file %1: %2").arg(ShownFileName(Dir), Xch::tr("the folder cannot be created")));
    const QString Serial = DriverAccess::GetText(Driver, "SerialNumber");
    const QString Name = FileName(Serial, QDateTime::currentDateTimeUtc());
    // Two imports within a second keep a backup each, also two at once in two programs: the name
    // is taken by a file made only where none is, which the backup then replaces.
    QString Path;
    for (int N = 1;; ++N) {
        Path = Dir + QLatin1Char('/')
               + (N == 1 ? Name : QFileInfo(Name).completeBaseName() + QStringLiteral("-%1.xch").arg(N));
        QFile Reserved(Path);
        if (Reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            break;
        if (!QFileInfo::exists(Path))
            throw Exception(Xch::tr("cannot write the file %1: %2").arg(ShownFileName(Path), Reserved.errorString()));
    }
    auto Unreserve = qScopeGuard([&Path] { QFile::remove(Path); });

    const TSelectedSettings Selection = SelectionOfFile(File);
    TStagedExchangeFile Staged(Path);
    TIniFile Backup(Staged.Path(), Path, TIniFile::TWriteMode::Deferred);
    bool PicturesRead = false;
    TSettingsExporter Exporter(
        Driver,
        [&Backup, &PicturesRead](const QByteArray &Section, const QByteArray &Key, const QByteArray &Value) {
            PicturesRead = PicturesRead || Section == ExchangeFormat::PicturesSection();
            Backup.WriteString(Section, Key, Value);
        },
        Progress);
    Exporter.ExportHeader();
    Exporter.ExportSelectedSettings(Selection);
    // An empty picture memory is kept as one end marker: importing it empties the memory again
    // (a device without picture memory passes it over).
    if (Selection.Extras.test(sxPictures) && !PicturesRead)
        Backup.WriteString(ExchangeFormat::PicturesSection(), QByteArrayLiteral("1"), QByteArray());
    SealExchangeFile(Backup);
    Staged.Write(Backup.Content());
    Staged.Commit();
    Unreserve.dismiss();
    return Path;
}

} // namespace ImportBackup
