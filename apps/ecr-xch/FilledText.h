#pragma once

#include "TextLine.h"

#include <QList>
#include <QString>
#include <QStringView>

// A translated message with %1 and %2 in it, taken apart once so that a line per entry is put
// together in place rather than by QString::arg(), which scans the whole text each time.
// The translation may put the two in either order.
class TFilledText
{
public:
    explicit TFilledText(const QString &Text);

    // The text appended to Line, each argument put in its place by Put(n), n being 1 or 2.
    template <typename TPut>
    void AppendTo(TTextLine &Line, TPut &&Put) const
    {
        for (const TPart &Part : FParts) {
            Line << Part.Literal;
            if (Part.Argument != 0)
                Put(Part.Argument);
        }
    }

private:
    struct TPart
    {
        TTextLine::RWords Literal;
        int Argument = 0; // 1 or 2 after the literal, 0 at the end
    };
    QList<TPart> FParts;
};
