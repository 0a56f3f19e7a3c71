#include "TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <unistd.h>
#endif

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

bool RanAsUnprivilegedUser()
{
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        return false;
    constexpr uid_t Nobody = 65534;
    // A home of the child's own, which it may write.
    QTemporaryDir Home;
    if (!Home.isValid() || ::chown(QFile::encodeName(Home.path()).constData(), Nobody, Nobody) != 0) {
        QTest::qFail("no folder for the unprivileged run", __FILE__, __LINE__);
        return true;
    }
    QProcess Child;
    Child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const char *Name : {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        Environment.insert(QString::fromLatin1(Name), Home.path());
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Child.setProcessEnvironment(Environment);
    Child.setChildProcessModifier([] {
        // A child that kept its rights would prove nothing.
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0 || ::setuid(0) == 0)
            ::_exit(99);
    });
    QString Row = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        Row += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());
    Child.start(QCoreApplication::applicationFilePath(), {Row});
    const bool Ended = Child.waitForFinished(300000) && Child.exitStatus() == QProcess::NormalExit;
    const QByteArray Output = Child.readAll();
    if (!Ended || Child.exitCode() != 0)
        QTest::qFail(qPrintable(QStringLiteral("the row failed as an unprivileged user:\n") + QString::fromLocal8Bit(Output)),
                     __FILE__, __LINE__);
    else if (Output.contains("SKIP"))
        QTest::qFail(qPrintable(QStringLiteral("the row was skipped as an unprivileged user:\n") + QString::fromLocal8Bit(Output)),
                     __FILE__, __LINE__);
    return true;
#else
    return false;
#endif
}
