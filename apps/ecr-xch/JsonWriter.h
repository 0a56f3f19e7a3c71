#pragma once

#include "ByteBuffer.h"
#include "FileNames.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QStringView>

#include <array>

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
    void Key(QLatin1StringView Name)
    {
        if (!Plain(Name, ':'))
            Key(QString(Name));
        FAfterValue = false;
    }
    void Key(QStringView Name);
    void String(QStringView Text);
    void String(QLatin1StringView Text)
    {
        // The names that paths stand for are found in a QString, and escapes are made there.
        if ((FStrings == TStrings::NamesShown && FileNames::HasStandIns()) || !Plain(Text, 0))
            String(QString(Text));
        FAfterValue = true;
    }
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

    void Open(char Bracket)
    {
        char *At = Room(1);
        *At++ = Bracket;
        Done(At);
        FAfterValue = false;
    }
    void Close(char Bracket)
    {
        FOut.Append(Bracket);
        FAfterValue = true;
    }
    // Room for Size more bytes, after a comma when a value came before; Done(At) keeps what was
    // written up to At.
    char *Room(qsizetype Size)
    {
        char *At = FOut.Room(Size + 1);
        if (FAfterValue)
            *At++ = ',';
        return At;
    }
    void Done(const char *At) { FOut.Commit(At); }
    // Text in quotes, and After when it is not 0, where all its bytes are PlainBytes, which need no
    // escape; false, with nothing written, for any other.
    bool Plain(QLatin1StringView Text, char After)
    {
        char *At = Room(Text.size() + 3);
        *At++ = '"';
        for (const char C : Text) {
            if (!PlainBytes[uchar(C)])
                return false;
            *At++ = C;
        }
        *At++ = '"';
        if (After != 0)
            *At++ = After;
        Done(At);
        return true;
    }
    void Escaped(QStringView Text, bool ShowBytes);

    // The bytes a JSON string holds as they are: ASCII from the space on (DEL too), but the quote
    // and the backslash.
    static constexpr std::array<bool, 256> PlainBytes = [] {
        std::array<bool, 256> Plain{};
        for (int C = 0x20; C < 0x80; ++C)
            Plain[size_t(C)] = C != '"' && C != '\\';
        return Plain;
    }();

    TByteBuffer FOut;
    TStrings FStrings;
    bool FAfterValue = false; // a comma before the next value or member
};
