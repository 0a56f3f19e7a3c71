#include "Commands.h"

#include "DeviceComparison.h"
#include "DeviceConnection.h"
#include "EntryText.h"
#include "ExchangeFileContent.h"
#include "ImportBackup.h"
#include "Output.h"
#include "StopSignals.h"
#include "TerminalProgress.h"
#include "XchOptions.h"
#include "FileNames.h"
#include "XchText.h"

#include "driver/DeviceClaim.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsExport.h"
#include "exchange/SettingsImport.h"
#include "platform/Exception.h"

#include <QJsonArray>

namespace {

// What the import would change, without writing anything.
int DryRun(const TXchOptions &Options, const TExchangeFileContent &File, const TDeviceConnection &Device, TOutput &Out)
{
    int Changes = 0;
    int Same = 0;
    int PassedOver = int(File.RepeatedCount()); // entries of a setting set above
    Out.BeginList(QStringLiteral("changes"));
    {
        TTerminalProgress Progress(Xch::tr("dry run"), ExportLimits::Steps);
        CompareWithDevice(Device.Driver(), File, &Progress, [&](const REntryComparison &Entry) {
            if (Entry.State == TEntryState::Same) {
                ++Same;
            } else if (Entry.State != TEntryState::Differs) {
                ++PassedOver;
            } else {
                ++Changes;
                Out.Line(QStringLiteral("%1: %2 → %3").arg(EntryName(Entry), ShownValue(Entry.Device), ShownValue(Entry.File)));
                if (Out.Json())
                    Out.Item(EntryJson(Entry));
            }
        });
    }
    Out.EndList();
    Out.Line(Xch::tr("Dry run of %1 on %2: %3, %4, %5; nothing was written.")
                 .arg(Options.File, Device.Spec(), Xch::tr("%n entries would change", nullptr, Changes),
                      Xch::tr("%n are the same", nullptr, Same), Xch::tr("%n would be passed over", nullptr, PassedOver)));
    QJsonObject &Doc = Out.Document();
    Doc.insert(QStringLiteral("same"), Same);
    Doc.insert(QStringLiteral("passedOver"), PassedOver);
    return ExitStatus::Success;
}

} // namespace

int RunImport(const TXchOptions &Options, TOutput &Out)
{
    // The whole file is read and checked first, once: a damaged entry stops the import before the
    // device is touched.
    const TExchangeFileContent File = TExchangeFileContent::Read(Options.File);
    Out.Warn(File.Warnings());
    const TDeviceConnection Device(Options.Device);
    QJsonObject &Doc = Out.Document();
    Doc.insert(QStringLiteral("file"), Options.File);
    Doc.insert(QStringLiteral("device"), Device.Spec());
    Doc.insert(QStringLiteral("dryRun"), Options.DryRun);
    if (Options.DryRun)
        return DryRun(Options, File, Device, Out);

    Device.CheckWritable();
    // From the backup to the last entry, no other program's writes come between: the backup undoes
    // exactly this import.
    TDeviceClaim Claim(Device.Driver(), QStringLiteral("ecr-xch import %1").arg(FileNames::Shown(Options.File)));
    QString Backup;
    if (!Options.NoBackup) {
        TTerminalProgress Progress(Xch::tr("backup"), ExportLimits::Steps);
        Backup = ImportBackup::Save(Device.Driver(), File, &Progress);
        Out.Line(Xch::tr("Backup: %1").arg(Backup));
        // Where the device's old settings are is known before the import writes anything.
        Out.FlushLines();
    }
    Doc.insert(QStringLiteral("backup"), Backup.isEmpty() ? QJsonValue() : QJsonValue(Backup));

    // What was checked is what is written: the file as it was read, whatever its name holds now.
    TSettingsImporter Importer(Device.Driver(), File.Source());
    try {
        // A stop asked for before the first write leaves the device untouched.
        StopIfAsked();
        TTerminalProgress Progress(Xch::tr("import"), Importer.StepCount());
        Importer.Run(&Progress);
        Claim.Release();
    } catch (const Exception &Error) {
        Doc.insert(QStringLiteral("written"), Importer.Written());
        Doc.insert(QStringLiteral("passedOver"), Importer.PassedOver());
        // What was written stays in the device, and so in its state.
        QString Saved;
        try {
            Device.SaveChanges();
        } catch (const Exception &SaveError) {
            Saved = QLatin1Char(' ') + SaveError.message() + QLatin1Char('.');
        }
        QString Message = Xch::tr("import stopped: %1 Entries written before it: %2.%3")
                              .arg(OneLine(Error.message()))
                              .arg(Importer.Written())
                              .arg(Saved);
        if (!Backup.isEmpty())
            Message += Xch::tr(" The backup is %1 (import it to undo).").arg(Backup);
        throw Exception(Message);
    }
    Device.SaveChanges();
    Doc.insert(QStringLiteral("written"), Importer.Written());
    Doc.insert(QStringLiteral("passedOver"), Importer.PassedOver());
    Out.Line(Xch::tr("Imported %1 into %2: %3, %4.")
                 .arg(Options.File, Device.Spec(), Xch::tr("%n entries written", nullptr, Importer.Written()),
                      Xch::tr("%n passed over", nullptr, Importer.PassedOver())));
    return ExitStatus::Success;
}
