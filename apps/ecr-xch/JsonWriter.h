#pragma once

#include "ByteBuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QStringView>

// Compact JSON text put together as it is made, byte for byte what
// QJsonDocument::toJson(QJsonDocument::Compact) writes for the same values: strings in UTF-8 with
// its escapes (\uXXXX in lower case for the control characters without a short escape and for
// unpaired surrogates), numbers in its forms (see NumberText::JsonForm). Commas come by
// themselves. An object's members come in the order they are written: a writer of one that
// stands for a QJsonObject writes them in its order, by their names.
class TJsonWriter
{
public:
    // Strings as they are, or as messages show them (FileNames::Shown): the names that paths
    // stand for, and each byte of a name that is not UTF-8 as \xHH.
    enum class TStrings { AsTheyAre, NamesShown };

    explicit TJsonWriter(TStrings Strings = TStrings::AsTheyAre) : FStrings(Strings) {}

    // What was written since the last ClearText(); ClearText() forgets it, once it is printed,
    // and the writer goes on where it was in the document.
    QByteArrayView Text() const { return FOut.View(); }
    void ClearText() { FOut.Clear(); }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // A member's name; its value is written next.
    void Key(QLatin1StringView Name);
    void Key(QStringView Name);
    void String(QStringView Text);
    void String(QLatin1StringView Text);
    // As QJsonValue(Value) is written.
    void Number(double Value);
    void Integer(qint64 Value);
    void Bool(bool Value);
    void Null();
    // Any value, an object's members in its order.
    void Value(const QJsonValue &Value);
    // A value already written as JSON text.
    void Raw(QByteArrayView Json);

    // A member with its value.
    template <typename T>
    void Member(QLatin1StringView Name, const T &Value)
    {
        Key(Name);
        Write(Value);
    }

private:
    void Write(QStringView Text) { String(Text); }
    void Write(QLatin1StringView Text) { String(Text); }
    void Write(const QString &Text) { String(Text); }
    void Write(int Value) { Integer(Value); }
    void Write(qint64 Value) { Integer(Value); }
    void Write(double Value) { Number(Value); }
    void Write(bool Value) { Bool(Value); }
    void Write(const QJsonValue &Json) { Value(Json); }

    void Open(char Bracket);
    void Close(char Bracket);
    // Room for Size more bytes, after a comma when a value came before; Done(At) keeps what was
    // written up to At.
    char *Room(qsizetype Size);
    void Done(const char *At);
    void Escaped(QStringView Text, bool ShowBytes);

    TByteBuffer FOut;
    TStrings FStrings;
    bool FAfterValue = false; // a comma before the next value or member
};
