#include "Commands.h"

#include "DeviceComparison.h"
#include "DeviceConnection.h"
#include "EntryText.h"
#include "ExchangeFileContent.h"
#include "ImportBackup.h"
#include "Output.h"
#include "Interruption.h"
#include "TerminalProgress.h"
#include "XchOptions.h"
#include "FileNames.h"
#include "XchText.h"

#include "driver/DeviceClaim.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsExport.h"
#include "exchange/SettingsImport.h"
#include "platform/Exception.h"

#include "exchange/ExchangeFormat.h"

#include <QJsonArray>
#include <QSet>

namespace {

// How the files' entries stand against the device: what differs (what an import changes), and
// apart from it what the device will not take, which an import passes over. The differing
// entries are printed as they come, a line each and an item of the document's "changes"; the
// others are the document's "skipped".
struct TComparison
{
    int Changes = 0;
    int Same = 0;
    int PassedOver = 0;
    QSet<int> Values;   // the purposes that differ
    QSet<int> Captions;
    bool Pictures = false;
};

TComparison Compare(const TExchangeFileContent &File, const TDeviceConnection &Device, const QString &Step, TOutput &Out)
{
    TComparison Result;
    Result.PassedOver = int(File.RepeatedCount()); // entries of a setting set above
    const QString Skipped = QStringLiteral("skipped");
    Out.KeepList(Skipped);
    Out.BeginList(QStringLiteral("changes"));
    {
        TTerminalProgress Progress(Step, ExportLimits::Steps);
        CompareWithDevice(Device.Driver(), File, &Progress, [&](const REntryComparison &Entry) {
            if (Entry.State == TEntryState::Same) {
                ++Result.Same;
            } else if (Entry.State != TEntryState::Differs) {
                ++Result.PassedOver;
                if (Out.Json())
                    WriteEntryJson(Out.KeptList(Skipped), Entry);
            } else {
                ++Result.Changes;
                if (Entry.Section == ExchangeFormat::ValuesSection())
                    Result.Values.insert(Entry.Purpose);
                else if (Entry.Section == ExchangeFormat::CaptionsSection())
                    Result.Captions.insert(Entry.Purpose);
                else
                    Result.Pictures = true;
                if (Out.Json()) {
                    WriteEntryJson(Out.BeginItem(), Entry);
                    Out.EndItem();
                    return;
                }
                TTextLine &Line = Out.BeginLine();
                AppendEntryName(Line, Entry);
                Line << QLatin1StringView(": ");
                AppendShownValue(Line, Entry.Device);
                Line << QStringView(u" → ");
                AppendShownValue(Line, Entry.File);
                Out.EndLine();
            }
        });
    }
    Out.EndList();
    return Result;
}

// What the import would change, without writing anything.
int DryRun(const TExchangeFileContent &File, const TDeviceConnection &Device, TOutput &Out)
{
    const TComparison Found = Compare(File, Device, Xch::tr("dry run"), Out);
    Out.Line(Xch::tr("Dry run of %1 on %2: %3, %4, %5; nothing was written.")
                 .arg(File.FileName(), Device.Spec(), Xch::tr("%n entries would change", nullptr, Found.Changes),
                      Xch::tr("%n are the same", nullptr, Found.Same),
                      Xch::tr("%n would be passed over", nullptr, Found.PassedOver)));
    QJsonObject &Doc = Out.Document();
    Doc.insert(QStringLiteral("same"), Found.Same);
    Doc.insert(QStringLiteral("passedOver"), Found.PassedOver);
    return ExitStatus::Success;
}

} // namespace

TExchangeFileContent ReadFiles(const TXchOptions &Options)
{
    if (Options.Files.size() <= 1)
        return TExchangeFileContent::Read(Options.File);
    QList<TExchangeFileContent> Files;
    QStringList Names;
    for (const QString &Name : Options.Files) {
        Files.append(TExchangeFileContent::Read(Name));
        Names.append(FileNames::Shown(Name));
    }
    return TExchangeFileContent::Merge(Files, Names.join(QStringLiteral(", ")));
}

QJsonArray FileList(const TXchOptions &Options)
{
    QJsonArray Files;
    for (const QString &Name : Options.Files)
        Files.append(Name);
    return Files;
}

int RunImport(const TXchOptions &Options, TOutput &Out)
{
    // The whole file is read and checked first, once: a damaged entry stops the import before the
    // device is touched.
    const TExchangeFileContent Read = ReadFiles(Options);
    Out.Warn(Read.Warnings());
    const TDeviceConnection Device(Options.Device);
    QJsonObject &Doc = Out.Document();
    Doc.insert(QStringLiteral("file"), Options.File);
    Doc.insert(QStringLiteral("files"), FileList(Options));
    Doc.insert(QStringLiteral("device"), Device.Spec());
    Doc.insert(QStringLiteral("dryRun"), Options.DryRun);
    Doc.insert(QStringLiteral("onlyDiffering"), Options.OnlyDiffering);
    if (Options.DryRun)
        return DryRun(Read, Device, Out);

    Device.CheckWritable();
    // From the comparison and the backup to the last entry, no other program's writes come
    // between: the backup undoes exactly this import, and what differed is what is written.
    TDeviceClaim Claim(Device.Driver(), QStringLiteral("ecr-xch import %1").arg(FileNames::Shown(Read.FileName())));
    TExchangeFileContent Differing;
    // What the comparison passed over is passed over by the import too.
    int PassedOverBefore = 0;
    if (Options.OnlyDiffering) {
        const TComparison Found = Compare(Read, Device, Xch::tr("comparison"), Out);
        PassedOverBefore = Found.PassedOver;
        if (Found.Changes == 0) {
            Claim.Release();
            Doc.insert(QStringLiteral("backup"), QJsonValue());
            Doc.insert(QStringLiteral("written"), 0);
            Doc.insert(QStringLiteral("passedOver"), Found.PassedOver);
            Out.Line(Xch::tr("%1 on %2: the device holds it already (%3, %4); nothing was written.")
                         .arg(Read.FileName(), Device.Spec(), Xch::tr("%n are the same", nullptr, Found.Same),
                              Xch::tr("%n passed over", nullptr, Found.PassedOver)));
            return ExitStatus::Success;
        }
        Differing = Read.Only(
            [&Found](TSettingKind Kind, int Purpose) {
                return (Kind == TSettingKind::Value ? Found.Values : Found.Captions).contains(Purpose);
            },
            Found.Pictures);
    }
    const TExchangeFileContent &File = Options.OnlyDiffering ? Differing : Read;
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
        Doc.insert(QStringLiteral("passedOver"), PassedOverBefore + Importer.PassedOver());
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
    Doc.insert(QStringLiteral("passedOver"), PassedOverBefore + Importer.PassedOver());
    Out.Line(Xch::tr("Imported %1 into %2: %3, %4.")
                 .arg(Read.FileName(), Device.Spec(), Xch::tr("%n entries written", nullptr, Importer.Written()),
                      Xch::tr("%n passed over", nullptr, PassedOverBefore + Importer.PassedOver())));
    return ExitStatus::Success;
}
