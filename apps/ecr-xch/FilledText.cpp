/*
 * Splits a message at each %1 and %2 into literals with the argument that follows: "%1 of %2"
 * becomes "" with 1, " of " with 2, "" with 0.
 */
#include "FilledText.h"

TFilledText::TFilledText(const QString &Text)
{
    QString literal;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'%' && i + 1 < Text.size() && (Text.at(i + 1) == u'1' || Text.at(i + 1) == u'2')) {
            FParts.append({TTextLine::RWords(literal), Text.at(i + 1).digitValue()});
            literal.clear();
            ++i;
            continue;
        }
        literal.append(c);
    }
    FParts.append({TTextLine::RWords(literal), 0});
}
