#include "Commands.h"

#include "DeviceConnection.h"
#include "FileNames.h"
#include "Output.h"
#include "TerminalProgress.h"
#include "XchOptions.h"
#include "StandardStreams.h"
#include "XchText.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/IniFile.h"
#include "exchange/SettingGroups.h"
#include "exchange/SettingsExport.h"
#include "platform/Exception.h"

#include <QJsonArray>

#include <memory>

namespace {

// A group of the table by its title (in any letter case) or its index.
qsizetype GroupIndex(const QList<RSettingNode> &Table, const QString &Given)
{
    const QString Name = Given.trimmed();
    bool Number = false;
    const int Index = Name.toInt(&Number);
    if (Number && Index >= 0 && Index < Table.size())
        return Index;
    for (qsizetype I = 0; I < Table.size(); ++I) {
        if (Table.at(I).Title.compare(Name, Qt::CaseInsensitive) == 0)
            return I;
    }
    QStringList Known;
    for (qsizetype I = 0; I < Table.size(); ++I)
        Known << QStringLiteral("%1 %2").arg(I).arg(Table.at(I).Title);
    throw Exception(Xch::tr("unknown group \"%1\"; the groups are %2").arg(Name, Known.join(QStringLiteral(", "))));
}

} // namespace

int RunExport(const TXchOptions &Options, TOutput &Out)
{
    const QList<RSettingNode> &Table = FR106SettingNodes();
    QList<qsizetype> Chosen;
    if (Options.GroupsGiven) {
        for (const QString &Group : Options.Groups)
            Chosen.append(GroupIndex(Table, Group));
    } else {
        for (qsizetype I = 0; I < Table.size(); ++I)
            Chosen.append(I);
    }
    const QList<bool> Checked = CheckedSettings(Table, Chosen);
    const TSelectedSettings Selection = SelectionOf(Table, Checked);
    QStringList Groups;
    for (qsizetype I = 0; I < Table.size(); ++I) {
        if (Checked.at(I) && IsLeafSetting(Table, I))
            Groups << Table.at(I).Title;
    }

    const TDeviceConnection Device(Options.Device);
    // "-" is the standard output: the file is made aside whole, then sent.
    const bool ToOutput = Options.File == QLatin1String("-");
    std::unique_ptr<TStandardOutputFile> Sent;
    std::unique_ptr<TWriteTarget> Target;
    if (ToOutput)
        Sent = std::make_unique<TStandardOutputFile>();
    else
        Target = std::make_unique<TWriteTarget>(Options.File);
    const QString Path = ToOutput ? Sent->Path() : Target->Path();
    {
        TTerminalProgress Progress(Xch::tr("export"), ExportLimits::Steps);
        ExportSelectionTo(Device.Driver(), Selection, Path, &Progress);
    }

    const TIniFile Written(Path);
    const int Values = int(Written.ReadSection(ExchangeFormat::ValuesSection()).size());
    const int Captions = int(Written.ReadSection(ExchangeFormat::CaptionsSection()).size());
    const int Pictures = int(Written.ReadSection(ExchangeFormat::PicturesSection()).size());
    if (ToOutput)
        Sent->Send();
    else
        Target->Commit();
    const QString Summary = Xch::tr("Exported %1, %2 and %3 of %4 (%5) to %6")
                                .arg(Xch::tr("%n values", nullptr, Values), Xch::tr("%n captions", nullptr, Captions),
                                     Xch::tr("%n picture entries", nullptr, Pictures), Device.Spec(),
                                     Selection.AllSelected ? Xch::tr("everything") : Groups.join(QStringLiteral(", ")),
                                     Options.File);
    // The standard output holds the file; what is said of it goes beside.
    if (ToOutput)
        PrintLine(stderr, Summary);
    else
        Out.Line(Summary);
    QJsonObject &Doc = Out.Document();
    Doc.insert(QStringLiteral("file"), Options.File);
    Doc.insert(QStringLiteral("device"), Device.Spec());
    Doc.insert(QStringLiteral("all"), Selection.AllSelected);
    Doc.insert(QStringLiteral("groups"), QJsonArray::fromStringList(Groups));
    Doc.insert(QStringLiteral("values"), Values);
    Doc.insert(QStringLiteral("captions"), Captions);
    Doc.insert(QStringLiteral("pictureEntries"), Pictures);
    return ExitStatus::Success;
}
