#include "FilledText.h"

TFilledText::TFilledText(const QString &Text)
{
    QString literal;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'%' && i + 1 < Text.size() && (Text.at(i + 1) == u'1' || Text.at(i + 1) == u'2')) {
            FLiteralSize += literal.size();
            FParts.append({literal, Text.at(i + 1).digitValue()});
            literal.clear();
            ++i;
            continue;
        }
        literal.append(c);
    }
    FLiteralSize += literal.size();
    FParts.append({literal, 0});
}

QString TFilledText::Fill(QStringView First, QStringView Second) const
{
    QString result;
    result.reserve(FLiteralSize + First.size() + Second.size());
    for (const TPart &part : FParts) {
        result.append(part.Literal);
        if (part.Argument == 1)
            result.append(First);
        else if (part.Argument == 2)
            result.append(Second);
    }
    return result;
}
