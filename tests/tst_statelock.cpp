// Every program that keeps the emulated device in a state file holds the file while it uses it:
// another program is refused, told who holds it, and a holder that died leaves it to the next.
#include "FpEmulator.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What one finished program left behind. Run fills it in only after a normal exit, so the defaults
// mean that there is no result to judge.
struct RRun
{
    // Stays -1 when the program could not start, ran out of time or crashed, so a check for 0 or 2
    // fails then instead of passing by accident.
    int Status = -1;
    QString Out;
    QString Err;
};

// The lines a program wrote to stderr that start with its name: Qt's own warnings may come too.
QStringList OwnLines(const QString &Err, const QString &Program)
{
    QStringList Lines;
    for (const QString &Line : Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The colon and space belong to the match, so a line from a program whose name merely
        // begins the same way is not taken.
        if (Line.startsWith(Program + QStringLiteral(": ")))
            Lines << Line;
    }
    return Lines;
}

} // namespace

// Runs the real programs as child processes on one temporary folder and judges them by exit
// status, stderr and the files they leave. Qt Test calls init before each data row, and a function
// ending in _data supplies the rows for the one it is named after.
class TestStateLock : public QObject
{
    Q_OBJECT

private:
    QString StateFile() const { return FDir.filePath(QStringLiteral("device.json")); }
    QString LockFile() const { return StateFile() + QStringLiteral(".lock"); }
    void Prepare(QProcess &Process, const QString &Folder = {}) const;
    RRun Run(const QString &Program, const QStringList &Arguments, const QString &Folder = {}) const;
    double StateValue(int Purpose, const QString &File) const;
    double StateValue(int Purpose) const { return StateValue(Purpose, StateFile()); }
    bool LockHeldBy(qint64 Pid) const;

    // One folder serves the whole run; init empties it and makes it again under the same path, so
    // paths built in the data functions stay right.
    QTemporaryDir FDir;

private Q_SLOTS:
    void init();
    void refusedWhileHeld_data();
    void refusedWhileHeld();
    void heldWhileItRunsAndLeftWhenItDies();
    void oneLockWhateverTheFileIsCalled_data();
    void oneLockWhateverTheFileIsCalled();
};

// Folder: the working folder, relative to the test's folder; the test's folder itself when empty.
void TestStateLock::Prepare(QProcess &Process, const QString &Folder) const
{
    // Starts from the full system environment, so the programs still find what they need to run;
    // only the two variables below are replaced. The data folder moves into the test's folder,
    // away from the user's own, and the fixed locale keeps messages in a form that can be compared
    // word for word.
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("XDG_DATA_HOME"), FDir.filePath(QStringLiteral("data")));
    Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    Process.setProcessEnvironment(Environment);
    Process.setWorkingDirectory(FDir.filePath(Folder));
}

// Starts the program, waits for its end and collects its output. It blocks, so a program that has
// to stay open while another runs is started through Prepare and a QProcess of the caller's own.
RRun TestStateLock::Run(const QString &Program, const QStringList &Arguments, const QString &Folder) const
{
    QProcess Process;
    Prepare(Process, Folder);
    Process.start(Program, Arguments);
    RRun Result;
    // Also false when the program never started. On this early return the QProcess destructor
    // kills a program that is still running, so a timeout leaves no child behind.
    if (!Process.waitForFinished(120000) || Process.exitStatus() != QProcess::NormalExit)
        return Result;
    Result.Status = Process.exitCode();
    Result.Out = QString::fromUtf8(Process.readAllStandardOutput());
    Result.Err = QString::fromUtf8(Process.readAllStandardError());
    return Result;
}

// Reads the file into a fresh emulator, so the answer comes from what is on disk. A failed load
// only prints its reason; the comparison in the caller then has to catch it.
double TestStateLock::StateValue(int Purpose, const QString &File) const
{
    FpEmulator Device;
    QString Error;
    if (!Device.loadState(File, &Error))
        qWarning("%s", qPrintable(Error));
    return Device.value(Purpose);
}

// Whether a lock file anywhere in the test's folder names Pid as its holder, wherever the holder
// put it.
bool TestStateLock::LockHeldBy(qint64 Pid) const
{
    // Links to folders are not followed by default, which matters where "folder" links to its own
    // parent: following it would go round in circles.
    QDirIterator Files(FDir.path(), {QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (Files.hasNext()) {
        qint64 Holder = 0;
        QString Host;
        QString Application;
        // getLockInfo only reads the file and takes no lock. It is false for a file that is gone
        // or not readable yet, and the search then goes on with the next one.
        if (QLockFile(Files.next()).getLockInfo(&Holder, &Host, &Application) && Holder == Pid)
            return true;
    }
    return false;
}

void TestStateLock::init()
{
    QVERIFY(FDir.isValid());
    // Removes what the last row left, such as locks, links and saved states, which would otherwise
    // decide the next row.
    QDir(FDir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(FDir.path()));
    FpEmulator Device;
    // The state starts with 7 and settings.xch carries 9 for the same number, so reading 9 back
    // later proves that an import reached the file, and 7 that it did not.
    Device.setDeviceValue(60, 7);
    QString Error;
    QVERIFY2(Device.saveState(StateFile(), &Error), qPrintable(Error));
    StoreFile(FDir.filePath(QStringLiteral("settings.xch")), "[Values]\r\n60=9\r\n");
}

void TestStateLock::refusedWhileHeld_data()
{
    QTest::addColumn<QString>("program");
    // The mark may be a whole argument or part of one: "state:@STATE@" becomes "state:" followed
    // by the full path of device.json.
    QTest::addColumn<QStringList>("arguments"); // @STATE@ for the state file

    const QString XchProgram = QStringLiteral(ECRXCH_PROGRAM);
    const QString Demo = QStringLiteral(WIZARD_DEMO_PROGRAM);
    const QString Service = QStringLiteral(FPEMULATOR_SERVICE_PROGRAM);
    const QString Spec = QStringLiteral("state:@STATE@");
    QTest::newRow("ecr-xch import") << XchProgram
                                    << QStringList{QStringLiteral("--device"), Spec, QStringLiteral("import"),
                                                   QStringLiteral("settings.xch")};
    QTest::newRow("ecr-xch export") << XchProgram
                                    << QStringList{QStringLiteral("--device"), Spec, QStringLiteral("export"),
                                                   QStringLiteral("out.xch")};
    QTest::newRow("wizard-demo --state") << Demo
                                         << QStringList{QStringLiteral("--state"), QStringLiteral("@STATE@"),
                                                        QStringLiteral("--screenshot"), QStringLiteral("dialog.png")};
    QTest::newRow("wizard-demo --device") << Demo
                                          << QStringList{QStringLiteral("--device"), Spec, QStringLiteral("--screenshot"),
                                                         QStringLiteral("dialog.png")};
    QTest::newRow("fpemulator-service") << Service
                                        << QStringList{QStringLiteral("--name"), QStringLiteral("org.ecrwizard.Test.Locked"),
                                                       QStringLiteral("--state"), QStringLiteral("@STATE@")};
}

void TestStateLock::refusedWhileHeld()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    QLockFile Held(LockFile());
    // The test itself is the holder here, so the refusal must name this program and its process
    // id. Zero means no waiting: the folder is fresh and nobody else can have the lock. The
    // destructor releases it, also when a check below fails and returns early.
    QVERIFY(Held.tryLock(0));
    const QByteArray Before = FileBytes(StateFile());
    arguments.replaceInStrings(QStringLiteral("@STATE@"), StateFile());
    const QString Name = QFileInfo(program).fileName();
    const RRun Result = Run(program, arguments);

    QCOMPARE(Result.Status, 2);
    // Exactly one line of the program's own is expected. The three strings go in with a single arg
    // call, so a percent sign and digit in one of them is not replaced by the next; the number
    // then fills %4.
    QCOMPARE(OwnLines(Result.Err, Name),
             QStringList{QStringLiteral("%1: the device state file %2 is in use by %3 (pid %4); try again when it has ended")
                             .arg(Name, StateFile(), QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                             .arg(QCoreApplication::applicationPid())});
    // Equal bytes show that the state was not even rewritten. The listing after it is sorted by
    // name and leaves out folders, so a data folder made by the program does not count, but an
    // out.xch or dialog.png would fail it.
    QCOMPARE(FileBytes(StateFile()), Before);
    // Nothing done, and the holder's lock left as it is.
    QCOMPARE(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("device.json"), QStringLiteral("device.json.lock"), QStringLiteral("settings.xch")}));
    qint64 Holder = 0;
    QString Host;
    QString Application;
    // The file's presence alone would not show that the lock is untouched: a program could have
    // replaced it with its own, so the recorded holder is compared too.
    QVERIFY(Held.getLockInfo(&Holder, &Host, &Application));
    QCOMPARE(Holder, QCoreApplication::applicationPid());
}

void TestStateLock::heldWhileItRunsAndLeftWhenItDies()
{
    // The dialog open on the device, waiting for its operator.
    QProcess Demo;
    Prepare(Demo);
    Demo.start(QStringLiteral(WIZARD_DEMO_PROGRAM), {QStringLiteral("--state"), StateFile()});
    QVERIFY(Demo.waitForStarted());
    // A failed check returns from the function at once, so only a guard is sure to end the dialog.
    // After the kill further down it finds nothing left to do.
    const auto EndDemo = qScopeGuard([&Demo] {
        Demo.kill();
        Demo.waitForFinished();
    });
    // Never locked by the test, only used to read who holds the file.
    const QLockFile Lock(LockFile());
    qint64 Holder = 0;
    QString Host;
    QString Application;
    // A started process need not have reached its lock yet. Until the file exists and names the
    // dialog's process id, the import would race with it and might win.
    QTRY_VERIFY_WITH_TIMEOUT(Lock.getLockInfo(&Holder, &Host, &Application) && Holder == Demo.processId(), 120000);

    // The same command runs twice, before and after the holder's death, so only the holder can
    // account for the different results.
    const QStringList Import{QStringLiteral("--device"), QStringLiteral("state:") + StateFile(), QStringLiteral("import"),
                             QStringLiteral("settings.xch")};
    const RRun Refused = Run(QStringLiteral(ECRXCH_PROGRAM), Import);
    QCOMPARE(Refused.Status, 2);
    // The whole of stderr is compared, not just the program's own lines, so any further warning
    // fails the test.
    QCOMPARE(Refused.Err, QStringLiteral("ecr-xch: the device state file %1 is in use by wizard-demo (pid %2); try again "
                                         "when it has ended\n")
                              .arg(StateFile())
                              .arg(Holder));

    // Killed, it leaves its lock behind, which the next program takes over.
    Demo.kill();
    // The wait also collects the dead child. Until then its process id still exists, and the lock
    // could look as if its holder were alive.
    QVERIFY(Demo.waitForFinished(120000));
    // Makes sure that there is a leftover to take over; without it the import below would prove
    // nothing.
    QVERIFY(QFileInfo::exists(LockFile()));
    const RRun Imported = Run(QStringLiteral(ECRXCH_PROGRAM), Import);
    QVERIFY2(Imported.Status == 0, qPrintable(Imported.Err));
    QCOMPARE(StateValue(60), 9.0);
    // The import ended normally, so it must have removed the lock it took over.
    QVERIFY(!QFileInfo::exists(LockFile()));
}

void TestStateLock::oneLockWhateverTheFileIsCalled_data()
{
    // Names relative to their program's working folder: the test's folder, or "work" in it.
    QTest::addColumn<QString>("held");  // the name the dialog holds the file by
    // Given as typed, because the refusal is expected to repeat this name and not the resolved
    // path.
    QTest::addColumn<QString>("other"); // the name ecr-xch is given, in "work"
    QTest::addColumn<QString>("file");  // the file other names, relative to the test's folder
    QTest::addColumn<bool>("refused");

    const QString Root = FDir.path();
    QTest::newRow("direct, a link to it") << u"device.json"_s << u"../link.json"_s << u"device.json"_s << true;
    QTest::newRow("a link, the file itself") << u"link.json"_s << Root + u"/device.json"_s << u"device.json"_s << true;
    QTest::newRow("absolute, relative") << Root + u"/device.json"_s << u"../device.json"_s << u"device.json"_s << true;
    // Two steps to resolve: linklink.json leads to link.json, and that to device.json. Stopping
    // after the first would give another lock name.
    QTest::newRow("a link's link, relative") << u"linklink.json"_s << u"./../device.json"_s << u"device.json"_s << true;
    // "folder" links to ".", the test's folder itself, so folder/device.json and device.json are
    // one file although no link stands in the last part of the name.
    QTest::newRow("through a linked folder, direct") << u"folder/device.json"_s << u"../device.json"_s << u"device.json"_s << true;
    QTest::newRow("direct, through a linked folder") << u"device.json"_s << u"../folder/link.json"_s << u"device.json"_s << true;
    // A file not there yet, which the holder saves through the link.
    QTest::newRow("new: a link, the file itself") << u"pending.json"_s << u"../new.json"_s << u"new.json"_s << true;
    QTest::newRow("new: direct, a link to it") << u"new.json"_s << u"../pending.json"_s << u"new.json"_s << true;
    QTest::newRow("new: in a linked folder, direct") << u"folder/new.json"_s << u"../new.json"_s << u"new.json"_s << true;
    // Both sides need resolving: pending.json leads to new.json, and folder/new.json is that same
    // new.json, which does not exist yet.
    QTest::newRow("new: a link, through a linked folder") << u"pending.json"_s << u"../folder/new.json"_s << u"new.json"_s << true;
    // Another file is another lock, however alike the names.
    QTest::newRow("the same name in another folder") << u"device.json"_s << u"../other/device.json"_s << u"other/device.json"_s << false;
    // Both links hold the text "device.json", but each is resolved from its own folder, so they
    // lead to two different files.
    QTest::newRow("a link to another file") << u"link.json"_s << u"../other/link.json"_s << u"other/device.json"_s << false;
    QTest::newRow("new: a link, a new file of the same name elsewhere")
        << u"pending.json"_s << u"../other/new.json"_s << u"other/new.json"_s << false;
}

void TestStateLock::oneLockWhateverTheFileIsCalled()
{
    QFETCH(QString, held);
    QFETCH(QString, other);
    QFETCH(QString, file);
    QFETCH(bool, refused);

    const QDir Root(FDir.path());
    QVERIFY(Root.mkpath(QStringLiteral("work")));
    QVERIFY(Root.mkpath(QStringLiteral("other")));
    // A second state file with the same contents, so 9 in it later can only come from the import.
    QVERIFY(QFile::copy(StateFile(), Root.filePath(QStringLiteral("other/device.json"))));
    // Relative links, as a user makes them.
    for (const auto &[Link, Target] : {std::pair{"link.json", "device.json"}, std::pair{"linklink.json", "link.json"},
                                       std::pair{"folder", "."}, std::pair{"pending.json", "new.json"},
                                       std::pair{"other/link.json", "device.json"}}) {
        // The target comes first and is stored as written, relative to the link's folder. It need
        // not exist: pending.json points at a new.json that nobody has saved yet.
        QVERIFY(QFile::link(QString::fromLatin1(Target), Root.filePath(QString::fromLatin1(Link))));
    }
    // Read before the dialog starts, so the comparison after a refusal covers both programs.
    const QByteArray Before = FileBytes(Root.filePath(file));

    QProcess Demo;
    Prepare(Demo);
    Demo.start(QStringLiteral(WIZARD_DEMO_PROGRAM), {QStringLiteral("--state"), held});
    QVERIFY(Demo.waitForStarted());
    const auto EndDemo = qScopeGuard([&Demo] {
        Demo.kill();
        Demo.waitForFinished();
    });
    // Searches by process id because the held name may be a link, and the lock need not lie beside
    // that name.
    QTRY_VERIFY_WITH_TIMEOUT(LockHeldBy(Demo.processId()), 120000);

    const RRun Result = Run(QStringLiteral(ECRXCH_PROGRAM),
                            {QStringLiteral("--device"), QStringLiteral("state:") + other, QStringLiteral("import"),
                             QStringLiteral("../settings.xch")},
                            QStringLiteral("work"));
    // A refusal must leave the file as it was; otherwise the import must succeed while the dialog
    // still holds its own file.
    if (refused) {
        QCOMPARE(Result.Status, 2);
        QCOMPARE(Result.Err, QStringLiteral("ecr-xch: the device state file %1 is in use by wizard-demo (pid %2); try "
                                            "again when it has ended\n")
                                 .arg(other)
                                 .arg(Demo.processId()));
        QCOMPARE(FileBytes(Root.filePath(file)), Before);
    } else {
        QVERIFY2(Result.Status == 0, qPrintable(Result.Err));
        // Read through the plain path, so the 9 must have landed in the file that the given name
        // leads to.
        QCOMPARE(StateValue(60, Root.filePath(file)), 9.0);
    }
    // Had the dialog ended early, the result above would say nothing about a lock in use.
    QCOMPARE(Demo.state(), QProcess::Running);
}

// The test needs an application object for its name and process id but no display, so the guiless
// main is enough.
QTEST_GUILESS_MAIN(TestStateLock)
#include "tst_statelock.moc"
