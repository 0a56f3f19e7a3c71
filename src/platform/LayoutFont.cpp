#include "platform/LayoutFont.h"

#include <QStringList>

namespace {

// The layouts were drawn for narrow Windows fonts; where those are missing, fonts of the
// same metrics keep captions within their controls. They are named in the font itself:
// a family the font database lacks would otherwise go to fontconfig, whose answer for
// these names is its default face, a wider one.
QStringList LookAlikes(const QString &Family)
{
    if (Family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans")};
    if (Family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0
        || Family.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                QStringLiteral("Nimbus Mono PS"), QStringLiteral("DejaVu Sans Mono")};
    return {};
}

} // namespace

QFont MakeFont(const QString &Family, int PointSize, QFont::StyleHint Hint)
{
    QFont font(Family, PointSize);
    QStringList families{Family};
    for (const QString &alike : LookAlikes(Family)) {
        if (!families.contains(alike, Qt::CaseInsensitive))
            families << alike;
    }
    font.setFamilies(families);
    // The layouts' texts are the device's, in its code page, which every one of these families
    // covers whole: a face looked up for characters they might lack (fontconfig's fallbacks, for
    // the missing design family and for the look-alike found) would only cost the opening its time.
    font.setStyleHint(Hint, QFont::NoFontMerging);
    if (Hint == QFont::TypeWriter || Hint == QFont::Monospace)
        font.setFixedPitch(true);
    return font;
}
