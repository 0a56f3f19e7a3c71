#include "Commands.h"

#include "DeviceComparison.h"
#include "DeviceConnection.h"
#include "EntryText.h"
#include "FilledText.h"
#include "Output.h"
#include "TerminalProgress.h"
#include "XchOptions.h"
#include "XchText.h"

#include "exchange/SettingsExport.h"

#include <QJsonArray>
#include <QMap>

namespace {

// The words of an entry's line, translated once per run.
struct TStateWords
{
    TFilledText Same{Xch::tr("same: %1")};
    TFilledText Differs{Xch::tr("differs: device %1, file %2")};
    TTextLine::RWords NotSupported{Xch::tr("not supported by the device")};
    TTextLine::RWords OutOfRange{Xch::tr("not in the device's range")};
    TTextLine::RWords Password{Xch::tr("password %1, not compared").arg(HiddenPassword())};
    TFilledText ReadOnly{Xch::tr("read-only on the device: device %1, file %2")};
    TFilledText Refused{Xch::tr("refused by the device: device %1, file %2")};

    void AppendTo(TTextLine &Line, const REntryComparison &Entry) const
    {
        const auto Values = [&Line, &Entry](int Argument) {
            AppendShownValue(Line, Argument == 1 ? Entry.Device : Entry.File);
        };
        switch (Entry.State) {
        case TEntryState::Same:
            Same.AppendTo(Line, [&Line, &Entry](int) { AppendShownValue(Line, Entry.File); });
            return;
        case TEntryState::Differs:
            Differs.AppendTo(Line, Values);
            return;
        case TEntryState::NotSupported:
            Line << NotSupported;
            return;
        case TEntryState::OutOfRange:
            Line << OutOfRange;
            return;
        case TEntryState::Password:
            Line << Password;
            return;
        case TEntryState::ReadOnly:
            ReadOnly.AppendTo(Line, Values);
            return;
        case TEntryState::Refused:
            Refused.AppendTo(Line, Values);
            return;
        }
    }
};

} // namespace

int RunDiff(const TXchOptions &Options, TOutput &Out)
{
    const TExchangeFileContent File = ReadFiles(Options);
    Out.Warn(File.Warnings());
    const TDeviceConnection Device(Options.Device);
    QMap<TEntryState, int> Counts;
    const TStateWords Words;
    Out.BeginList(QStringLiteral("entries"));
    bool Checked = false;
    {
        TTerminalProgress Progress(Xch::tr("diff"), ExportLimits::Steps);
        Checked = CompareWithDevice(Device.Driver(), File, &Progress, [&](const REntryComparison &Entry) {
            ++Counts[Entry.State];
            if (Out.Json()) {
                WriteEntryJson(Out.BeginItem(), Entry);
                Out.EndItem();
                return;
            }
            TTextLine &Line = Out.BeginLine();
            AppendEntryName(Line, Entry);
            Line << QLatin1StringView(": ");
            Words.AppendTo(Line, Entry);
            Out.EndLine();
        });
    }
    Out.EndList();
    // What an import would change counts, as diff(1) counts any difference; what the device will
    // not take is told apart and does not count, so that a file just imported shows no change.
    const int Changes = Counts.value(TEntryState::Differs);
    const int NotTaken = Counts.value(TEntryState::ReadOnly) + Counts.value(TEntryState::Refused)
                         + Counts.value(TEntryState::NotSupported) + Counts.value(TEntryState::OutOfRange)
                         + Counts.value(TEntryState::Password);
    const bool Changed = Changes > 0;
    Out.Line(Xch::tr("%1, %2; not taken by the device: %3, %4, %5, %6, %7")
                 .arg(Xch::tr("%n same", nullptr, Counts.value(TEntryState::Same)),
                      Xch::tr("%n differ", nullptr, Changes),
                      Xch::tr("%n read-only", nullptr, Counts.value(TEntryState::ReadOnly)),
                      Xch::tr("%n refused", nullptr, Counts.value(TEntryState::Refused)),
                      Xch::tr("%n not supported", nullptr, Counts.value(TEntryState::NotSupported)),
                      Xch::tr("%n not in range", nullptr, Counts.value(TEntryState::OutOfRange)),
                      Xch::tr("%n passwords", nullptr, Counts.value(TEntryState::Password))));
    if (!Checked && Changed)
        Out.Line(Xch::tr("The driver cannot tell without writing which settings the device keeps as they are: "
                         "a read-only one shows as a difference."));
    QJsonObject &Doc = Out.Document();
    Doc.insert(QStringLiteral("file"), Options.File);
    Doc.insert(QStringLiteral("files"), FileList(Options));
    Doc.insert(QStringLiteral("device"), Device.Spec());
    Doc.insert(QStringLiteral("changed"), Changed);
    Doc.insert(QStringLiteral("writesChecked"), Checked);
    Doc.insert(QStringLiteral("counts"), QJsonObject{{QStringLiteral("same"), Counts.value(TEntryState::Same)},
                                                     {QStringLiteral("differs"), Changes},
                                                     {QStringLiteral("notSupported"), Counts.value(TEntryState::NotSupported)},
                                                     {QStringLiteral("outOfRange"), Counts.value(TEntryState::OutOfRange)},
                                                     {QStringLiteral("password"), Counts.value(TEntryState::Password)},
                                                     {QStringLiteral("readOnly"), Counts.value(TEntryState::ReadOnly)},
                                                     {QStringLiteral("refused"), Counts.value(TEntryState::Refused)},
                                                     {QStringLiteral("notTaken"), NotTaken}});
    return Changed ? ExitStatus::Differs : ExitStatus::Success;
}
