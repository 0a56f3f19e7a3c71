/*
 * Builds a font from a family, size and style hint, requesting fixed pitch for typewriter and
 * monospace hints.
 */
#include "platform/FontSpec.h"

QFont MakeFont(const QString &Family, int PointSize, QFont::StyleHint Hint)
{
    QFont font(Family, PointSize);
    font.setStyleHint(Hint);
    if (Hint == QFont::TypeWriter || Hint == QFont::Monospace)
        font.setFixedPitch(true);
    return font;
}
