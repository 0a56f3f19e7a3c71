#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// A translated message with %1 and %2 in it, taken apart once so that a line per entry is put
// together by concatenation rather than by QString::arg(), which scans the whole text each time.
// The translation may put the two in either order.
class TFilledText
{
public:
    explicit TFilledText(const QString &Text);

    QString Fill(QStringView First, QStringView Second = {}) const;

private:
    struct TPart
    {
        QString Literal;
        int Argument = 0; // 1 or 2 after the literal, 0 at the end
    };
    QList<TPart> FParts;
    qsizetype FLiteralSize = 0;
};
