#include "Commands.h"

#include "EntryText.h"
#include "ExchangeFileContent.h"
#include "Output.h"
#include "XchOptions.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/SettingGroups.h"

#include <QJsonArray>
#include <QLocale>

namespace {

// The group of the selection tree a purpose belongs to, when one does.
QString GroupOf(TSettingKind Kind, int Purpose)
{
    const QList<RSettingNode> &Table = FR106SettingNodes();
    for (qsizetype I = 0; I < Table.size(); ++I) {
        if (IsLeafSetting(Table, I) && HoldsPurpose(Table.at(I), Kind, Purpose))
            return Table.at(I).Title;
    }
    return QString();
}

QString WithGroup(const QString &Line, const QString &Group)
{
    return Group.isEmpty() ? Line : Line + QStringLiteral("  (%1)").arg(Group);
}

} // namespace

int RunShow(const TXchOptions &Options, TOutput &Out)
{
    const TExchangeFileContent File = TExchangeFileContent::Read(Options.File);
    Out.Warn(File.Warnings);
    // The JSON form only when asked for: it would take many times the file's size.
    const bool Json = Out.Json();
    QJsonObject &Doc = Out.Document();
    Doc.insert(QStringLiteral("file"), Options.File);
    Doc.insert(QStringLiteral("encoding"), File.Utf8 ? QStringLiteral("utf-8") : QStringLiteral("windows-1251"));
    Out.Line(QStringLiteral("# %1 (%2)").arg(Options.File, File.Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1251")));

    QJsonObject Header;
    if (!File.Header.isEmpty())
        Out.Line(QStringLiteral("[ECR]"));
    for (const TExchangeFileContent::RHeaderEntry &Entry : File.Header) {
        Out.Line(QStringLiteral("%1 = %2").arg(QString::fromUtf8(Entry.Key), Entry.Text));
        Header.insert(QString::fromUtf8(Entry.Key), Entry.Text);
    }
    Doc.insert(QStringLiteral("header"), Header);

    QJsonArray Values;
    if (!File.Values.isEmpty())
        Out.Line(QStringLiteral("[Values]"));
    for (const TExchangeFileContent::RValue &Value : File.Values) {
        const QString Group = GroupOf(TSettingKind::Value, Value.Purpose);
        Out.Line(WithGroup(QStringLiteral("%1 = %2").arg(QString::fromUtf8(Value.Key), ShownValue(Value.Value)), Group));
        if (!Json)
            continue;
        QJsonObject Entry{{QStringLiteral("key"), QString::fromUtf8(Value.Key)},
                          {QStringLiteral("purpose"), Value.Purpose},
                          {QStringLiteral("value"), Value.Value}};
        if (!Group.isEmpty())
            Entry.insert(QStringLiteral("group"), Group);
        Values.append(Entry);
    }
    Doc.insert(QStringLiteral("values"), Values);

    QJsonArray Captions;
    if (!File.Captions.isEmpty())
        Out.Line(QStringLiteral("[Captions]"));
    for (const TExchangeFileContent::RCaption &Caption : File.Captions) {
        const QString Group = GroupOf(TSettingKind::Caption, Caption.Purpose);
        const QString Text = Caption.Password ? HiddenPassword() : QuotedText(Caption.Text);
        Out.Line(WithGroup(QStringLiteral("%1 = %2").arg(QString::fromUtf8(Caption.Key), Text), Group));
        if (!Json)
            continue;
        QJsonObject Entry{{QStringLiteral("key"), QString::fromUtf8(Caption.Key)},
                          {QStringLiteral("purpose"), Caption.Purpose},
                          {QStringLiteral("text"), Caption.Password ? HiddenPassword() : Caption.Text}};
        if (Caption.Password)
            Entry.insert(QStringLiteral("password"), true);
        if (!Group.isEmpty())
            Entry.insert(QStringLiteral("group"), Group);
        Captions.append(Entry);
    }
    Doc.insert(QStringLiteral("captions"), Captions);

    if (File.PictureEntries > 0) {
        Out.Line(QStringLiteral("[Pictures]"));
        Out.Line(ShownValue(PictureSummary(File.Pictures)) + QStringLiteral(" in ") + Counted(File.PictureEntries, "entry", "entries"));
    }
    QJsonArray Sizes;
    int Records = 0;
    for (qsizetype I = 0; I < File.Pictures.size(); ++I) {
        const QStringList &Picture = File.Pictures.at(I);
        int Characters = 0;
        for (const QString &Record : Picture)
            Characters += int(Record.size());
        Records += int(Picture.size());
        Out.Line(QStringLiteral("picture %1: %2, %3")
                     .arg(I + 1)
                     .arg(Counted(int(Picture.size()), "record", "records"), Counted(Characters, "character", "characters")));
        if (Json)
            Sizes.append(QJsonObject{{QStringLiteral("records"), int(Picture.size())}, {QStringLiteral("characters"), Characters}});
    }
    Doc.insert(QStringLiteral("pictures"), QJsonObject{{QStringLiteral("count"), int(File.Pictures.size())},
                                                       {QStringLiteral("records"), Records},
                                                       {QStringLiteral("entries"), File.PictureEntries},
                                                       {QStringLiteral("sizes"), Sizes}});
    return ExitStatus::Success;
}
