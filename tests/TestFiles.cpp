#include "TestFiles.h"

#include <QFile>
#include <QTest>

QByteArray FileBytes(const QString &Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void StoreFile(const QString &Path, const QByteArray &Bytes)
{
    QFile File(Path);
    QVERIFY2(File.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(Path));
    QCOMPARE(File.write(Bytes), Bytes.size());
}
