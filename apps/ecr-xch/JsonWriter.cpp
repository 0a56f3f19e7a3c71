/*
 * Puts JSON text together in FOut, straight in its final bytes. A scalar reserves the most bytes
 * it can need with Room(), writes there and passes the end it reached to Done(), which keeps just
 * that much. Room() also puts the comma, by FAfterValue, so a method that ends a value has to set
 * that flag and Key() has to clear it. Value() picks the method by type and calls itself for
 * nested values.
 */
#include "JsonWriter.h"

#include "FileNames.h"
#include "NumberText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <cmath>
#include <cstring>

namespace {

// NumberText::JsonForm() has the same bound for whole numbers. The two have to stay equal, or an
// integer could reach Number() where its double is no longer written as plain digits.
constexpr double WholeJsonBelow = 9007199254740992.0; // 2^53

constexpr char LowerHex[] = "0123456789abcdef";
constexpr char UpperHex[] = "0123456789ABCDEF";

} // namespace

// The comma before the member comes from Room() within Escaped(), so the flag may be cleared only
// after that call. Names are written as they are, even by a NamesShown writer.
void TJsonWriter::Key(QStringView Name)
{
    Escaped(Name, false);
    FOut.Append(':');
    FAfterValue = false;
}

void TJsonWriter::String(QStringView Text)
{
    if (FStrings == TStrings::NamesShown && FileNames::HasStandIns())
        Escaped(FileNames::Shown(Text.toString()), false);
    else
        Escaped(Text, FStrings == TStrings::NamesShown);
    FAfterValue = true;
}

// Infinities and NaN have no JSON form; JsonForm() writes null for them.
void TJsonWriter::Number(double Value)
{
    char *At = Room(NumberText::MaxLength);
    At += NumberText::JsonForm(Value, At);
    Done(At);
    FAfterValue = true;
}

void TJsonWriter::Integer(qint64 Value)
{
    char *At = Room(NumberText::MaxLength);
    At += NumberText::Integer(Value, At);
    Done(At);
    FAfterValue = true;
}

void TJsonWriter::Bool(bool Value)
{
    const QLatin1StringView Word = Value ? QLatin1StringView("true") : QLatin1StringView("false");
    char *At = Room(Word.size());
    std::memcpy(At, Word.data(), size_t(Word.size()));
    Done(At + Word.size());
    FAfterValue = true;
}

void TJsonWriter::Null()
{
    char *At = Room(4);
    std::memcpy(At, "null", 4);
    Done(At + 4);
    FAfterValue = true;
}

void TJsonWriter::Value(const QJsonValue &Value)
{
    switch (Value.type()) {
    case QJsonValue::Bool:
        Bool(Value.toBool());
        return;
    case QJsonValue::Double: {
        // A QJsonValue holds an integer or a double; below 2^53 both are written alike, above it
        // each in its own form.
        const double Number = Value.toDouble();
        // 9007199254740993 becomes 9007199254740992 as a double, so Number() would change its last
        // digit; toInteger() gives it whole.
        if (std::fabs(Number) >= WholeJsonBelow && Value.toVariant().typeId() == QMetaType::LongLong)
            Integer(Value.toInteger());
        else
            this->Number(Number);
        return;
    }
    case QJsonValue::String:
        String(Value.toString());
        return;
    case QJsonValue::Array: {
        BeginArray();
        const QJsonArray Array = Value.toArray();
        for (const QJsonValue &Item : Array)
            this->Value(Item);
        EndArray();
        return;
    }
    case QJsonValue::Object: {
        BeginObject();
        const QJsonObject Object = Value.toObject();
        for (auto It = Object.begin(); It != Object.end(); ++It) {
            Key(It.key());
            this->Value(It.value());
        }
        EndObject();
        return;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    Null();
}

// Json is copied unchecked and counts as one value for the commas, so it has to be exactly one
// complete value.
void TJsonWriter::Raw(QByteArrayView Json)
{
    char *At = Room(Json.size());
    std::memcpy(At, Json.data(), size_t(Json.size()));
    Done(At + Json.size());
    FAfterValue = true;
}

void TJsonWriter::Escaped(QStringView Text, bool ShowBytes)
{
    // Six bytes at most for a UTF-16 unit (\u001f), and the quotes.
    char *At = Room(Text.size() * 6 + 2);
    *At++ = '"';
    const char16_t *Next = Text.utf16();
    const char16_t *const End = Next + Text.size();
    while (Next != End) {
        const char16_t U = *Next++;
        if (U < 0x80 && PlainBytes[U]) {
            *At++ = char(U);
        } else if (U < 0x80) {
            *At++ = '\\';
            switch (U) {
            case u'"':
                *At++ = '"';
                break;
            case u'\\':
                *At++ = '\\';
                break;
            case u'\b':
                *At++ = 'b';
                break;
            case u'\f':
                *At++ = 'f';
                break;
            case u'\n':
                *At++ = 'n';
                break;
            case u'\r':
                *At++ = 'r';
                break;
            case u'\t':
                *At++ = 't';
                break;
            // Only control characters below 0x20 come here, so the first two digits are zeros:
            // U+001F gives 1 and f.
            default:
                *At++ = 'u';
                *At++ = '0';
                *At++ = '0';
                *At++ = LowerHex[U >> 4];
                *At++ = LowerHex[U & 0xF];
            }
        } else if (U < 0x800) {
            *At++ = char(0xC0 | (U >> 6));
            *At++ = char(0x80 | (U & 0x3F));
        } else if (!QChar::isSurrogate(U)) {
            *At++ = char(0xE0 | (U >> 12));
            *At++ = char(0x80 | ((U >> 6) & 0x3F));
            *At++ = char(0x80 | (U & 0x3F));
        } else if (const int Byte = ShowBytes ? FileNames::NameByte(U) : -1; Byte >= 0) {
            // As a message shows it, "\xE9", and its backslash escaped.
            *At++ = '\\';
            *At++ = '\\';
            *At++ = 'x';
            *At++ = UpperHex[Byte >> 4];
            *At++ = UpperHex[Byte & 0xF];
        } else if (QChar::isHighSurrogate(U) && Next != End && QChar::isLowSurrogate(*Next)
                   && !(ShowBytes && FileNames::NameByte(*Next) >= 0)) {
            // The pair D83D DE00 is U+1F600, written F0 9F 98 80; the low half is taken here too,
            // or the next round would see it as unpaired. A low unit that stands for a byte of a
            // name is not joined: the high one is then escaped alone.
            const char32_t C = QChar::surrogateToUcs4(U, *Next++);
            *At++ = char(0xF0 | (C >> 18));
            *At++ = char(0x80 | ((C >> 12) & 0x3F));
            *At++ = char(0x80 | ((C >> 6) & 0x3F));
            *At++ = char(0x80 | (C & 0x3F));
        } else {
            // An unpaired surrogate has no UTF-8 form.
            *At++ = '\\';
            *At++ = 'u';
            *At++ = LowerHex[U >> 12];
            *At++ = LowerHex[(U >> 8) & 0xF];
            *At++ = LowerHex[(U >> 4) & 0xF];
            *At++ = LowerHex[U & 0xF];
        }
    }
    *At++ = '"';
    Done(At);
}
