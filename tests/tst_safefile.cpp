#include "FileSizeLimit.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include "TestFiles.h"

#include <QtTest>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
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

// How the test binary runs as a child: a case as an unprivileged user, or a writer to be killed.
constexpr char AsNobodyOption[] = "--write-as-nobody";
constexpr char WriterOption[] = "--write-on-and-on";
constexpr int Nobody = 65534;
constexpr int ChildWritten = 0;
constexpr int ChildRefused = 1;
constexpr int ChildKeptRights = 2;
constexpr int ChildWriteFailed = 3;

// As a file system that makes no unnamed file answers.
int Unsupported(const QByteArray &, unsigned)
{
    errno = EOPNOTSUPP;
    return -1;
}

// The real calls; when Named, as where the folder makes no unnamed file.
TSafeFileCalls CallsFor(bool Named)
{
    TSafeFileCalls Calls = TSafeFileCalls::Real();
    if (Named)
        Calls.OpenUnnamed = Unsupported;
    return Calls;
}

// How often a call made to fail was reached.
int Hits = 0;

// A failure of a call: counted, errno set.
template <typename TResult>
TResult Fails(int Error, TResult Result)
{
    ++Hits;
    errno = Error;
    return Result;
}

// The calls with the one at Point failing, each with an errno of its own (see the table).
TSafeFileCalls Failing(const QString &Point, bool Named)
{
    TSafeFileCalls Calls = CallsFor(Named);
    if (Point == QLatin1String("open"))
        Calls.OpenUnnamed = [](const QByteArray &, unsigned) { return Fails(EROFS, -1); };
    else if (Point == QLatin1String("write"))
        Calls.Write = [](QFileDevice &, const char *, qint64) { return Fails(ENOSPC, qint64(-1)); };
    else if (Point == QLatin1String("flush"))
        Calls.Flush = [](QFileDevice &) { return Fails(EDQUOT, false); };
    else if (Point == QLatin1String("sync"))
        Calls.Sync = [](QFileDevice &) { return Fails(EIO, false); };
    else if (Point == QLatin1String("link"))
        Calls.Link = [](const QByteArray &, const QByteArray &) { return Fails(EMLINK, false); };
    else if (Point == QLatin1String("rename"))
        Calls.Rename = [](const QString &, const QString &) { return Fails(EXDEV, false); };
    else if (Point == QLatin1String("folder sync"))
        Calls.SyncFolder = [](const QString &) { return Fails(EIO, false); };
    return Calls;
}

// The folder's entries but the target "target.xch".
QStringList Beside(const QString &Folder)
{
    QStringList Result = Entries(Folder);
    Result.removeAll(QStringLiteral("target.xch"));
    return Result;
}

// A staging name of "target.xch" and the pid in it, as a killed writer leaves it.
qint64 StagingWriter(const QString &Name)
{
    static const QRegularExpression Form(QStringLiteral("^\\.target\\.xch\\.([0-9]+)\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch Match = Form.match(Name);
    return Match.hasMatch() ? Match.captured(1).toLongLong() : 0;
}

// All of it one generation of the killed writer's content, or the content before it.
bool Whole(const QByteArray &Content, qsizetype Size)
{
    return Content.size() == Size && Content.count(Content.front()) == Size;
}

QByteArray Generation(int Number, qsizetype Size)
{
    return QByteArray(Size, char('A' + Number % 26));
}

#ifdef Q_OS_UNIX
// The case's write as a user whom permissions bind; the parent prepared the folder for it.
int WriteAsNobody(const QString &Target)
{
    if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0 || setuid(0) == 0)
        return ChildKeptRights;
    QString Error;
    const bool Written = WriteFileSafely(Target, Pattern(10), &Error);
    std::fputs(Error.toUtf8().constData(), stdout);
    return Written ? ChildWritten : ChildRefused;
}

// Writes Target again and again, each time a new generation in small writes, until it is
// killed; "started" once the first file is open. With a size limit the first write past it kills
// the writer (SIGXFSZ).
int WriteOnAndOn(const QString &Target, qsizetype Size, bool Named, std::optional<rlim_t> Limit)
{
    if (Limit) {
        const rlimit NoCore{0, 0};
        const rlimit FileSize{*Limit, *Limit};
        if (setrlimit(RLIMIT_CORE, &NoCore) != 0 || setrlimit(RLIMIT_FSIZE, &FileSize) != 0)
            return ChildWriteFailed;
        std::signal(SIGXFSZ, SIG_DFL);
    }
    constexpr qsizetype Chunk = 4096;
    for (int Number = 1;; ++Number) {
        TSafeFile File(Target, CallsFor(Named));
        if (!File.Open())
            return ChildWriteFailed;
        if (Number == 1) {
            std::fputs("started\n", stdout);
            std::fflush(stdout);
        }
        const QByteArray Content = Generation(Number, Size);
        for (qsizetype At = 0; At < Size; At += Chunk)
            if (!File.Write(Content.sliced(At, qMin(Chunk, Size - At))))
                return ChildWriteFailed;
        if (!File.Commit())
            return ChildWriteFailed;
    }
}
#endif

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void replaces_data();
    void replaces();
    void whileWritten_data();
    void whileWritten();
    void keepsTheOldFile_data();
    void keepsTheOldFile();
    void failurePoints_data();
    void failurePoints();
    void stagedWriterByName_data();
    void stagedWriterByName();
    void aSecretIsNeverReadableByOthers_data();
    void aSecretIsNeverReadableByOthers();
    void killedByTheSizeLimit_data();
    void killedByTheSizeLimit();
    void killedAtRandomMoments_data();
    void killedAtRandomMoments();

private:
    void AddPathColumn();
    void WriteAsNobodyChild(const QString &Target, bool *Written, QString *Error);

    std::optional<QTemporaryDir> Dir;
};

void TestSafeFile::init()
{
    Dir.emplace();
    QVERIFY(Dir->isValid());
    Hits = 0;
}

// Every row twice: the file without a name until Commit, and the named one where there is none.
void TestSafeFile::AddPathColumn()
{
    QTest::addColumn<bool>("Named");
}

void TestSafeFile::replaces_data()
{
    QTest::addColumn<QString>("Name");
    QTest::addColumn<bool>("Existing");
    QTest::addColumn<bool>("Link");
    QTest::addColumn<bool>("AskOwnerOnly");
    AddPathColumn();

    for (const bool Named : {false, true}) {
        const char *const Path = Named ? ", named" : "";
        QTest::addRow("new file%s", Path) << QStringLiteral("new.xch") << false << false << false << Named;
        QTest::addRow("existing file keeps its permissions%s", Path) << QStringLiteral("old.xch") << true << false << false << Named;
        QTest::addRow("owner only asked%s", Path) << QStringLiteral("state.json") << true << false << true << Named;
        QTest::addRow("through a link%s", Path) << QStringLiteral("link.xch") << true << true << false << Named;
        // The hidden name beside the target must fit in a folder entry too.
        QTest::addRow("longest name%s", Path) << QString(255, QLatin1Char('n')) << true << false << false << Named;
        QTest::addRow("longest Cyrillic name%s", Path) << QString(127, QChar(0x0416)) << false << false << false << Named;
    }
}

void TestSafeFile::replaces()
{
    QFETCH(QString, Name);
    QFETCH(bool, Existing);
    QFETCH(bool, Link);
    QFETCH(bool, AskOwnerOnly);
    QFETCH(bool, Named);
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
    {
        TSafeFile File(Target, CallsFor(Named));
        if (AskOwnerOnly)
            File.SetPermissions(OwnerOnly);
        QVERIFY2(File.Open() && File.Write(Content) && File.Commit(), qPrintable(File.ErrorString()));
    }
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

void TestSafeFile::whileWritten_data()
{
    AddPathColumn();
    QTest::newRow("unnamed") << false;
    QTest::newRow("named") << true;
}

void TestSafeFile::whileWritten()
{
    // What a writer killed now would leave: nothing, or a name the next writer knows as stale.
    QFETCH(bool, Named);
    const QString Target = Dir->filePath(QStringLiteral("target.xch"));
    StoreFile(Target, "old");
#ifdef Q_OS_LINUX
    const int Probe = ::open(QFile::encodeName(Dir->path()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (Probe < 0 && !Named)
        QSKIP("this file system makes no file without a name");
    if (Probe >= 0)
        ::close(Probe);
#else
    if (!Named)
        QSKIP("no files without a name here");
#endif
    TSafeFile File(Target, CallsFor(Named));
    QVERIFY2(File.Open(), qPrintable(File.ErrorString()));
    QVERIFY(File.Write(Pattern(100000)));
    const QStringList Staged = Beside(Dir->path());
    if (Named) {
        QCOMPARE(Staged.size(), 1);
        QCOMPARE(StagingWriter(Staged.front()), QCoreApplication::applicationPid());
        QCOMPARE(File.StagingPath(), Dir->filePath(Staged.front()));
    } else {
        QCOMPARE(Staged, QStringList());
        QVERIFY2(File.StagingPath().startsWith(QLatin1String("/proc/self/fd/")), qPrintable(File.StagingPath()));
    }
}

void TestSafeFile::keepsTheOldFile_data()
{
    QTest::addColumn<QString>("Case");
    QTest::addColumn<qsizetype>("Size");
    QTest::addColumn<QString>("Reason");
    // Under 16 KiB a buffered write would only fail at the flush; above, at the write itself.
    QTest::newRow("disk full, small file") << QStringLiteral("full") << qsizetype(1000) << qt_error_string(EFBIG);
    QTest::newRow("disk full, large file") << QStringLiteral("full") << qsizetype(200000) << qt_error_string(EFBIG);
    QTest::newRow("folder missing") << QStringLiteral("missing") << qsizetype(10) << QStringLiteral("нет папки");
    QTest::newRow("target is a folder") << QStringLiteral("folder") << qsizetype(10) << QStringLiteral("это папка");
    QTest::newRow("target is a pipe") << QStringLiteral("pipe") << qsizetype(10) << QStringLiteral("не обычный файл");
    QTest::newRow("protected file") << QStringLiteral("protected") << qsizetype(10) << QStringLiteral("защищён от записи");
    QTest::newRow("folder takes no file") << QStringLiteral("locked folder") << qsizetype(10) << qt_error_string(EACCES);
}

// Root is bound by no permission: the case runs in a child that gives root up first.
void TestSafeFile::WriteAsNobodyChild(const QString &Target, bool *Written, QString *Error)
{
    QProcess Child;
    Child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Child.start(QCoreApplication::applicationFilePath(), {QLatin1String(AsNobodyOption), Target});
    QVERIFY2(Child.waitForFinished(120000), qPrintable(Child.errorString()));
    QCOMPARE(Child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(Child.exitCode() != ChildKeptRights, "the child could not give up root");
    QVERIFY(Child.exitCode() == ChildWritten || Child.exitCode() == ChildRefused);
    *Written = Child.exitCode() == ChildWritten;
    *Error = QString::fromUtf8(Child.readAllStandardOutput());
}

void TestSafeFile::keepsTheOldFile()
{
    QFETCH(QString, Case);
    QFETCH(qsizetype, Size);
    QFETCH(QString, Reason);
    QString Target = Dir->filePath(QStringLiteral("target.xch"));
    const QByteArray Old = "[Values]\r\n1=1\r\n";
    std::optional<TFileSizeLimit> Full;
    QString Unlock;
    bool AsNobody = false;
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
#ifdef Q_OS_UNIX
            // The child's folder and file, so that only their modes keep it out.
            AsNobody = !PermissionsApply();
            if (AsNobody) {
                for (const QString &Path : {Dir->path(), Target})
                    QCOMPARE(::chown(QFile::encodeName(Path).constData(), Nobody, Nobody), 0);
            }
#else
            QSKIP("permissions do not apply here");
#endif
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
    if (AsNobody) {
        WriteAsNobodyChild(Target, &Written, &Error);
        if (QTest::currentTestFailed())
            return;
    } else {
        if (Case == QLatin1String("full")) {
            Full.emplace(100);
            if (!Full->Supported())
                QSKIP("no file size limit here");
        }
        Written = WriteFileSafely(Target, Pattern(Size), &Error);
        Full.reset();
    }
    QVERIFY(!Written);
    QVERIFY2(Error.contains(Reason), qPrintable(Error));
    QCOMPARE(Content(Target), OldBytes);
    QCOMPARE(Entries(Dir->path()), Before);
}

void TestSafeFile::failurePoints_data()
{
    QTest::addColumn<QString>("Point");
    QTest::addColumn<int>("Error"); // 0: not a failure
    QTest::addColumn<bool>("Existing");
    AddPathColumn();

    const std::pair<const char *, int> Points[] = {{"open", EROFS}, {"write", ENOSPC}, {"flush", EDQUOT},
                                                   {"sync", EIO},   {"link", EMLINK},  {"rename", EXDEV},
                                                   {"folder sync", 0}};
    for (const bool Named : {false, true}) {
        for (const auto &[Point, Error] : Points) {
            // The named file is neither opened unnamed nor linked.
            if (Named && (qstrcmp(Point, "open") == 0 || qstrcmp(Point, "link") == 0))
                continue;
            for (const bool Existing : {true, false})
                QTest::addRow("%s%s, %s", Point, Named ? ", named" : "", Existing ? "old file" : "no file")
                    << QString::fromLatin1(Point) << Error << Existing << Named;
        }
    }
}

void TestSafeFile::failurePoints()
{
    QFETCH(QString, Point);
    QFETCH(int, Error);
    QFETCH(bool, Existing);
    QFETCH(bool, Named);
    const QString Target = Dir->filePath(QStringLiteral("target.xch"));
    const QByteArray Old = "old content";
    const QByteArray New = Pattern(40000);
    if (Existing)
        StoreFile(Target, Old);

    bool Written = false;
    QString Reason;
    {
        TSafeFile File(Target, Failing(Point, Named));
        Written = File.Open() && File.Write(New) && File.Commit();
        Reason = File.ErrorString();
    }
    QCOMPARE(Hits, 1);
    if (Error == 0) {
        // The rename is done: every reader sees the new file, so a failed folder sync is no
        // failure to report.
        QVERIFY2(Written, qPrintable(Reason));
        QCOMPARE(Reason, QString());
        QCOMPARE(FileBytes(Target), New);
    } else {
        QVERIFY(!Written);
        QVERIFY2(Reason.contains(qt_error_string(Error)), qPrintable(Reason));
        if (Existing)
            QCOMPARE(FileBytes(Target), Old);
        else
            QVERIFY(!QFileInfo::exists(Target));
    }
    QCOMPARE(Entries(Dir->path()), Existing || Error == 0 ? QStringList{QStringLiteral("target.xch")} : QStringList());
}

void TestSafeFile::stagedWriterByName_data()
{
    AddPathColumn();
    QTest::newRow("unnamed") << false;
    QTest::newRow("named") << true;
}

void TestSafeFile::stagedWriterByName()
{
    // A writer that opens the new file by its name, as the exchange file layer does: what it
    // wrote is what replaces the target, and nothing until Commit(). That layer may replace the
    // file through a safe writer of its own, too.
    QFETCH(bool, Named);
    const QString Target = Dir->filePath(QStringLiteral("export.xch"));
    StoreFile(Target, "old");
    for (const bool Replacing : {false, true}) {
        {
            TSafeFile File(Target, CallsFor(Named));
            QVERIFY2(File.Open(), qPrintable(File.ErrorString()));
            const QByteArray New = Replacing ? "replaced" : "new";
            if (Replacing) {
                QString Error;
                QVERIFY2(WriteFileSafely(File.StagingPath(), "first", &Error)
                             && WriteFileSafely(File.StagingPath(), New, &Error),
                         qPrintable(Error));
            } else {
                QFile Writer(File.StagingPath());
                QVERIFY(Writer.open(QIODevice::WriteOnly | QIODevice::Append));
                QCOMPARE(Writer.write(New), New.size());
                Writer.close();
            }
            QCOMPARE(FileBytes(File.StagingPath()), New);
            QVERIFY(FileBytes(Target) != New);
            QVERIFY2(File.Commit(), qPrintable(File.ErrorString()));
            QCOMPARE(FileBytes(Target), New);
        }
        QCOMPARE(Entries(Dir->path()), QStringList{QStringLiteral("export.xch")});
    }
    {
        TSafeFile Abandoned(Target, CallsFor(Named));
        QVERIFY(Abandoned.Open());
        QVERIFY(Abandoned.Write("never"));
    }
    QCOMPARE(FileBytes(Target), QByteArray("replaced"));
    QCOMPARE(Entries(Dir->path()), QStringList{QStringLiteral("export.xch")});
}

void TestSafeFile::aSecretIsNeverReadableByOthers_data()
{
    AddPathColumn();
    QTest::newRow("unnamed") << false;
    QTest::newRow("named") << true;
}

void TestSafeFile::aSecretIsNeverReadableByOthers()
{
    // Not even the new file on its way: it is made owner-only, not given the mode at the end.
    QFETCH(bool, Named);
    const QString Target = Dir->filePath(QStringLiteral("state.json"));
    TSafeFile File(Target, CallsFor(Named));
    File.SetPermissions(OwnerOnly);
    QVERIFY(File.Open());
    const QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    QCOMPARE(QFileInfo(File.StagingPath()).permissions() & Others, QFileDevice::Permissions());
    QVERIFY(File.Write("{\"password\": \"1234\"}") && File.Commit());
    QCOMPARE(QFileInfo(Target).permissions() & Others, QFileDevice::Permissions());
}

void TestSafeFile::killedByTheSizeLimit_data()
{
    AddPathColumn();
    QTest::newRow("unnamed") << false;
    QTest::newRow("named") << true;
}

void TestSafeFile::killedByTheSizeLimit()
{
    // A writer killed in the middle of its file (SIGXFSZ past the size limit): the unnamed file
    // goes with it; a named one stays until the next writer of the target, which removes it and
    // nothing else.
#ifdef Q_OS_UNIX
    QFETCH(bool, Named);
    const QString Target = Dir->filePath(QStringLiteral("target.xch"));
    constexpr qsizetype Size = 100000;
    const QByteArray Old = Generation(0, Size);
    StoreFile(Target, Old);
    QProcess Child;
    Child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(WriterOption), Target, QString::number(Size), Named ? QStringLiteral("named") : QStringLiteral("unnamed"),
                 QString::number(Size / 2)});
    QVERIFY2(Child.waitForStarted(120000), qPrintable(Child.errorString()));
    const qint64 Pid = Child.processId();
    QVERIFY2(Child.waitForFinished(120000), qPrintable(Child.errorString()));
    QCOMPARE(Child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(Child.exitCode(), int(SIGXFSZ));
    QCOMPARE(FileBytes(Target), Old);

    const QStringList Left = Beside(Dir->path());
    if (!Named) {
        QCOMPARE(Left, QStringList());
        return;
    }
    QCOMPARE(Left.size(), 1);
    QCOMPARE(StagingWriter(Left.front()), Pid);
    // A live writer's file and another target's stay.
    const QString Live = QStringLiteral(".target.xch.%1.abcdef").arg(QCoreApplication::applicationPid());
    const QString Other = QStringLiteral(".other.xch.%1.abcdef").arg(Pid);
    StoreFile(Dir->filePath(Live), "live");
    StoreFile(Dir->filePath(Other), "other");
    {
        TSafeFile Next(Target);
        QVERIFY2(Next.Open(), qPrintable(Next.ErrorString()));
    }
    QCOMPARE(Entries(Dir->path()), QStringList({Other, Live, QStringLiteral("target.xch")}));
    QCOMPARE(FileBytes(Target), Old);
#else
    QSKIP("no size limit here");
#endif
}

void TestSafeFile::killedAtRandomMoments_data()
{
    AddPathColumn();
    QTest::newRow("unnamed") << false;
    QTest::newRow("named") << true;
}

void TestSafeFile::killedAtRandomMoments()
{
    // A writer that replaces the target again and again, killed at random moments: the target
    // is always whole, the old content or one of the new, and what it leaves beside it the next
    // writer removes.
#ifdef Q_OS_UNIX
    QFETCH(bool, Named);
    const QString Target = Dir->filePath(QStringLiteral("target.xch"));
    constexpr qsizetype Size = 1 << 20;
    StoreFile(Target, Generation(0, Size));
    for (int Round = 0; Round < 5; ++Round) {
        QProcess Child;
        Child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(WriterOption), Target, QString::number(Size), Named ? QStringLiteral("named") : QStringLiteral("unnamed")});
        while (!Child.canReadLine())
            QVERIFY2(Child.waitForReadyRead(120000), "the writer did not start");
        QCOMPARE(Child.readLine(), QByteArray("started\n"));
        const qint64 Pid = Child.processId();
        // Not a wait for anything: the moment of the kill, counted from the writer's start.
        const int Delay = int(QRandomGenerator::global()->bounded(50000));
        QThread::usleep(ulong(Delay));
        QCOMPARE(::kill(pid_t(Pid), SIGKILL), 0);
        QVERIFY(Child.waitForFinished(120000));
        const QString Moment = QStringLiteral("killed %1 µs after the start").arg(Delay);
        QVERIFY2(Child.exitStatus() == QProcess::CrashExit && Child.exitCode() == SIGKILL, qPrintable(Moment));

        QVERIFY2(Whole(FileBytes(Target), Size), qPrintable(Moment));
        // The unnamed file has a name only between the link and the rename.
        const QStringList Left = Beside(Dir->path());
        QVERIFY2(Left.size() <= 1, qPrintable(Moment));
        for (const QString &Name : Left)
            QVERIFY2(StagingWriter(Name) == Pid, qPrintable(Moment + QLatin1Char(' ') + Name));
        const QByteArray Content = FileBytes(Target);
        {
            TSafeFile Next(Target);
            QVERIFY2(Next.Open(), qPrintable(Next.ErrorString()));
        }
        QCOMPARE(Entries(Dir->path()), QStringList{QStringLiteral("target.xch")});
        QCOMPARE(FileBytes(Target), Content);
    }
#else
    QSKIP("no SIGKILL here");
#endif
}

int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
#ifdef Q_OS_UNIX
    const QStringList Arguments = App.arguments();
    if (Arguments.size() == 3 && Arguments.at(1) == QLatin1String(AsNobodyOption))
        return WriteAsNobody(Arguments.at(2));
    if ((Arguments.size() == 5 || Arguments.size() == 6) && Arguments.at(1) == QLatin1String(WriterOption)) {
        const std::optional<rlim_t> Limit =
            Arguments.size() == 6 ? std::optional(rlim_t(Arguments.at(5).toLongLong())) : std::nullopt;
        return WriteOnAndOn(Arguments.at(2), Arguments.at(3).toLongLong(), Arguments.at(4) == QLatin1String("named"),
                            Limit);
    }
#endif
    TestSafeFile Test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Test, argc, argv);
}

#include "tst_safefile.moc"
