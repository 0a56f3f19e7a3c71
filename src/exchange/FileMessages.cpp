#include "exchange/FileMessages.h"

#include "exchange/Cp1251.h"
#include "platform/CoreText.h"

#include <QDir>

QString ShownFileName(const QString &Path)
{
    return QDir::toNativeSeparators(Path);
}

Exception FileReadError(const QString &Path, const QString &Reason)
{
    return Exception(CoreText::tr("Не удалось прочитать файл %1: %2").arg(ShownFileName(Path), Reason));
}

Exception FileWriteError(const QString &Path, const QString &Reason)
{
    return Exception(CoreText::tr("Не удалось записать файл %1: %2").arg(ShownFileName(Path), Reason));
}

QString ShownEntryText(const QByteArray &Text, bool Utf8)
{
    constexpr int ShownLength = 40;
    const QByteArray shown = Text.left(ShownLength);
    QString result = Utf8 ? QString::fromUtf8(shown) : FromCp1251(shown);
    for (QChar &ch : result) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F || ch.category() == QChar::Other_Control)
            ch = QLatin1Char('?');
    }
    if (Text.size() > ShownLength)
        result += QStringLiteral("…");
    return result;
}
