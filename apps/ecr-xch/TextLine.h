#pragma once

#include "ByteBuffer.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// A line of the text form put together in place, part by part, in a buffer that keeps its room
// from one line to the next: a listing makes one per entry.
//
// In the form Utf8 the line is made straight in UTF-8 as messages show it (FileNames::Shown: each
// byte of a name that is not UTF-8 as \xHH), which needs no path to stand for a name; in the form
// String it is a QString.
class TTextLine
{
public:
    enum class TForm { String, Utf8 };

    // Text in both forms, for a part put into many lines.
    struct RWords
    {
        RWords() = default;
        explicit RWords(const QString &Words);
        QString Text;
        QByteArray Utf8;
    };

    explicit TTextLine(TForm Form = TForm::String) : FForm(Form) {}

    // Empty again in Form, its room kept.
    void Clear(TForm Form);
    TForm Form() const { return FForm; }
    const QString &Text() const { return FText; }
    QByteArrayView Utf8() const { return FUtf8.View(); }

    TTextLine &operator<<(QLatin1StringView Part)
    {
        if (FForm == TForm::String) {
            FText.append(Part);
            return *this;
        }
        // ASCII as it is; the room is kept only by Commit(), so a part that is not ASCII starts
        // over as UTF-8.
        char *At = FUtf8.Room(Part.size());
        for (const char C : Part) {
            if (uchar(C) >= 0x80)
                return Latin1(Part);
            *At++ = C;
        }
        FUtf8.Commit(At);
        return *this;
    }
    TTextLine &operator<<(QStringView Part);
    TTextLine &operator<<(const RWords &Part)
    {
        if (FForm == TForm::String)
            FText.append(Part.Text);
        else
            FUtf8.Append(Part.Utf8);
        return *this;
    }
    TTextLine &operator<<(char Part) // ASCII
    {
        if (FForm == TForm::Utf8)
            FUtf8.Append(Part);
        else
            FText.append(QLatin1Char(Part));
        return *this;
    }
    // As the exchange file writes a value, with a point (NumberText::FileForm).
    void Number(double Value);
    void Integer(qint64 Value);
    // A caption on one line: in double quotes, a backslash and a double quote escaped, control
    // characters as \t, \n, \r or \xhh.
    void Quoted(QStringView Caption);

private:
    void Ascii(const char *Text, qsizetype Size);
    TTextLine &Latin1(QLatin1StringView Part);
    void Utf8Of(QStringView Text);

    TForm FForm;
    QString FText;
    TByteBuffer FUtf8;
};
