#include "platform/LayoutFont.h"

#include <QStringList>

namespace {

// The layouts were drawn for narrow Windows fonts; where those are missing, fonts of the
// same metrics keep captions within their controls.
void RegisterLookAlikes()
{
    static const bool registered = [] {
        const QStringList sans = {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                                  QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                  QStringLiteral("Nimbus Sans")};
        const QStringList mono = {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                                  QStringLiteral("Cousine"), QStringLiteral("Nimbus Mono PS"),
                                  QStringLiteral("DejaVu Sans Mono")};
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
        QFont::insertSubstitutions(QStringLiteral("Courier New"), mono);
        QFont::insertSubstitutions(QStringLiteral("Courier"), mono);
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace

QFont MakeFont(const QString &Family, int PointSize, QFont::StyleHint Hint)
{
    RegisterLookAlikes();
    QFont font(Family, PointSize);
    font.setStyleHint(Hint);
    if (Hint == QFont::TypeWriter || Hint == QFont::Monospace)
        font.setFixedPitch(true);
    return font;
}
