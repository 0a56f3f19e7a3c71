#include "EntryText.h"

#include "JsonWriter.h"
#include "Output.h"
#include "TextLine.h"
#include "XchText.h"

#include "exchange/ExchangeFormat.h"

#include <QJsonObject>

namespace {

QLatin1StringView StateName(TEntryState State)
{
    switch (State) {
    case TEntryState::Same:
        return QLatin1StringView("same");
    case TEntryState::Differs:
        return QLatin1StringView("differs");
    case TEntryState::NotSupported:
        return QLatin1StringView("not-supported");
    case TEntryState::OutOfRange:
        return QLatin1StringView("out-of-range");
    case TEntryState::Password:
        return QLatin1StringView("password");
    case TEntryState::ReadOnly:
        return QLatin1StringView("read-only");
    case TEntryState::Refused:
        return QLatin1StringView("refused");
    }
    return QLatin1StringView();
}

} // namespace

void AppendShownValue(TTextLine &Line, const QJsonValue &Value)
{
    if (Value.isDouble()) {
        Line.Number(Value.toDouble());
    } else if (Value.isString()) {
        Line.Quoted(Value.toString());
    } else if (Value.isObject()) {
        const QJsonObject Summary = Value.toObject();
        Line << Xch::tr("%1 (%2)").arg(Xch::tr("%n pictures", nullptr, Summary.value(QStringLiteral("pictures")).toInt()),
                                       Xch::tr("%n records", nullptr, Summary.value(QStringLiteral("records")).toInt()));
    }
}

QString ShownValue(const QJsonValue &Value)
{
    TTextLine Line;
    AppendShownValue(Line, Value);
    return Line.Text();
}

void AppendEntryName(TTextLine &Line, const REntryComparison &Entry)
{
    // A key is a number (the file was refused otherwise), and so ASCII.
    Line << QLatin1Char('[') << QLatin1StringView(Entry.Section) << QLatin1Char(']');
    if (!Entry.Key.isEmpty())
        Line << QLatin1Char(' ') << QLatin1StringView(Entry.Key);
}

void WriteEntryJson(TJsonWriter &Json, const REntryComparison &Entry)
{
    // The members in the order of their names, as a QJsonObject of them has always printed them.
    Json.BeginObject();
    const bool Password = Entry.State == TEntryState::Password;
    if (!Password && !Entry.Device.isNull())
        Json.Member(QLatin1StringView("device"), Entry.Device);
    if (Password)
        Json.Member(QLatin1StringView("file"), HiddenPassword());
    else if (!Entry.File.isNull())
        Json.Member(QLatin1StringView("file"), Entry.File);
    if (!Entry.Key.isEmpty()) {
        Json.Member(QLatin1StringView("key"), QLatin1StringView(Entry.Key));
        int Purpose = 0;
        if (ExchangeFormat::ParsePurpose(Entry.Key, &Purpose))
            Json.Member(QLatin1StringView("purpose"), Purpose);
    }
    Json.Member(QLatin1StringView("section"), QLatin1StringView(Entry.Section));
    Json.Member(QLatin1StringView("state"), StateName(Entry.State));
    Json.EndObject();
}
