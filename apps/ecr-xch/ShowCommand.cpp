#include "Commands.h"

#include "EntryText.h"
#include "ExchangeFileContent.h"
#include "Output.h"
#include "XchOptions.h"
#include "XchText.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/SettingGroups.h"

#include <QJsonObject>
#include <QStringBuilder>

namespace {

// The group of the selection tree each purpose belongs to, when one does: found once for every
// purpose in the ranges, not once per entry of a file.
class TGroupTitles
{
public:
    TGroupTitles() : FValues(PurposeRanges::ValueCount), FCaptions(PurposeRanges::CaptionCount)
    {
        const QList<RSettingNode> &Table = FR106SettingNodes();
        // The first leaf that holds a purpose names it.
        for (qsizetype I = Table.size() - 1; I >= 0; --I) {
            if (!IsLeafSetting(Table, I))
                continue;
            for (int P = 0; P < PurposeRanges::ValueCount; ++P) {
                if (HoldsPurpose(Table.at(I), TSettingKind::Value, P))
                    FValues[P] = Table.at(I).Title;
            }
            for (int P = 0; P < PurposeRanges::CaptionCount; ++P) {
                if (HoldsPurpose(Table.at(I), TSettingKind::Caption, P))
                    FCaptions[P] = Table.at(I).Title;
            }
        }
    }

    QString Of(TSettingKind Kind, int Purpose) const
    {
        if (Kind == TSettingKind::Value)
            return PurposeRanges::HasValue(Purpose) ? FValues.at(Purpose) : QString();
        return PurposeRanges::HasCaption(Purpose) ? FCaptions.at(Purpose) : QString();
    }

private:
    QList<QString> FValues;
    QList<QString> FCaptions;
};

// "key = text", and the group after it when there is one. A key is a number, and so ASCII.
QString EntryLine(const QByteArray &Key, const QString &Text, const QString &Group)
{
    if (Group.isEmpty())
        return QLatin1StringView(Key) % QLatin1StringView(" = ") % Text;
    return QLatin1StringView(Key) % QLatin1StringView(" = ") % Text % QLatin1StringView("  (") % Group % QLatin1Char(')');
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

    const TGroupTitles Groups;
    Out.BeginList(QStringLiteral("values"));
    if (File.ValueCount() > 0)
        Out.Line(QStringLiteral("[Values]"));
    File.ForEachValue([&](const TExchangeFileContent::RValue &Value) {
        const QString Group = Groups.Of(TSettingKind::Value, Value.Purpose);
        Out.Line(EntryLine(Value.Key, ShownValue(Value.Value), Group));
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
        const QString Group = Groups.Of(TSettingKind::Caption, Caption.Purpose);
        Out.Line(EntryLine(Caption.Key, Caption.Password ? HiddenPassword() : QuotedText(Caption.Text), Group));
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
        Out.Line(Xch::tr("%1 in %2")
                     .arg(ShownValue(PictureSummary(Pictures.size(), File.PictureRecords())),
                          Xch::tr("%n entries", nullptr, File.PictureEntries())));
    }
    Out.BeginList(QStringLiteral("pictures"),
                  QJsonObject{{QStringLiteral("count"), int(Pictures.size())},
                              {QStringLiteral("records"), File.PictureRecords()},
                              {QStringLiteral("entries"), File.PictureEntries()}},
                  QStringLiteral("sizes"));
    for (qsizetype I = 0; I < Pictures.size(); ++I) {
        const TExchangeFileContent::RPicture &Picture = Pictures.at(I);
        Out.Line(Xch::tr("picture %1: %2, %3")
                     .arg(I + 1)
                     .arg(Xch::tr("%n records", nullptr, Picture.Records), Xch::tr("%n characters", nullptr, Picture.Characters)));
        if (Json)
            Out.Item(QJsonObject{{QStringLiteral("records"), Picture.Records}, {QStringLiteral("characters"), Picture.Characters}});
    }
    Out.EndList();
    return ExitStatus::Success;
}
