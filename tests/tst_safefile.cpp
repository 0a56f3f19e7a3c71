#include "FileSizeLimit.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "TestFiles.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <optional>

namespace {

QStringList Entries(const QString &Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray Pattern(qsizetype Size)
{
    QByteArray Result(Size, Qt::Uninitialized);
    for (qsizetype I = 0; I < Size; ++I)
        Result[I] = char('a' + I % 26);
    return Result;
}

bool PermissionsApply()
{
#ifdef Q_OS_UNIX
    return geteuid() != 0;
#else
    return false;
#endif
}

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void replaces_data();
    void replaces();
    void keepsTheOldFile_data();
    void keepsTheOldFile();
    void stagedWriterByName();
    void aSecretIsNeverReadableByOthers();

private:
    std::optional<QTemporaryDir> Dir;
};

void TestSafeFile::init()
{
    Dir.emplace();
    QVERIFY(Dir->isValid());
}

void TestSafeFile::replaces_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<bool>("Existing");
    QTest::addColumn<bool>("Link");
    QTest::addColumn<bool>("AskOwnerOnly");

    QTest::newRow("new file") << QStringLiteral("new.xch") << false << false << false;
    QTest::newRow("existing file keeps its permissions") << QStringLiteral("old.xch") << true << false << false;
    QTest::newRow("owner only asked") << QStringLiteral("state.json") << true << false << true;
    QTest::newRow("through a link") << QStringLiteral("link.xch") << true << true << false;
    // The hidden name beside the target must fit in a folder entry too.
    QTest::newRow("longest name") << QString(255, QLatin1Char('n')) << true << false << false;
    QTest::newRow("longest Cyrillic name") << QString(127, QChar(0x0416)) << false << false << false;
}

void TestSafeFile::replaces()
{
    QFETCH(QString, Name);
    QFETCH(bool, Existing);
    QFETCH(bool, Link);
    QFETCH(bool, AskOwnerOnly);
    const QString Target = Dir->filePath(Name);
    QString Written = Target;
    const QFileDevice::Permissions Kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    if (Link) {
        Written = Dir->filePath(QStringLiteral("linked.xch"));
        QVERIFY(QFile::link(Written, Target));
    }
    if (Existing) {
        StoreFile(Written, "old content");
        QVERIFY(QFile::setPermissions(Written, Kept));
    }
    QStringList Before = Entries(Dir->path());
    if (!Before.contains(Name))
        Before = QStringList(Before) << Name;
    Before.sort();

    const QByteArray Content = Pattern(40000);
    QString Error;
    QVERIFY2(WriteFileSafely(Target, Content, &Error, AskOwnerOnly ? std::optional(OwnerOnly) : std::nullopt),
             qPrintable(Error));
    QCOMPARE(FileBytes(Written), Content);
    QCOMPARE(Entries(Dir->path()), Before);
    QCOMPARE(QFileInfo(Target).isSymLink(), Link);
    // The "user" bits repeat the owner's for the file's owner; the mode is in the others.
    const auto Mode = [](const QString &Path) {
        return QFileInfo(Path).permissions() & ~QFileDevice::Permissions(0x0F00);
    };
    if (AskOwnerOnly) {
        QCOMPARE(Mode(Written), OwnerOnly);
    } else if (Existing) {
        QCOMPARE(Mode(Written), Kept);
    } else {
        // As any new file of this process: not the owner-only mode of a temporary file.
        const QString Plain = Dir->filePath(QStringLiteral("plain"));
        StoreFile(Plain, "x");
        QCOMPARE(Mode(Written), Mode(Plain));
    }
}

void TestSafeFile::keepsTheOldFile_data()
{
    QTest::addColumn<QString>("Case");
    QTest::addColumn<qsizetype>("Size");
    // Under 16 KiB a buffered write would only fail at the flush; above, at the write itself.
    QTest::newRow("disk full, small file") << QStringLiteral("full") << qsizetype(1000);
    QTest::newRow("disk full, large file") << QStringLiteral("full") << qsizetype(200000);
    QTest::newRow("folder missing") << QStringLiteral("missing") << qsizetype(10);
    QTest::newRow("target is a folder") << QStringLiteral("folder") << qsizetype(10);
    QTest::newRow("target is a pipe") << QStringLiteral("pipe") << qsizetype(10);
    QTest::newRow("protected file") << QStringLiteral("protected") << qsizetype(10);
    QTest::newRow("folder takes no file") << QStringLiteral("locked folder") << qsizetype(10);
}

void TestSafeFile::keepsTheOldFile()
{
    QFETCH(QString, Case);
    QFETCH(qsizetype, Size);
    QString Target = Dir->filePath(QStringLiteral("target.xch"));
    const QByteArray Old = "[Values]\r\n1=1\r\n";
    std::optional<TFileSizeLimit> Full;
    QString Unlock;
    if (Case == QLatin1String("missing")) {
        Target = Dir->filePath(QStringLiteral("missing/target.xch"));
    } else if (Case == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(Target));
    } else if (Case == QLatin1String("pipe")) {
#ifdef Q_OS_UNIX
        QCOMPARE(mkfifo(QFile::encodeName(Target).constData(), 0600), 0);
#else
        QSKIP("no named pipes in the file system here");
#endif
    } else {
        StoreFile(Target, Old);
        if (Case == QLatin1String("protected") || Case == QLatin1String("locked folder")) {
            if (!PermissionsApply())
                QSKIP("permissions do not apply to this user");
            Unlock = Case == QLatin1String("protected") ? Target : Dir->path();
            QVERIFY(QFile::setPermissions(Unlock, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
    }
    const auto Restore = qScopeGuard([&] {
        if (!Unlock.isEmpty())
            QFile::setPermissions(Unlock, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    const QStringList Before = Entries(Dir->path());
    // A pipe is never read here: that would wait for a writer.
    const auto Content = [](const QString &Path) { return QFileInfo(Path).isFile() ? FileBytes(Path) : QByteArray(); };
    const QByteArray OldBytes = Content(Target);

    QString Error;
    bool Written = true;
    {
        if (Case == QLatin1String("full")) {
            Full.emplace(100);
            if (!Full->Supported())
                QSKIP("no file size limit here");
        }
        Written = WriteFileSafely(Target, Pattern(Size), &Error);
        Full.reset();
    }
    QVERIFY(!Written);
    QVERIFY(!Error.isEmpty());
    QCOMPARE(Content(Target), OldBytes);
    QCOMPARE(Entries(Dir->path()), Before);
}

void TestSafeFile::stagedWriterByName()
{
    // A writer that opens the new file by its name, as the exchange file layer does: what it
    // wrote is what replaces the target, and nothing until Commit().
    const QString Target = Dir->filePath(QStringLiteral("export.xch"));
    StoreFile(Target, "old");
    {
        TSafeFile File(Target);
        QVERIFY2(File.Open(), qPrintable(File.ErrorString()));
        QFile Writer(File.StagingPath());
        QVERIFY(Writer.open(QIODevice::WriteOnly | QIODevice::Append));
        QCOMPARE(Writer.write("new"), qint64(3));
        Writer.close();
        QCOMPARE(FileBytes(Target), QByteArray("old"));
        QVERIFY2(File.Commit(), qPrintable(File.ErrorString()));
    }
    QCOMPARE(FileBytes(Target), QByteArray("new"));
    {
        TSafeFile Abandoned(Target);
        QVERIFY(Abandoned.Open());
        QVERIFY(Abandoned.Write("never"));
    }
    QCOMPARE(FileBytes(Target), QByteArray("new"));
    QCOMPARE(Entries(Dir->path()), QStringList{QStringLiteral("export.xch")});
}

void TestSafeFile::aSecretIsNeverReadableByOthers()
{
    // Not even the new file on its way: it is made owner-only, not given the mode at the end.
    const QString Target = Dir->filePath(QStringLiteral("state.json"));
    TSafeFile File(Target);
    File.SetPermissions(OwnerOnly);
    QVERIFY(File.Open());
    const QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    QCOMPARE(QFileInfo(File.StagingPath()).permissions() & Others, QFileDevice::Permissions());
    QVERIFY(File.Write("{\"password\": \"1234\"}") && File.Commit());
    QCOMPARE(QFileInfo(Target).permissions() & Others, QFileDevice::Permissions());
}

QTEST_MAIN(TestSafeFile)
#include "tst_safefile.moc"
