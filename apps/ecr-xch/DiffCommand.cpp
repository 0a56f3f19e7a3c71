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
#include <QStringBuilder>

namespace {

// The words of an entry's line, translated once per run.
struct TStateWords
{
    TFilledText Same{Xch::tr("same: %1")};
    TFilledText Differs{Xch::tr("differs: device %1, file %2")};
    QString NotSupported = Xch::tr("not supported by the device");
    QString OutOfRange = Xch::tr("not in the device's range");
    QString Password = Xch::tr("password %1, not compared").arg(HiddenPassword());

    QString Of(const REntryComparison &Entry) const
    {
        switch (Entry.State) {
        case TEntryState::Same:
            return Same.Fill(ShownValue(Entry.File));
        case TEntryState::Differs:
            return Differs.Fill(ShownValue(Entry.Device), ShownValue(Entry.File));
        case TEntryState::NotSupported:
            return NotSupported;
        case TEntryState::OutOfRange:
            return OutOfRange;
        case TEntryState::Password:
            return Password;
        }
        return QString();
    }
};

} // namespace

int RunDiff(const TXchOptions &Options, TOutput &Out)
{
    const TExchangeFileContent File = TExchangeFileContent::Read(Options.File);
    Out.Warn(File.Warnings());
    const TDeviceConnection Device(Options.Device);
    QMap<TEntryState, int> Counts;
    const TStateWords Words;
    Out.BeginList(QStringLiteral("entries"));
    {
        TTerminalProgress Progress(Xch::tr("diff"), ExportLimits::Steps);
        CompareWithDevice(Device.Driver(), File, &Progress, [&](const REntryComparison &Entry) {
            ++Counts[Entry.State];
            Out.Line(EntryName(Entry) % QLatin1StringView(": ") % Words.Of(Entry));
            if (Out.Json())
                Out.Item(EntryJson(Entry));
        });
    }
    Out.EndList();
    // Anything the device does not hold as the file has it counts, as diff(1) counts any
    // difference; the passwords are never compared.
    const bool Changed = Counts.value(TEntryState::Differs) + Counts.value(TEntryState::NotSupported)
                             + Counts.value(TEntryState::OutOfRange)
                         > 0;
    Out.Line(Xch::tr("%1, %2, %3, %4, %5")
                 .arg(Xch::tr("%n same", nullptr, Counts.value(TEntryState::Same)),
                      Xch::tr("%n differ", nullptr, Counts.value(TEntryState::Differs)),
                      Xch::tr("%n not supported", nullptr, Counts.value(TEntryState::NotSupported)),
                      Xch::tr("%n not in range", nullptr, Counts.value(TEntryState::OutOfRange)),
                      Xch::tr("%n passwords not compared", nullptr, Counts.value(TEntryState::Password))));
    QJsonObject &Doc = Out.Document();
    Doc.insert(QStringLiteral("file"), Options.File);
    Doc.insert(QStringLiteral("device"), Device.Spec());
    Doc.insert(QStringLiteral("changed"), Changed);
    Doc.insert(QStringLiteral("counts"), QJsonObject{{QStringLiteral("same"), Counts.value(TEntryState::Same)},
                                                     {QStringLiteral("differs"), Counts.value(TEntryState::Differs)},
                                                     {QStringLiteral("notSupported"), Counts.value(TEntryState::NotSupported)},
                                                     {QStringLiteral("outOfRange"), Counts.value(TEntryState::OutOfRange)},
                                                     {QStringLiteral("password"), Counts.value(TEntryState::Password)}});
    return Changed ? ExitStatus::Differs : ExitStatus::Success;
}
