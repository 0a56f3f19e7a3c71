#include "exchange/FileMessages.h"

#include <QDir>

QString ShownFileName(const QString &Path)
{
    return QDir::toNativeSeparators(Path);
}

Exception FileReadError(const QString &Path, const QString &Reason)
{
    return Exception(QStringLiteral("Не удалось прочитать файл %1: %2").arg(ShownFileName(Path), Reason));
}

Exception FileWriteError(const QString &Path, const QString &Reason)
{
    return Exception(QStringLiteral("Не удалось записать файл %1: %2").arg(ShownFileName(Path), Reason));
}
