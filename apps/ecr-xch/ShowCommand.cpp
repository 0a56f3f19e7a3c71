#include "Commands.h"

#include "EntryText.h"
#include "ExchangeFileContent.h"
#include "Output.h"
#include "XchOptions.h"
#include "XchText.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/SettingGroups.h"

#include <QJsonObject>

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
                    FValues[P] = TTextLine::RWords(Table.at(I).Title);
            }
            for (int P = 0; P < PurposeRanges::CaptionCount; ++P) {
                if (HoldsPurpose(Table.at(I), TSettingKind::Caption, P))
                    FCaptions[P] = TTextLine::RWords(Table.at(I).Title);
            }
        }
    }

    // Its title; empty for none.
    const TTextLine::RWords &Of(TSettingKind Kind, int Purpose) const
    {
        if (Kind == TSettingKind::Value)
            return PurposeRanges::HasValue(Purpose) ? FValues.at(Purpose) : FNone;
        return PurposeRanges::HasCaption(Purpose) ? FCaptions.at(Purpose) : FNone;
    }

private:
    QList<TTextLine::RWords> FValues;
    QList<TTextLine::RWords> FCaptions;
    TTextLine::RWords FNone;
};

// An entry's line: "key = ", its text put by the caller, and the group after it when there is
// one. A key is a number, and so ASCII.
TTextLine &BeginEntryLine(TOutput &Out, const QByteArray &Key)
{
    return Out.BeginLine() << QLatin1StringView(Key) << QLatin1StringView(" = ");
}

void EndEntryLine(TOutput &Out, TTextLine &Line, const TTextLine::RWords &Group)
{
    if (!Group.Text.isEmpty())
        Line << QLatin1StringView("  (") << Group << ')';
    Out.EndLine();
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
    const TTextLine::RWords Password(HiddenPassword());
    Out.BeginList(QStringLiteral("values"));
    if (File.ValueCount() > 0)
        Out.Line(QStringLiteral("[Values]"));
    // The JSON items' members in the order of their names, as a QJsonObject of them has always
    // printed them.
    File.ForEachValue([&](const TExchangeFileContent::RValue &Value) {
        const TTextLine::RWords &Group = Groups.Of(TSettingKind::Value, Value.Purpose);
        if (!Json) {
            TTextLine &Line = BeginEntryLine(Out, Value.Key);
            Line.Number(Value.Value);
            EndEntryLine(Out, Line, Group);
            return;
        }
        TJsonWriter &Entry = Out.BeginItem();
        Entry.BeginObject();
        if (!Group.Text.isEmpty())
            Entry.Member(QLatin1StringView("group"), Group.Text);
        Entry.Member(QLatin1StringView("key"), QLatin1StringView(Value.Key));
        Entry.Member(QLatin1StringView("purpose"), Value.Purpose);
        Entry.Member(QLatin1StringView("value"), Value.Value);
        Entry.EndObject();
        Out.EndItem();
    });
    Out.EndList();

    Out.BeginList(QStringLiteral("captions"));
    if (File.CaptionCount() > 0)
        Out.Line(QStringLiteral("[Captions]"));
    File.ForEachCaption([&](const TExchangeFileContent::RCaption &Caption) {
        const TTextLine::RWords &Group = Groups.Of(TSettingKind::Caption, Caption.Purpose);
        if (!Json) {
            TTextLine &Line = BeginEntryLine(Out, Caption.Key);
            if (Caption.Password)
                Line << Password;
            else
                Line.Quoted(Caption.Text);
            EndEntryLine(Out, Line, Group);
            return;
        }
        TJsonWriter &Entry = Out.BeginItem();
        Entry.BeginObject();
        if (!Group.Text.isEmpty())
            Entry.Member(QLatin1StringView("group"), Group.Text);
        Entry.Member(QLatin1StringView("key"), QLatin1StringView(Caption.Key));
        if (Caption.Password)
            Entry.Member(QLatin1StringView("password"), true);
        Entry.Member(QLatin1StringView("purpose"), Caption.Purpose);
        Entry.Member(QLatin1StringView("text"), Caption.Password ? HiddenPassword() : Caption.Text);
        Entry.EndObject();
        Out.EndItem();
    });
    Out.EndList();

    const QList<TExchangeFileContent::RPicture> &Pictures = File.Pictures();
    if (File.PictureEntries() > 0) {
        Out.Line(QStringLiteral("[Pictures]"));
        Out.Line(Xch::tr("%1 in %2")
                     .arg(ShownValue(RComparedValue::OfPictures(Pictures.size(), File.PictureRecords())),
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
