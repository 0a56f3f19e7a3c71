#include "EntryText.h"

#include "JsonWriter.h"
#include "Output.h"
#include "TextLine.h"
#include "XchText.h"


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

// A side of the comparison as a member's value.
void WriteValue(TJsonWriter &Json, const RComparedValue &Value)
{
    switch (Value.Kind) {
    case RComparedValue::TKind::Number:
        Json.Number(Value.Number);
        return;
    case RComparedValue::TKind::Text:
        Json.String(Value.Text);
        return;
    case RComparedValue::TKind::Pictures:
        Json.BeginObject();
        Json.Member(QLatin1StringView("pictures"), Value.Pictures);
        Json.Member(QLatin1StringView("records"), Value.Records);
        Json.EndObject();
        return;
    case RComparedValue::TKind::None:
        break;
    }
    Json.Null();
}

} // namespace

void AppendShownValue(TTextLine &Line, const RComparedValue &Value)
{
    switch (Value.Kind) {
    case RComparedValue::TKind::Number:
        Line.Number(Value.Number);
        return;
    case RComparedValue::TKind::Text:
        Line.Quoted(Value.Text);
        return;
    case RComparedValue::TKind::Pictures:
        Line << Xch::tr("%1 (%2)").arg(Xch::tr("%n pictures", nullptr, Value.Pictures),
                                       Xch::tr("%n records", nullptr, Value.Records));
        return;
    case RComparedValue::TKind::None:
        return;
    }
}

QString ShownValue(const RComparedValue &Value)
{
    TTextLine Line;
    AppendShownValue(Line, Value);
    return Line.Text();
}

void AppendEntryName(TTextLine &Line, const REntryComparison &Entry)
{
    // A key is a number (the file was refused otherwise), and so ASCII.
    Line << '[' << QLatin1StringView(Entry.Section) << ']';
    if (!Entry.Key.isEmpty())
        Line << ' ' << QLatin1StringView(Entry.Key);
}

void WriteEntryJson(TJsonWriter &Json, const REntryComparison &Entry)
{
    // The members in the order of their names, as a QJsonObject of them has always printed them.
    Json.BeginObject();
    const bool Password = Entry.State == TEntryState::Password;
    if (!Password && Entry.Device.Kind != RComparedValue::TKind::None) {
        Json.Key(QLatin1StringView("device"));
        WriteValue(Json, Entry.Device);
    }
    if (Password) {
        Json.Member(QLatin1StringView("file"), HiddenPassword());
    } else if (Entry.File.Kind != RComparedValue::TKind::None) {
        Json.Key(QLatin1StringView("file"));
        WriteValue(Json, Entry.File);
    }
    if (!Entry.Key.isEmpty()) {
        Json.Member(QLatin1StringView("key"), QLatin1StringView(Entry.Key));
        Json.Member(QLatin1StringView("purpose"), Entry.Purpose);
    }
    Json.Member(QLatin1StringView("section"), QLatin1StringView(Entry.Section));
    Json.Member(QLatin1StringView("state"), StateName(Entry.State));
    Json.EndObject();
}
