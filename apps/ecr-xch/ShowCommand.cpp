#include "Commands.h"

#include "EntryText.h"
#include "ExchangeFileContent.h"
#include "Output.h"
#include "XchOptions.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/SettingGroups.h"

#include <QJsonObject>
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
    Out.Warn(File.Warnings());
    // The JSON form only when asked for: it would take many times the file's size.
    const bool Json = Out.Json();
    QJsonObject &Doc = Out.Document();
    Doc.insert(QStringLiteral("file"), Options.File);
    Doc.insert(QStringLiteral("encoding"), File.Utf8() ? QStringLiteral("utf-8") : QStringLiteral("windows-1251"));
    Out.Line(QStringLiteral("# %1 (%2)").arg(Options.File, File.Utf8() ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1251")));

    QJsonObject Header;
    if (!File.Header().isEmpty())
        Out.Line(QStringLiteral("[ECR]"));
    for (const TExchangeFileContent::RHeaderEntry &Entry : File.Header()) {
        Out.Line(QStringLiteral("%1 = %2").arg(QString::fromUtf8(Entry.Key), Entry.Text));
        Header.insert(QString::fromUtf8(Entry.Key), Entry.Text);
    }
    Doc.insert(QStringLiteral("header"), Header);

    Out.BeginList(QStringLiteral("values"));
    if (File.ValueCount() > 0)
        Out.Line(QStringLiteral("[Values]"));
    File.ForEachValue([&](const TExchangeFileContent::RValue &Value) {
        const QString Group = GroupOf(TSettingKind::Value, Value.Purpose);
        Out.Line(WithGroup(QStringLiteral("%1 = %2").arg(QString::fromUtf8(Value.Key), ShownValue(Value.Value)), Group));
        if (!Json)
            return;
        QJsonObject Entry{{QStringLiteral("key"), QString::fromUtf8(Value.Key)},
                          {QStringLiteral("purpose"), Value.Purpose},
                          {QStringLiteral("value"), Value.Value}};
        if (!Group.isEmpty())
            Entry.insert(QStringLiteral("group"), Group);
        Out.Item(Entry);
    });
    Out.EndList();

    Out.BeginList(QStringLiteral("captions"));
    if (File.CaptionCount() > 0)
        Out.Line(QStringLiteral("[Captions]"));
    File.ForEachCaption([&](const TExchangeFileContent::RCaption &Caption) {
        const QString Group = GroupOf(TSettingKind::Caption, Caption.Purpose);
        const QString Text = Caption.Password ? HiddenPassword() : QuotedText(Caption.Text);
        Out.Line(WithGroup(QStringLiteral("%1 = %2").arg(QString::fromUtf8(Caption.Key), Text), Group));
        if (!Json)
            return;
        QJsonObject Entry{{QStringLiteral("key"), QString::fromUtf8(Caption.Key)},
                          {QStringLiteral("purpose"), Caption.Purpose},
                          {QStringLiteral("text"), Caption.Password ? HiddenPassword() : Caption.Text}};
        if (Caption.Password)
            Entry.insert(QStringLiteral("password"), true);
        if (!Group.isEmpty())
            Entry.insert(QStringLiteral("group"), Group);
        Out.Item(Entry);
    });
    Out.EndList();

    const QList<TExchangeFileContent::RPicture> &Pictures = File.Pictures();
    if (File.PictureEntries() > 0) {
        Out.Line(QStringLiteral("[Pictures]"));
        Out.Line(ShownValue(PictureSummary(Pictures.size(), File.PictureRecords())) + QStringLiteral(" in ")
                 + Counted(File.PictureEntries(), "entry", "entries"));
    }
    Out.BeginList(QStringLiteral("pictures"),
                  QJsonObject{{QStringLiteral("count"), int(Pictures.size())},
                              {QStringLiteral("records"), File.PictureRecords()},
                              {QStringLiteral("entries"), File.PictureEntries()}},
                  QStringLiteral("sizes"));
    for (qsizetype I = 0; I < Pictures.size(); ++I) {
        const TExchangeFileContent::RPicture &Picture = Pictures.at(I);
        Out.Line(QStringLiteral("picture %1: %2, %3")
                     .arg(I + 1)
                     .arg(Counted(Picture.Records, "record", "records"), Counted(Picture.Characters, "character", "characters")));
        if (Json)
            Out.Item(QJsonObject{{QStringLiteral("records"), Picture.Records}, {QStringLiteral("characters"), Picture.Characters}});
    }
    Out.EndList();
    return ExitStatus::Success;
}
