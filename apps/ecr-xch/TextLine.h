#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// A line of the text form put together in place, part by part, in a string that keeps its room
// from one line to the next: a listing makes one per entry.
class TTextLine
{
public:
    // Empty again, its room kept.
    void Clear() { FText.truncate(0); }
    const QString &Text() const { return FText; }

    TTextLine &operator<<(QLatin1StringView Part);
    TTextLine &operator<<(QStringView Part)
    {
        FText.append(Part);
        return *this;
    }
    TTextLine &operator<<(QChar Part)
    {
        FText.append(Part);
        return *this;
    }
    // As the exchange file writes a value, with a point (NumberText::FileForm).
    void Number(double Value);
    void Integer(qint64 Value);
    // A caption on one line: in double quotes, a backslash and a double quote escaped, control
    // characters as \t, \n, \r or \xHH.
    void Quoted(QStringView Caption);

private:
    QString FText;
};
