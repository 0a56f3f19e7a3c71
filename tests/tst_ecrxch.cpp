// ecr-xch as a service engineer runs it: a process on an emulated device kept in a state file,
// with data folders of its own.
#include "DeviceDifferences.h"
#include "FpEmulator.h"
#include "TestSupport.h"
#include "exchange/Cp1251.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/IniFile.h"
#include "exchange/SettingGroups.h"
#include "exchangeui/FileChooser.h"
#include "exchangeui/Wizard_Export.h"
#include "exchangeui/Wizard_SelectSettings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <grp.h>
#include <unistd.h>

namespace {

// init puts this time into the device, and exportMatchesDialog looks for it as Date=25.12.2026 and
// Time=09:15:00. With the device's clock fixed, two exports of one state can be compared byte for
// byte.
const QDateTime FixedClock(QDate(2026, 12, 25), QTime(9, 15, 0));

// What one run of the program left behind. Finish fills it when the process ended by itself and in
// time; otherwise Status stays -1, which is none of the exit codes the tests expect (0, 1 and 2),
// so a crash or a hang fails the first check of the status.
struct RRun
{
    int Status = -1;
    QString Out;
    QString Err;
    // Out is decoded from UTF-8, and decoding replaces bytes that are not valid. Comparisons byte
    // for byte, of an export to the standard output or of the JSON form, use this member.
    QByteArray OutBytes; // stdout as it was written
};

// An exchange file in the export's form: Windows-1251, CR LF.
QByteArray ExchangeText(const QString &Text)
{
    // Callers write plain line feeds, and CR LF is made of them here; a text that had CR LF
    // already would get a second CR. ToCp1251 turns a character without a form into "?", so a test
    // that needs one, such as ä, builds its file by hand as UTF-8 bytes.
    QString Lines = Text;
    Lines.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return ToCp1251(Lines);
}

// Why a state file cannot be written.
enum class TUnwritable { FolderIsAFile, LinkIntoMissingFolder, ReadOnlyFile, ReadOnlyFolder };

// A file named by bytes that Qt's file classes would take as text.
QByteArray RawFileBytes(const QByteArray &Name)
{
    std::ifstream File(Name.constData(), std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
    // Reading through buffer iterators does not touch the stream's own state, so File is false
    // here when it could not be opened, and the result is then null.
    return File ? QByteArray::fromStdString(Bytes) : QByteArray();
}

void StoreRawFile(const QByteArray &Name, const QByteArray &Bytes)
{
    std::ofstream File(Name.constData(), std::ios::binary | std::ios::trunc);
    File.write(Bytes.constData(), Bytes.size());
    // The data may still be in the stream's buffer after write, and a failure to store it shows at
    // the flush. QVERIFY2 returns from this function alone, so the calling test goes on, marked as
    // failed.
    QVERIFY2(File.flush(), Name.constData());
}

// The signals that stop ecr-xch, blocked in a new process before it runs ecr-xch: one sent then
// waits until the program has set its handling and lets them through, and so stops the work at
// its very first step.
void BlockStopSignals()
{
    // A signal mask is kept across exec, and a blocked signal stays pending. Without this, a
    // signal that arrives before the program has installed its handler would end it by the default
    // action, and stopSignals would see a crash and not status 2. The function runs in the child
    // between fork and exec, where few calls are permitted; the signal mask calls are among them.
    sigset_t Set;
    sigemptyset(&Set);
    for (const int Number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&Set, Number);
    ::sigprocmask(SIG_BLOCK, &Set, nullptr);
}

// Fills a FIFO to the brim through a writer of its own; the reader must be open.
bool FillFifo(const QString &Fifo)
{
    // Opening a FIFO for writing with O_NONBLOCK fails when no reader has it open, which is why
    // the reading end must come first. The same flag makes the write that finds no room fail,
    // where it would otherwise wait for good.
    const int Writer = ::open(QFile::encodeName(Fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (Writer < 0)
        return false;
    // Whole pages first, then single bytes into what is left of the last one.
    for (const qsizetype Chunk : {qsizetype(4096), qsizetype(1)}) {
        // On Linux a non-blocking pipe write of up to 4096 bytes goes in whole or not at all.
        // After the first pass up to 4095 bytes may still be free, enough for a short line of the
        // program to slip through, and the pass with single bytes uses them up.
        const QByteArray Filler(Chunk, '.');
        while (::write(Writer, Filler.constData(), size_t(Filler.size())) > 0) {
        }
    }
    // Taken before close, which may change errno. EAGAIN says that the FIFO is full; another error
    // gives false. The filler stays in the FIFO after this writer is gone, since the reader still
    // holds it open.
    const bool Full = errno == EAGAIN;
    ::close(Writer);
    return Full;
}

// Everything a process writes into the FIFO that Reader (non-blocking) reads, until it ends.
QByteArray DrainUntilFinished(int Reader, QProcess &Process)
{
    // Reading and waiting take turns. A child that is blocked on the full FIFO goes on when there
    // is room again, so waiting for its end before reading would never finish. The result begins
    // with whatever was in the FIFO before, FillFifo's dots included.
    QByteArray Bytes;
    const auto ReadAll = [&Bytes, Reader] {
        char Buffer[65536];
        ssize_t Got = 0;
        // An empty FIFO gives -1 while a writer has it open and 0 when none has; either ends this
        // round without waiting.
        while ((Got = ::read(Reader, Buffer, sizeof Buffer)) > 0)
            Bytes.append(Buffer, Got);
    };
    const QDeadlineTimer Deadline(120000);
    while (Process.state() != QProcess::NotRunning && !Deadline.hasExpired()) {
        ReadAll();
        Process.waitForFinished(10);
    }
    // What the process wrote between the last reading and its end is still in the FIFO and is
    // fetched here.
    ReadAll();
    return Bytes;
}

// Whether the process holds a file open in Folder (or one that was there and is deleted).
bool HoldsFileIn(qint64 Pid, const QString &Folder)
{
    const QDir Descriptors(QStringLiteral("/proc/%1/fd").arg(Pid));
    // QDir::System is needed: the links in this folder lead to pipes, sockets and deleted files as
    // well, and Qt leaves out links to what does not exist unless system entries are asked for.
    for (const QString &Entry : Descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char Target[4096];
        // readlink writes no closing zero, hence the length. For a deleted file Linux gives the
        // old path with a remark after it, so the comparison by its beginning finds a file that
        // was unlinked while open.
        const ssize_t Length = ::readlink(QFile::encodeName(Descriptors.filePath(Entry)).constData(), Target, sizeof Target);
        // The slash at the end keeps a neighbour out whose name merely begins the same, such as
        // tmp2 beside tmp.
        if (Length > 0 && QFile::decodeName(QByteArray(Target, Length)).startsWith(Folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

// Under root, the test's folder handed to an unprivileged user and the child run as that user,
// whom permissions bind; the folder is root's again when this goes. Otherwise nothing changes.
class TAsNobody
{
public:
    // FFolder stays empty unless the tests run as root, and then the constructor, the destructor
    // and ChildSetUp do nothing. A caller can ask for the same by passing an empty path, as
    // importIntoUnwritableState does for the rows that hold for root too.
    explicit TAsNobody(const QString &Folder) : FFolder(::geteuid() == 0 ? Folder : QString())
    {
        if (!FFolder.isEmpty())
            Own(FFolder, Nobody);
    }
    // The folder goes back at the end of the scope, so the object must be a named variable that
    // outlives the child's run. A temporary would give the folder back before the program starts.
    ~TAsNobody()
    {
        if (!FFolder.isEmpty())
            Own(FFolder, 0);
    }
    // A copy would hand the folder back a second time, and the first of the two would do so while
    // the other still needs it with the user.
    TAsNobody(const TAsNobody &) = delete;
    TAsNobody &operator=(const TAsNobody &) = delete;

    // An empty function makes Run start the program without a child process modifier. The function
    // that is returned otherwise captures nothing, so it does not depend on this object.
    std::function<void()> ChildSetUp() const
    {
        if (FFolder.isEmpty())
            return {};
        // The order is needed: supplementary groups first, then the group, then the user, since
        // after setuid the process may no longer change the other two. The last term tries to
        // become root again and must fail. If a step goes wrong the child ends with 99, a status
        // no test expects.
        return [] {
            // A child that kept its rights would prove nothing.
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0 || ::setuid(0) == 0)
                ::_exit(99);
        };
    }

private:
    // Serves as user id and as group id alike, both in lchown and in the child.
    static constexpr uid_t Nobody = 65534;

    static void Own(const QString &Path, uid_t Owner)
    {
        // lchown changes a link itself and not what it points to, and links are not followed
        // further down either, so nothing outside the folder changes hands. Hidden and system
        // entries are included, or the child could meet files it has no right to.
        const QByteArray Name = QFile::encodeName(Path);
        if (::lchown(Name.constData(), Owner, Owner) != 0)
            qWarning("cannot hand %s over: %s", Name.constData(), std::strerror(errno));
        if (QFileInfo(Path).isDir() && !QFileInfo(Path).isSymLink()) {
            for (const QString &Entry : QDir(Path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                Own(QDir(Path).filePath(Entry), Owner);
        }
    }

    QString FFolder;
};

} // namespace

// A test starts from the state file that init stores, puts exchange files into FDir, runs the
// program as a child process and then judges the exit status, both output streams, the files left
// behind and the device loaded back from its state. Status 0 means done or no difference, 1 a diff
// that found changes, 2 an error.
class TestEcrXch : public QObject
{
    Q_OBJECT

private:
    // The child speaks the language of Locale (LC_ALL); English unless a test asks for another.
    void Prepare(QProcess &Process, const QString &Locale = QStringLiteral("C.UTF-8")) const;
    static RRun Finish(QProcess &Process);
    // ChildSetUp runs in the new process before it runs the program.
    RRun Run(const QStringList &Arguments, const std::function<void()> &ChildSetUp = {}) const;
    // Arguments as bytes, which a shell makes of their octal escapes: QProcess would take them
    // as text.
    // The columns and rows of the commands that read FILE: show, diff, a dry run and an import.
    void AddReadingCommands() const;
    RRun RunBytes(const QList<QByteArray> &Arguments, const QString &Locale = QStringLiteral("C.UTF-8")) const;
    // Input is the child's standard input.
    RRun RunWith(const QString &Locale, const QStringList &Arguments, const QByteArray &Input = QByteArray()) const;
    // Joined as bytes, because a name such as caf followed by the byte E9 would not come through a
    // QString unchanged.
    QByteArray InDir(const QByteArray &Name) const { return QFile::encodeName(FDir.path()) + '/' + Name; }
    QString StateFile() const { return FDir.filePath(QStringLiteral("device.json")); }
    QString DeviceSpec() const { return QStringLiteral("state:") + StateFile(); }
    // Lies under the XDG_DATA_HOME that Prepare gives the child, so that the backups are found
    // here and the tester's own data folder stays out of it. The folder does not exist until the
    // program makes it, and several tests check just that.
    QString BackupFolder() const { return FDir.filePath(QStringLiteral("data/Orvan/DRIVERS/backups")); }
    std::unique_ptr<FpEmulator> LoadDevice() const;
    void SaveDevice(const FpEmulator &Device) const;

    // Made once for the whole test object, so its path is the same throughout; init empties the
    // folder and makes it anew under that path.
    QTemporaryDir FDir;

private Q_SLOTS:
    void init();
    void exportMatchesDialog_data();
    void exportMatchesDialog();
    void importBackupAndUndo();
    void failedImportTellsWhereItStopped();
    void importsAtOnceKeepABackupEach();
    void diff_data();
    void diff();
    void diffAfterImportShowsNoChange();
    void severalFilesAreOne();
    void onlyDifferingWritesWhatDiffers();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();
    void closedStandardStreams_data();
    void closedStandardStreams();
    void standardInputStoppedOrKilled_data();
    void standardInputStoppedOrKilled();
    void sizeLimitAtTheEdge_data();
    void sizeLimitAtTheEdge();
    void passwordsNeverShown_data();
    void passwordsNeverShown();
    void errorsAreOneLine_data();
    void errorsAreOneLine();
    void repeatedSettingShownAsWritten_data();
    void repeatedSettingShownAsWritten();
    void jsonAsQtWritesIt_data();
    void jsonAsQtWritesIt();
    void secondImportRefusedWhileFirstHoldsState();
    void stopSignals_data();
    void stopSignals();
    void exportPastFileSizeLimit();
    void namesThatAreNotUtf8();
    void exportOntoWhatIsNoFile_data();
    void exportOntoWhatIsNoFile();
    void importIntoUnwritableState_data();
    void importIntoUnwritableState();
    void unreadableFileRefused();
    void messagesFollowLocale_data();
    void messagesFollowLocale();
    void standardStreams();
};

// Gives the child the tester's environment with the language and the folders replaced. Tests that
// need one more variable take the environment from the process afterwards and add to it, as
// standardInputStoppedOrKilled does with TMPDIR.
void TestEcrXch::Prepare(QProcess &Process, const QString &Locale) const
{
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("LC_ALL"), Locale);
    // LANGUAGE can outrank LC_ALL in the choice of a message language. Left in place, it could
    // turn the expected English texts into the tester's own language.
    Environment.remove(QStringLiteral("LANGUAGE"));
    Environment.insert(QStringLiteral("HOME"), FDir.path());
    Environment.insert(QStringLiteral("XDG_DATA_HOME"), FDir.filePath(QStringLiteral("data")));
    Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FDir.filePath(QStringLiteral("config")));
    Process.setProcessEnvironment(Environment);
    // Relative names in the arguments, such as file.xch or state:file.xch, are therefore looked up
    // in FDir, and the messages repeat them as they were given, without the path of the temporary
    // folder.
    Process.setWorkingDirectory(FDir.path());
}

RRun TestEcrXch::Finish(QProcess &Process)
{
    RRun Result;
    // A program that could not be started, one that runs longer than two minutes and one that dies
    // of a signal come out alike here: Status -1 and empty texts.
    if (!Process.waitForFinished(120000) || Process.exitStatus() != QProcess::NormalExit)
        return Result;
    Result.Status = Process.exitCode();
    Result.OutBytes = Process.readAllStandardOutput();
    Result.Out = QString::fromUtf8(Result.OutBytes);
    Result.Err = QString::fromUtf8(Process.readAllStandardError());
    return Result;
}

RRun TestEcrXch::Run(const QStringList &Arguments, const std::function<void()> &ChildSetUp) const
{
    QProcess Process;
    Prepare(Process);
    if (ChildSetUp)
        Process.setChildProcessModifier(ChildSetUp);
    Process.start(QStringLiteral(ECRXCH_PROGRAM), Arguments);
    return Finish(Process);
}

RRun TestEcrXch::RunBytes(const QList<QByteArray> &Arguments, const QString &Locale) const
{
    // With sh -c the argument after the script becomes $0, here the path of the program. exec
    // replaces the shell by the program, so the exit status is the program's own.
    QString Script = QStringLiteral("exec \"$0\"");
    for (const QByteArray &Argument : Arguments) {
        QString Escaped;
        // Each byte becomes a backslash and three octal digits: E9 gives \351. The cast to uchar
        // comes first because char may be signed, and a byte above 7F would otherwise turn into a
        // huge number.
        for (const char C : Argument)
            Escaped += QStringLiteral("\\%1").arg(uint(uchar(C)), 3, 8, QLatin1Char('0'));
        // The script holds plain ASCII, which QProcess passes on unchanged, and the shell's printf
        // makes the bytes again. The quotes keep blanks within one argument. A command
        // substitution drops line feeds at its end, so an argument that ends in one cannot be
        // passed this way.
        Script += QStringLiteral(" \"$(printf '%1')\"").arg(Escaped);
    }
    QProcess Process;
    Prepare(Process, Locale);
    Process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), Script, QStringLiteral(ECRXCH_PROGRAM)});
    return Finish(Process);
}

RRun TestEcrXch::RunWith(const QString &Locale, const QStringList &Arguments, const QByteArray &Input) const
{
    QProcess Process;
    Prepare(Process, Locale);
    Process.start(QStringLiteral(ECRXCH_PROGRAM), Arguments);
    // The input is written and the channel closed, so the child sees the end of its input; with no
    // Input it finds an empty one at once. Run leaves the channel open, and a command that is to
    // read "-" to its end must therefore be started here.
    Process.write(Input);
    Process.closeWriteChannel();
    return Finish(Process);
}

std::unique_ptr<FpEmulator> TestEcrXch::LoadDevice() const
{
    auto Device = std::make_unique<FpEmulator>();
    QString Error;
    // QVERIFY2 cannot be used in a function that returns a value, so a failed load is told as a
    // warning and the emulator is returned all the same; the comparisons of the caller have to
    // show the failure.
    if (!Device->loadState(StateFile(), &Error))
        qWarning("%s", qPrintable(Error));
    return Device;
}

void TestEcrXch::SaveDevice(const FpEmulator &Device) const
{
    QString Error;
    QVERIFY2(Device.saveState(StateFile(), &Error), qPrintable(Error));
}

// Qt Test calls this before every test function and every row of one. The _data functions run
// earlier than the init of their rows: they may build names from the folder's path, but cannot
// count on files in it.
void TestEcrXch::init()
{
    QVERIFY(FDir.isValid());
    // This removes the folder itself together with its contents, so it has to be made again.
    QDir(FDir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(FDir.path()));
    FpEmulator Device;
    Device.setDeviceTime(FixedClock);
    // Value 60 at 7 and the address in caption 70 are the starting point that later expectations
    // quote, such as "7 → 9" in a dry run or "device 7, file 8" in a diff.
    Device.setDeviceValue(60, 7);
    Device.setDeviceCaption(70, QStringLiteral("г. Тверь, ул. Новая, д. 1"));
    SaveDevice(Device);
}

void TestEcrXch::exportMatchesDialog_data()
{
    // groups and unchecked describe one selection from two sides: what the command line names is
    // what the operator leaves checked in the dialog. With the three groups there are, naming one
    // means unchecking the other two.
    QTest::addColumn<QStringList>("groups");    // --groups, none for everything
    QTest::addColumn<QStringList>("unchecked"); // what the operator unchecks in the tree

    QTest::newRow("everything") << QStringList() << QStringList();
    QTest::newRow("one group by name")
        << QStringList{QStringLiteral("--groups"), QStringLiteral("Оплата")}
        << QStringList{QStringLiteral("Основные"), QStringLiteral("Клише/реклама")};
    // Numbers count from 1 in the order Основные, Оплата, Клише/реклама, so 1,3 leaves out Оплата.
    QTest::newRow("two groups by number")
        << QStringList{QStringLiteral("--groups"), QStringLiteral("1,3")} << QStringList{QStringLiteral("Оплата")};
    QTest::newRow("every group named is everything")
        << QStringList{QStringLiteral("--groups"), QStringLiteral("Основные,Оплата,Клише/реклама")} << QStringList();
}

void TestEcrXch::exportMatchesDialog()
{
    QFETCH(QStringList, groups);
    QFETCH(QStringList, unchecked);

    // The dialog's "Экспорт" on the same state: the tree answered, then the file chooser.
    const QString DialogFile = FDir.filePath(QStringLiteral("dialog.xch"));
    const std::unique_ptr<FpEmulator> Device = LoadDevice();
    // Set up before ExportSettings is called, since that call shows the tree as a modal dialog and
    // does not return until it has been answered.
    WhenModalNamed(QStringLiteral("frmWizard_SelectSettings"), [unchecked](QWidget *W) {
        auto *Form = qobject_cast<TfrmWizard_SelectSettings *>(W);
        QVERIFY(Form);
        for (const QString &Title : unchecked) {
            const QList<QTreeWidgetItem *> Found = Form->TVSettings->findItems(Title, Qt::MatchExactly | Qt::MatchRecursive);
            // The search goes through all levels of the tree, so this makes sure that the title
            // names the group and not a setting of the same name as well.
            QCOMPARE(Found.size(), 1);
            TfrmWizard_SelectSettings::ToggleNodeState(Found.first());
        }
        // The node was toggled from outside the form, so the button's state is brought up to date
        // by hand. A click on a disabled button does nothing, and the dialog would stay open.
        Form->UpdateOKButton();
        Form->btnOK->click();
    });
    // The chooser is one for the whole process. It is put back right after the export and before
    // the first check that could leave the function, or a failure would leave this one in place
    // for the tests that follow.
    const TFileChooser Previous = SetFileChooser([DialogFile](QWidget *, TFileDialogKind) { return DialogFile; });
    const bool Exported = ExportSettings(DriverOf(*Device), FR106SettingNodes());
    SetFileChooser(Previous);
    QVERIFY(Exported);

    const QString ToolFile = FDir.filePath(QStringLiteral("tool.xch"));
    const RRun Tool = Run(QStringList{QStringLiteral("--device"), DeviceSpec()} << QStringLiteral("export") << groups << ToolFile);
    QVERIFY2(Tool.Status == 0, qPrintable(Tool.Err));
    QVERIFY(Tool.Err.isEmpty()); // no bar when stderr is no terminal

    const QByteArray Expected = FileBytes(DialogFile);
    QVERIFY(Expected.contains("Date=25.12.2026\r\nTime=09:15:00\r\n"));
    QCOMPARE(FileBytes(ToolFile), Expected);
    // Only the whole selection takes the pictures.
    QCOMPARE(Expected.contains("[Pictures]"), unchecked.isEmpty());
}

// Takes one file through a dry run, an import, the undoing of it from its backup, and a second
// import into a device without pictures. Before and Empty are devices loaded from the state file
// at the time, and Differences holds them against the state that the program wrote later.
void TestEcrXch::importBackupAndUndo()
{
    const std::unique_ptr<FpEmulator> Before = LoadDevice();
    const QString File = FDir.filePath(QStringLiteral("settings.xch"));
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n2=1\n15=1\n"
                                                "[Captions]\n70=\"ул. Лесная, 9\"\n66=\"НАЛИЧНЫЕ\"\n"
                                                "[Pictures]\n1=00FF\n2=\n")));
    // The raw bytes and not a loaded device: a dry run may not even rewrite the state file with
    // the same contents in another form.
    const QByteArray State = FileBytes(StateFile());

    const RRun Dry = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--dry-run"), File});
    QVERIFY2(Dry.Status == 0, qPrintable(Dry.Err));
    QCOMPARE(FileBytes(StateFile()), State);
    QVERIFY(!QFileInfo::exists(BackupFolder()));
    QVERIFY2(Dry.Out.contains(QStringLiteral("[Values] 60: 7 → 9\n")), qPrintable(Dry.Out));
    QVERIFY(Dry.Out.contains(QStringLiteral("[Captions] 66: \"НАЛИЧНЫМИ\" → \"НАЛИЧНЫЕ\"\n")));
    QVERIFY(Dry.Out.contains(QStringLiteral("[Pictures]: 2 pictures (3 records) → 1 picture (1 record)\n")));
    // Five changes are values 60 and 2, captions 70 and 66 and the pictures, which count as one.
    // Value 15 is the entry passed over, as the device does not support it.
    QVERIFY(Dry.Out.contains(QStringLiteral("5 entries would change, 0 are the same, 1 would be passed over")));

    const RRun Import = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), File});
    QVERIFY2(Import.Status == 0, qPrintable(Import.Err));
    // The name ends in a stamp of eight digits, T, six digits and Z. The multi-line option lets ^
    // and $ match at the line ends inside the output, where the backup's line is followed by
    // others.
    const QRegularExpressionMatch Backup =
        QRegularExpression(QStringLiteral("^Backup: (.*/0106004217-\\d{8}T\\d{6}Z\\.xch)$"), QRegularExpression::MultilineOption)
            .match(Import.Out);
    QVERIFY2(Backup.hasMatch(), qPrintable(Import.Out));
    const QString BackupFile = Backup.captured(1);
    QCOMPARE(QFileInfo(BackupFile).absolutePath(), QFileInfo(BackupFolder()).absoluteFilePath());
    // Six here against five in the dry run: the import counts both lines of [Pictures], the record
    // and the empty one that closes the picture, where the dry run counts the pictures as one
    // change.
    QVERIFY(Import.Out.contains(QStringLiteral(": 6 entries written, 1 passed over.")));
    // A value is listed as V with its number, a caption as C with its number, the picture memory
    // in one word. Value 15 must be absent, since it was passed over.
    QCOMPARE(Differences(*Before, *LoadDevice()), (QStringList{QStringLiteral("V2"), QStringLiteral("V60"),
                                                             QStringLiteral("C66"), QStringLiteral("C70"),
                                                             QStringLiteral("pictures")}));

    // The backup holds exactly what the import changed, and importing it undoes the import.
    const RRun Shown = Run({QStringLiteral("show"), BackupFile});
    QVERIFY(Shown.Out.contains(QStringLiteral("[Values]\n2 = 2  (Оплата)\n60 = 7\n[Captions]\n66 = \"НАЛИЧНЫМИ\"  (Оплата)\n"
                                              "70 = \"г. Тверь, ул. Новая, д. 1\"  (Клише/реклама)\n[Pictures]\n")));
    // Without --no-backup the undoing would add a backup of its own, and the listing of the folder
    // below would no longer hold just the first.
    const RRun Undo = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--no-backup"), BackupFile});
    QVERIFY2(Undo.Status == 0, qPrintable(Undo.Err));
    QVERIFY(!Undo.Out.contains(QStringLiteral("Backup:")));
    QCOMPARE(Differences(*Before, *LoadDevice()), QStringList());
    QCOMPARE(QDir(BackupFolder()).entryList(QDir::Files), QStringList{QFileInfo(BackupFile).fileName()});

    // An empty picture memory is given back empty.
    const std::unique_ptr<FpEmulator> Empty = LoadDevice();
    // The file brings a picture into a device that has none. The backup must therefore record that
    // there were none, or the undoing would leave the file's picture in place.
    Empty->setPictures({});
    SaveDevice(*Empty);
    const RRun Second = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--json"), File});
    QCOMPARE(Second.Status, 0);
    const QJsonObject Report = QJsonDocument::fromJson(Second.Out.toUtf8()).object();
    QCOMPARE(Report.value(QStringLiteral("written")).toInt(), 6);
    QCOMPARE(LoadDevice()->pictures().size(), 1);
    QCOMPARE(Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--no-backup"),
                  Report.value(QStringLiteral("backup")).toString()})
                 .Status,
             0);
    QCOMPARE(Differences(*Empty, *LoadDevice()), QStringList());
}

// Registers of one serial number set up at the same moment by programs of one user: each import
// keeps its own backup, none replaced by another's.
void TestEcrXch::importsAtOnceKeepABackupEach()
{
    const QString File = FDir.filePath(QStringLiteral("settings.xch"));
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n")));
    constexpr int Imports = 8;
    std::vector<std::unique_ptr<QProcess>> Processes;
    // Each process gets a state file of its own, since one state file admits one import at a time.
    // The copies share the device's serial number, which is part of the backup's name, so the
    // eight programs compete for the same name in one folder.
    for (int I = 0; I < Imports; ++I) {
        const QString State = FDir.filePath(QStringLiteral("device-%1.json").arg(I));
        QVERIFY(QFile::copy(StateFile(), State));
        Processes.push_back(std::make_unique<QProcess>());
        Prepare(*Processes.back());
        Processes.back()->start(QStringLiteral(ECRXCH_PROGRAM), {QStringLiteral("--device"), QStringLiteral("state:") + State,
                                                                 QStringLiteral("import"), QStringLiteral("--json"), File});
    }
    // A set, so two programs that reported the same backup would leave it with fewer than eight
    // entries. The count of files in the folder then shows that the names reported are the files
    // there are, and the loop at the end that none was overwritten with other contents: each still
    // holds the 7 from before.
    QSet<QString> Backups;
    for (const std::unique_ptr<QProcess> &Process : Processes) {
        const RRun Result = Finish(*Process);
        QVERIFY2(Result.Status == 0, qPrintable(Result.Err));
        Backups.insert(QJsonDocument::fromJson(Result.OutBytes).object().value(QStringLiteral("backup")).toString());
    }
    QCOMPARE(Backups.size(), Imports);
    QCOMPARE(QDir(BackupFolder()).entryList(QDir::Files).size(), Imports);
    for (const QString &Backup : std::as_const(Backups))
        QVERIFY2(Run({QStringLiteral("show"), Backup}).Out.contains(QStringLiteral("60 = 7")), qPrintable(Backup));
}

void TestEcrXch::failedImportTellsWhereItStopped()
{
    // The device takes no picture record with a control character in it.
    const QString File = FDir.filePath(QStringLiteral("broken.xch"));
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n[Pictures]\n1=00\t11\n")));
    // The value stands ahead of the damaged picture record, so the import has already written
    // something when it fails.
    const RRun Import = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), File});
    QCOMPARE(Import.Status, 2);
    // The message carries the place, the count and the backup's path and must still fit on one
    // line.
    QCOMPARE(Import.Err.count(QLatin1Char('\n')), 1);
    QVERIFY2(Import.Err.contains(QStringLiteral("section [Pictures], key \"1\"")), qPrintable(Import.Err));
    QVERIFY(Import.Err.contains(QStringLiteral(" Entries written before it: 1.")));
    const QStringList Backups = QDir(BackupFolder()).entryList(QDir::Files);
    QCOMPARE(Backups.size(), 1);
    // Nothing is rolled back: the operator is told where the backup is, and the value already
    // written remains.
    QVERIFY(Import.Err.contains(QStringLiteral("The backup is %1").arg(QDir(BackupFolder()).filePath(Backups.first()))));
    // What was written stays in the device, and in its state file.
    QCOMPARE(LoadDevice()->value(60), 9.0);
}

void TestEcrXch::diff_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("state"); // of the file's first entry, in the JSON form
    QTest::addColumn<QString>("line");  // of the text form

    // Both settings equal the device's, a value and a text; the line checked is that of the value.
    QTest::newRow("same") << QStringLiteral("[Values]\n60=7\n[Captions]\n66=\"НАЛИЧНЫМИ\"\n") << 0 << QStringLiteral("same")
                          << QStringLiteral("[Values] 60: same: 7");
    QTest::newRow("a value differs") << QStringLiteral("[Values]\n60=8\n") << 1 << QStringLiteral("differs")
                                     << QStringLiteral("[Values] 60: differs: device 7, file 8");
    // In the file a control character is written as DEL followed by the character's code plus 32:
    // DEL and ")" (41) stand for a tab (9). The diff prints the tab in its escaped form, so that
    // the message stays on one line.
    QTest::newRow("a text differs") << QStringLiteral("[Captions]\n66=\"КАРТА\x7F)\"\n") << 1 << QStringLiteral("differs")
                                    << QStringLiteral("[Captions] 66: differs: device \"НАЛИЧНЫМИ\", file \"КАРТА\\t\"");
    QTest::newRow("pictures differ") << QStringLiteral("[Pictures]\n1=00FF\n2=\n") << 1 << QStringLiteral("differs")
                                     << QStringLiteral("[Pictures]: differs: device 2 pictures (3 records), file 1 picture (1 record)");
    // What the device will not take is told, and is no change: an import leaves it as it is.
    QTest::newRow("not supported") << QStringLiteral("[Values]\n15=1\n") << 0 << QStringLiteral("not-supported")
                                   << QStringLiteral("[Values] 15: not supported by the device");
    QTest::newRow("not in range") << QStringLiteral("[Captions]\n400=\"X\"\n") << 0 << QStringLiteral("out-of-range")
                                  << QStringLiteral("[Captions] 400: not in the device's range");
    QTest::newRow("a read-only value") << QStringLiteral("[Values]\n1=5\n") << 0 << QStringLiteral("read-only")
                                       << QStringLiteral("[Values] 1: read-only on the device: device 1, file 5");
    QTest::newRow("a read-only caption") << QStringLiteral("[Captions]\n30=\"ФР-01\"\n") << 0 << QStringLiteral("read-only")
                                         << QStringLiteral("[Captions] 30: read-only on the device: device \"ПИЛОТ ФР-106Ф\", file \"ФР-01\"");
    // The value does differ from the device's, yet the status is 0: the device would not take 999,
    // so an import could not remove the difference.
    QTest::newRow("a value out of the setting's bounds") << QStringLiteral("[Values]\n60=999\n") << 0 << QStringLiteral("refused")
                                                         << QStringLiteral("[Values] 60: refused by the device: device 7, file 999");
    // The text of 19 letters is longer than the device takes. Just the beginning of the line is
    // compared, up to where the reason follows.
    QTest::newRow("a text too long for the device") << QStringLiteral("[Captions]\n66=\"%1\"\n").arg(QString(19, u'Я')) << 0
                                                    << QStringLiteral("refused") << QStringLiteral("[Captions] 66: refused by the device: ");
    // The state column is about the first entry, the read-only value 1, while the line is about
    // the second. One entry that an import would change is enough for status 1.
    QTest::newRow("a difference beside one not taken") << QStringLiteral("[Values]\n1=5\n60=8\n") << 1 << QStringLiteral("read-only")
                                                       << QStringLiteral("[Values] 60: differs: device 7, file 8");
    // The state is left empty since the test returns before it is compared: a damaged file is an
    // error, with status 2, and not a difference.
    QTest::newRow("a damaged value") << QStringLiteral("[Values]\n60=7\n61=семь\n") << 2 << QString()
                                     << QStringLiteral("key \"61\": The value is not a number: \"семь\".");
}

void TestEcrXch::diff()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, state);
    QFETCH(QString, line);

    const QString File = FDir.filePath(QStringLiteral("diff.xch"));
    StoreFile(File, ExchangeText(file));
    const RRun Text = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("diff"), File});
    QCOMPARE(Text.Status, status);
    // An error is told on stderr and a result on stdout, so the status decides where the line is
    // sought.
    QVERIFY2((status == 2 ? Text.Err : Text.Out).contains(line), qPrintable(Text.Out + Text.Err));

    const RRun Json = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("diff"), QStringLiteral("--json"), File});
    QCOMPARE(Json.Status, status);
    const QJsonObject Report = QJsonDocument::fromJson(Json.Out.toUtf8()).object();
    // With --json the error is a member of the document, and there are no entries to look at.
    if (status == 2) {
        QVERIFY(Report.value(QStringLiteral("error")).toString().contains(line));
        return;
    }
    // The flag in the document has to say the same as the exit status: true with 1, false with 0.
    QCOMPARE(Report.value(QStringLiteral("changed")).toBool(), status == 1);
    QCOMPARE(Report.value(QStringLiteral("entries")).toArray().first().toObject().value(QStringLiteral("state")).toString(),
             state);
}

// A configuration tool imports a file and checks it with diff on every run: what the device will
// not take is told apart and is no change, so that the run after an import sees none.
void TestEcrXch::diffAfterImportShowsNoChange()
{
    const QString File = FDir.filePath(QStringLiteral("fleet.xch"));
    // Two changes, and one entry of every kind the device will not take.
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n1=5\n61=999\n15=1\n400=1\n"
                                                "[Captions]\n66=\"КАРТОЙ\"\n30=\"ФР-01\"\n121=\"Kj5r\"\n")));
    const QStringList Json{QStringLiteral("--device"), DeviceSpec(), QStringLiteral("diff"), QStringLiteral("--json"), File};
    const RRun Before = Run(Json);
    QCOMPARE(Before.Status, 1);
    const QJsonObject BeforeReport = QJsonDocument::fromJson(Before.OutBytes).object();
    QCOMPARE(BeforeReport.value(QStringLiteral("changed")).toBool(), true);
    // Two of the file's eight entries differ and can be written, value 60 and caption 66.
    QCOMPARE(BeforeReport.value(QStringLiteral("counts")).toObject().value(QStringLiteral("differs")).toInt(), 2);

    const RRun Import = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--no-backup"), File});
    QVERIFY2(Import.Status == 0, qPrintable(Import.Err));
    // The six passed over are the values 1, 61, 15 and 400 and the captions 30 and 121.
    QVERIFY2(Import.Out.contains(QStringLiteral(": 2 entries written, 6 passed over.")), qPrintable(Import.Out));

    const RRun Text = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("diff"), File});
    QCOMPARE(Text.Status, 0);
    QVERIFY2(Text.Out.endsWith(QStringLiteral("2 same, 0 differ; not taken by the device: 2 read-only, 1 refused, 1 not "
                                              "supported, 1 not in range, 1 password\n")),
             qPrintable(Text.Out));
    const RRun After = Run(Json);
    QCOMPARE(After.Status, 0);
    const QJsonObject Report = QJsonDocument::fromJson(After.OutBytes).object();
    // The default of true makes a missing member fail: without it, an absent "changed" would read
    // as false and pass.
    QCOMPARE(Report.value(QStringLiteral("changed")).toBool(true), false);
    QCOMPARE(Report.value(QStringLiteral("writesChecked")).toBool(), true);
    // The keys scripts read stay; the new ones come beside them.
    QCOMPARE(Report.value(QStringLiteral("counts")).toObject(),
             (QJsonObject{{QStringLiteral("same"), 2}, {QStringLiteral("differs"), 0}, {QStringLiteral("notSupported"), 1},
                          {QStringLiteral("outOfRange"), 1}, {QStringLiteral("password"), 1}, {QStringLiteral("readOnly"), 2},
                          {QStringLiteral("refused"), 1}, {QStringLiteral("notTaken"), 6}}));
    // The states come in the order of the file: values 60, 1, 61, 15 and 400, then captions 66, 30
    // and 121. The six that are not "same" add up to the notTaken count above: two read-only and
    // one each of the other four kinds.
    QStringList States;
    for (const QJsonValue &Entry : Report.value(QStringLiteral("entries")).toArray())
        States << Entry.toObject().value(QStringLiteral("state")).toString();
    QCOMPARE(States, (QStringList{QStringLiteral("same"), QStringLiteral("read-only"), QStringLiteral("refused"),
                                  QStringLiteral("not-supported"), QStringLiteral("out-of-range"), QStringLiteral("same"),
                                  QStringLiteral("read-only"), QStringLiteral("password")}));
}

// A base file and files laid over it, as a fleet is set up: a later file's entry of a setting
// wins, in the place of the earlier one, whatever each file's code; the pictures are the last
// file's that has any.
void TestEcrXch::severalFilesAreOne()
{
    const QString Base = FDir.filePath(QStringLiteral("base.xch"));
    const QString Shop = FDir.filePath(QStringLiteral("shop.xch"));
    const QString Logo = FDir.filePath(QStringLiteral("logo.xch"));
    StoreFile(Base, ExchangeText(QStringLiteral("[Values]\n60=9\n2=1\n[Captions]\n70=\"ул. Лесная, 9\"\n66=\"НАЛИЧНЫЕ\"\n"
                                                "[Pictures]\n1=00FF\n2=\n")));
    // UTF-8 with a byte order mark, where the other two files are Windows-1251. The key is written
    // 060 and must still be recognised as the setting 60 of the first file, or the device would be
    // given both values.
    StoreFile(Shop, QByteArray("\xEF\xBB\xBF[Values]\r\n060=8\r\n[Captions]\r\n70=\"") + QStringLiteral("ул. Садовая, 1 — №2").toUtf8()
                        + QByteArray("\"\r\n121=\"secret\"\r\n"));
    // Records 1 and 2 make the first picture, which the empty entry 3 closes; record 4 is the
    // second, closed by 5. That makes two pictures of three records, and they replace the first
    // file's one picture as a whole instead of being added to it.
    StoreFile(Logo, ExchangeText(QStringLiteral("[Pictures]\n1=AA\n2=BB\n3=\n4=CC\n5=\n")));
    const QStringList Files{Base, Shop, Logo};

    const RRun Json = Run(QStringList{QStringLiteral("--device"), DeviceSpec(), QStringLiteral("diff"), QStringLiteral("--json")} + Files);
    QCOMPARE(Json.Status, 1);
    const QJsonObject Report = QJsonDocument::fromJson(Json.OutBytes).object();
    QStringList Seen;
    for (const QJsonValue &Value : Report.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject Entry = Value.toObject();
        // QJsonDocument takes an array or an object at the top, so the member is wrapped in an
        // array to print it whatever its type is. The square brackets in the expected texts come
        // from there.
        Seen << QStringLiteral("%1 %2 %3 %4").arg(Entry.value(QStringLiteral("section")).toString(),
                                                 Entry.value(QStringLiteral("key")).toString(),
                                                 Entry.value(QStringLiteral("state")).toString(),
                                                 QString::fromUtf8(QJsonDocument(QJsonArray{Entry.value(QStringLiteral("file"))}).toJson(QJsonDocument::Compact)));
    }
    // Value 60 keeps the first place it has in the base file but carries the 8 of the second;
    // value 2 and caption 66 come from the base alone. Caption 121, which the base lacks, follows
    // after its captions, with the password replaced by asterisks.
    QCOMPARE(Seen, (QStringList{QStringLiteral("Values 60 differs [8]"), QStringLiteral("Values 2 differs [1]"),
                                QStringLiteral("Captions 70 differs [\"ул. Садовая, 1 — №2\"]"),
                                QStringLiteral("Captions 66 differs [\"НАЛИЧНЫЕ\"]"), QStringLiteral("Captions 121 password [\"***\"]"),
                                QStringLiteral("Pictures  differs [{\"pictures\":2,\"records\":3}]")}));
    QCOMPARE(Report.value(QStringLiteral("files")).toArray().size(), 3);

    // The standard input among them, and the import writes what diff compared.
    const RRun Import = RunWith(QStringLiteral("C.UTF-8"),
                                {QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--no-backup"), Base,
                                 QStringLiteral("-"), Logo},
                                FileBytes(Shop));
    QVERIFY2(Import.Status == 0, qPrintable(Import.Err));
    const std::unique_ptr<FpEmulator> After = LoadDevice();
    QCOMPARE(After->value(60), 8.0);
    QCOMPARE(After->value(2), 1.0);
    QCOMPARE(After->caption(70), QStringLiteral("ул. Садовая, 1 — №2"));
    QCOMPARE(After->caption(66), QStringLiteral("НАЛИЧНЫЕ"));
    // The file's password is passed over on import, so the caption still equals that of a newly
    // made emulator.
    QCOMPARE(After->caption(121), FpEmulator().caption(121));
    QCOMPARE(After->pictures(), (QList<QStringList>{{QStringLiteral("AA"), QStringLiteral("BB")}, {QStringLiteral("CC")}}));
    // After the import the same three files show no change, although the password in them was not
    // taken.
    QCOMPARE(Run(QStringList{QStringLiteral("--device"), DeviceSpec(), QStringLiteral("diff")} + Files).Status, 0);

    // DEL in a caption (escaped as 127, 159) comes through; beside a text with a character
    // Windows-1251 lacks, no one file could carry both, and that is told before anything is written.
    const QString Del = FDir.filePath(QStringLiteral("del.xch"));
    // The literal is split after 9F because the B would otherwise be read as one more hexadecimal
    // digit. The two bytes before it follow the rule for control characters: 159 is 127 plus 32.
    StoreFile(Del, QByteArray("[Captions]\r\n71=\"A\x7F\x9F" "B\"\r\n"));
    QCOMPARE(Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--no-backup"), Del, Shop}).Status, 0);
    QCOMPARE(LoadDevice()->caption(71), QStringLiteral("A\x7F" "B"));
    const QString Foreign = FDir.filePath(QStringLiteral("foreign.xch"));
    // The bytes C3 A4 are ä in UTF-8. Alone with the second file the DEL caption was accepted;
    // this text is what makes the combination impossible, since DEL needs the file's escaped form
    // in Windows-1251 and ä has no form there.
    StoreFile(Foreign, QByteArray("\xEF\xBB\xBF[Captions]\r\n72=\"\xC3\xA4\"\r\n"));
    const QByteArray State = FileBytes(StateFile());
    const RRun Refused = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), Del, Foreign, Shop});
    QCOMPARE(Refused.Status, 2);
    QVERIFY2(Refused.Err.contains(QStringLiteral("caption 71 holds the character DEL")), qPrintable(Refused.Err));
    QCOMPARE(FileBytes(StateFile()), State);
}

// An import that writes only what the device does not hold yet, as a configuration tool's run:
// the comparison, the backup and the writes under one claim, the backup of just those entries,
// and nothing at all, not even a backup, once the device holds the file.
void TestEcrXch::onlyDifferingWritesWhatDiffers()
{
    const QString File = FDir.filePath(QStringLiteral("fleet.xch"));
    // Values 60 and caption 66 differ from the device, value 2 and caption 70 equal it, and value
    // 1 is read-only. The equal ones must appear in neither list of the report, and the read-only
    // one is listed as skipped.
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n2=2\n1=5\n[Captions]\n70=\"г. Тверь, ул. Новая, д. 1\"\n"
                                                "66=\"КАРТОЙ\"\n")));
    const QStringList Arguments{QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--only-differing"),
                                QStringLiteral("--json"), File};
    const std::unique_ptr<FpEmulator> Before = LoadDevice();
    const RRun First = Run(Arguments);
    QVERIFY2(First.Status == 0, qPrintable(First.Err));
    const QJsonObject Report = QJsonDocument::fromJson(First.OutBytes).object();
    // Puts an entry into one line of section, key and state, so that two lists can be compared in
    // one step and a failure prints readable text.
    const auto Keys = [](const QJsonArray &Entries) {
        QStringList Result;
        for (const QJsonValue &Entry : Entries)
            Result << Entry.toObject().value(QStringLiteral("section")).toString() + QLatin1Char(' ')
                          + Entry.toObject().value(QStringLiteral("key")).toString() + QLatin1Char(' ')
                          + Entry.toObject().value(QStringLiteral("state")).toString();
        return Result;
    };
    QCOMPARE(Keys(Report.value(QStringLiteral("changes")).toArray()),
             (QStringList{QStringLiteral("Values 60 differs"), QStringLiteral("Captions 66 differs")}));
    QCOMPARE(Keys(Report.value(QStringLiteral("skipped")).toArray()), QStringList{QStringLiteral("Values 1 read-only")});
    QCOMPARE(Report.value(QStringLiteral("written")).toInt(), 2);
    QCOMPARE(Report.value(QStringLiteral("passedOver")).toInt(), 1);
    QCOMPARE(Differences(*Before, *LoadDevice()), (QStringList{QStringLiteral("V60"), QStringLiteral("C66")}));
    const QString Backup = Report.value(QStringLiteral("backup")).toString();
    const RRun Shown = Run({QStringLiteral("show"), Backup});
    // Matched as one run of text from [Values] to caption 66, so a value in the backup that the
    // import did not change, such as 2, would break the match.
    QVERIFY2(Shown.Out.contains(QStringLiteral("[Values]\n60 = 7\n[Captions]\n66 = \"НАЛИЧНЫМИ\"  (Оплата)\n")), qPrintable(Shown.Out));

    const QByteArray State = FileBytes(StateFile());
    const RRun Second = Run(Arguments);
    QVERIFY2(Second.Status == 0, qPrintable(Second.Err));
    const QJsonObject Again = QJsonDocument::fromJson(Second.OutBytes).object();
    QCOMPARE(Again.value(QStringLiteral("changes")).toArray(), QJsonArray());
    // QJsonValue() is JSON null, while a member that is missing would read as undefined and not be
    // equal to it. The key must therefore be there and say that no backup was made.
    QCOMPARE(Again.value(QStringLiteral("backup")), QJsonValue());
    QCOMPARE(Again.value(QStringLiteral("written")).toInt(), 0);
    // The second run must leave the state file as it is, byte for byte, and not store the same
    // device again.
    QCOMPARE(FileBytes(StateFile()), State);
    QCOMPARE(QDir(BackupFolder()).entryList(QDir::Files).size(), 1);

    // Undone from its backup.
    QCOMPARE(Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--no-backup"), Backup}).Status, 0);
    QCOMPARE(Differences(*Before, *LoadDevice()), QStringList());
}

void TestEcrXch::outputThatCannotBeWritten_data()
{
    QTest::addColumn<QStringList>("arguments"); // then the file, which changes the device
    QTest::addColumn<bool>("writes");           // the device changed all the same

    // Commands that work on a device get it in front; show, the version, the help and the usage
    // error run without one.
    const QStringList Device{QStringLiteral("--device"), DeviceSpec()};
    const QString Json = QStringLiteral("--json");
    QTest::newRow("show") << QStringList{QStringLiteral("show")} << false;
    QTest::newRow("show --json") << QStringList{QStringLiteral("show"), Json} << false;
    QTest::newRow("diff") << Device + QStringList{QStringLiteral("diff")} << false;
    QTest::newRow("diff --json") << Device + QStringList{QStringLiteral("diff"), Json} << false;
    QTest::newRow("dry run") << Device + QStringList{QStringLiteral("import"), QStringLiteral("--dry-run")} << false;
    // Where the backup is cannot be told: the import stops before it writes.
    QTest::newRow("import") << Device + QStringList{QStringLiteral("import")} << false;
    // The report comes at the end, when the import is done.
    QTest::newRow("import --json") << Device + QStringList{QStringLiteral("import"), Json} << true;
    // The export writes its file elsewhere and just its summary goes to the standard output, but a
    // summary that is lost counts as a failure as well.
    QTest::newRow("export") << Device + QStringList{QStringLiteral("export"), FDir.filePath(QStringLiteral("out.xch"))} << false;
    QTest::newRow("export -") << Device + QStringList{QStringLiteral("export"), QStringLiteral("-")} << false;
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << false;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << false;
    QTest::newRow("a usage error, --json") << QStringList{QStringLiteral("fetch"), Json} << false;
}

// Every command fails when its standard output cannot be written, once, with the reason.
void TestEcrXch::outputThatCannotBeWritten()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, writes);

    const QString File = FDir.filePath(QStringLiteral("settings.xch"));
    // Value 60 is 9 in the file and 7 in the device, which is how the last check tells whether an
    // import wrote.
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n")));
    // A file to read, where the command takes one.
    if (arguments.contains(QStringLiteral("show")) || arguments.contains(QStringLiteral("diff"))
        || arguments.contains(QStringLiteral("import")))
        arguments << File;
    QProcess Process;
    Prepare(Process);
    // On Linux, writing to /dev/full fails with ENOSPC, as on a full disk, while opening it
    // succeeds. The failure thus shows at the first flush of the output or at the end, not at the
    // start.
    Process.setStandardOutputFile(QStringLiteral("/dev/full"));
    Process.start(QStringLiteral(ECRXCH_PROGRAM), arguments);
    const RRun Result = Finish(Process);
    QCOMPARE(Result.Status, 2);
    // qt_error_string gives the system's wording for the code, so the expected text does not
    // depend on how the C library phrases it.
    const QString Told = QStringLiteral("ecr-xch: cannot write to the standard output: %1\n").arg(qt_error_string(ENOSPC));
    // Here two things go wrong: the command is unknown, and the document that should say so cannot
    // be printed. Each gets a line, and the one about the output comes last.
    if (arguments.contains(QStringLiteral("fetch")))
        QVERIFY2(Result.Err.endsWith(Told) && Result.Err.count(QLatin1Char('\n')) == 2, qPrintable(Result.Err));
    else
        QCOMPARE(Result.Err, Told);
    // An import without --json has to tell the backup's place first and so stops at 7. With --json
    // its only output is the report after the writes, and the device already holds 9.
    QCOMPARE(LoadDevice()->value(60), writes ? 9.0 : 7.0);
}

void TestEcrXch::closedStandardStreams_data()
{
    // The stream is given by its descriptor number, which the test closes in the child.
    QTest::addColumn<int>("stream");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("show -, no input") << STDIN_FILENO << QStringList{QStringLiteral("show"), QStringLiteral("-")}
                                      << QStringLiteral("ecr-xch: the standard input is closed\n");
    QTest::newRow("import -, no input") << STDIN_FILENO
                                        << QStringList{QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("-")}
                                        << QStringLiteral("ecr-xch: the standard input is closed\n");
    QTest::newRow("show, no output") << STDOUT_FILENO << QStringList{QStringLiteral("show"), QStringLiteral("settings.xch")}
                                     << QStringLiteral("ecr-xch: the standard output is closed\n");
    QTest::newRow("export -, no output") << STDOUT_FILENO
                                         << QStringList{QStringLiteral("--device"), DeviceSpec(), QStringLiteral("export"), QStringLiteral("-")}
                                         << QStringLiteral("ecr-xch: the standard output is closed\n");
}

// A program started without a standard stream says so, and no file it opens takes its place.
void TestEcrXch::closedStandardStreams()
{
    QFETCH(int, stream);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    StoreFile(FDir.filePath(QStringLiteral("settings.xch")), ExchangeText(QStringLiteral("[Values]\n60=9\n")));
    const QByteArray State = FileBytes(StateFile());
    // Closed after the fork and before the program runs. A new descriptor takes the lowest free
    // number, so without a check the first file the program opens would become its standard input
    // or output: it would read that file as the settings, or print into it.
    const RRun Result = Run(arguments, [stream] { ::close(stream); });
    QCOMPARE(Result.Status, 2);
    QCOMPARE(Result.Err, error);
    // With the import among the rows, this shows that it ended before the device was changed.
    QCOMPARE(FileBytes(StateFile()), State);
}

void TestEcrXch::standardInputStoppedOrKilled_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("signal");

    // show has no device to protect and import has. With --no-backup the import has no other file
    // to leave behind than the copy of its input.
    const QStringList Show{QStringLiteral("show"), QStringLiteral("-")};
    const QStringList Import{QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--no-backup"),
                             QStringLiteral("-")};
    QTest::newRow("show -, SIGTERM") << Show << SIGTERM;
    QTest::newRow("import -, SIGTERM") << Import << SIGTERM;
    QTest::newRow("show -, SIGKILL") << Show << SIGKILL;
    QTest::newRow("import -, SIGKILL") << Import << SIGKILL;
}

// A signal while the input is still coming: a stop ends the reading at once and nothing is
// written; neither a stop nor a kill leaves the input's copy behind.
void TestEcrXch::standardInputStoppedOrKilled()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, signal);

    // The program keeps a copy of its standard input in the temporary folder. TMPDIR gives the
    // child one of its own, so that what is left in it afterwards is its doing.
    const QString Temporary = FDir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(Temporary));
    const std::unique_ptr<FpEmulator> Before = LoadDevice();
    QProcess Process;
    Prepare(Process);
    QProcessEnvironment Environment = Process.processEnvironment();
    Environment.insert(QStringLiteral("TMPDIR"), Temporary);
    Process.setProcessEnvironment(Environment);
    Process.start(QStringLiteral(ECRXCH_PROGRAM), arguments);
    QVERIFY(Process.waitForStarted());
    // The settings sent are complete, but the channel stays open: the program cannot know that
    // nothing more comes and is still reading when the signal arrives.
    Process.write(ExchangeText(QStringLiteral("[Values]\n60=9\n")));
    QVERIFY(Process.waitForBytesWritten());
    // It reads: the copy of its input is open.
    QTRY_VERIFY_WITH_TIMEOUT(HoldsFileIn(Process.processId(), Temporary), 30000);
    // Sent once the copy is known to be open; earlier, the signal might meet the program before it
    // had anything to clean up, and the test would prove little.
    QCOMPARE(::kill(pid_t(Process.processId()), signal), 0);
    // If the stop did not end the reading, closing the channel gives the program the end of its
    // input, so that it can finish by itself before the failure is reported.
    if (!Process.waitForFinished(30000)) {
        Process.closeWriteChannel();
        Process.waitForFinished(30000);
        QFAIL("the reading went on after the stop");
    }
    // SIGKILL cannot be handled, and QProcess reports a death by signal as a crash. A stop by
    // SIGTERM must instead look like an ordinary end with status 2 and one line of explanation.
    if (signal == SIGKILL) {
        QCOMPARE(Process.exitStatus(), QProcess::CrashExit);
    } else {
        QCOMPARE(Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Process.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(Process.readAllStandardError()), QStringLiteral("ecr-xch: interrupted by SIGTERM.\n"));
    }
    // After a kill no code of the program runs any more, so for the folder to be empty the copy
    // must already have been without a name while it was in use.
    QCOMPARE(QDir(Temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(Differences(*Before, *LoadDevice()), QStringList());
}

void TestEcrXch::sizeLimitAtTheEdge_data()
{
    // The sizes are taken from TIniFile::MaxFileSize itself, so the edge moves along with the
    // limit; the message checked below, however, names 16 MB and has to be changed with it.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("standardInput");

    QTest::newRow("the limit, a file") << TIniFile::MaxFileSize << false;
    QTest::newRow("a byte more, a file") << TIniFile::MaxFileSize + 1 << false;
    QTest::newRow("the limit, standard input") << TIniFile::MaxFileSize << true;
    QTest::newRow("a byte more, standard input") << TIniFile::MaxFileSize + 1 << true;
}

// A file of the largest size an exchange file may have is imported; one byte more is refused
// before the device is touched, from a file and from the standard input alike.
void TestEcrXch::sizeLimitAtTheEdge()
{
    QFETCH(qint64, size);
    QFETCH(bool, standardInput);

    // One entry to write, then a section that no import reads, filled up to the size.
    const QByteArray Head = ExchangeText(QStringLiteral("[Values]\n60=9\n[Notes]\nText="));
    // Two bytes are kept for the closing CR LF. Without it the file would be refused for another
    // reason, as one that is cut short.
    const QByteArray Bytes = Head + QByteArray(size - Head.size() - 2, 'x') + "\r\n";
    QCOMPARE(qint64(Bytes.size()), size);
    const QString File = FDir.filePath(QStringLiteral("large.xch"));
    if (!standardInput)
        StoreFile(File, Bytes);
    const bool Accepted = size <= TIniFile::MaxFileSize;
    // show reads the file without a device and import goes on to write it, so the limit is tried
    // in both ways of use.
    for (const QStringList &Command : {QStringList{QStringLiteral("show")},
                                       QStringList{QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"),
                                                   QStringLiteral("--no-backup")}}) {
        const QStringList Arguments = Command + QStringList{standardInput ? QStringLiteral("-") : File};
        // When a file is named, the standard input is given empty; the size is then tested through
        // the file alone.
        const RRun Result = RunWith(QStringLiteral("C.UTF-8"), Arguments, standardInput ? Bytes : QByteArray());
        QCOMPARE(Result.Status, Accepted ? 0 : 2);
        if (!Accepted)
            QVERIFY2(Result.Err.contains(QStringLiteral("the file is larger than 16 MB")), qPrintable(Result.Err));
    }
    // The entry stands at the very beginning of the file, so a program that wrote while reading
    // would have set 9 before it met the limit.
    QCOMPARE(LoadDevice()->value(60), Accepted ? 9.0 : 7.0);
}

// To be called first in a _data function: it adds the column along with the rows, and rows added
// after it, like the export in passwordsNeverShown_data, have to fit that one column. The test
// appends the file to the arguments.
void TestEcrXch::AddReadingCommands() const
{
    QTest::addColumn<QStringList>("arguments"); // then the file
    const QStringList Device{QStringLiteral("--device"), DeviceSpec()};
    const QString Json = QStringLiteral("--json");
    const QStringList DryRun{QStringLiteral("import"), QStringLiteral("--dry-run")};
    QTest::newRow("show") << QStringList{QStringLiteral("show")};
    QTest::newRow("show --json") << QStringList{QStringLiteral("show"), Json};
    QTest::newRow("diff") << Device + QStringList{QStringLiteral("diff")};
    QTest::newRow("diff --json") << Device + QStringList{QStringLiteral("diff"), Json};
    QTest::newRow("dry run") << Device + DryRun;
    QTest::newRow("dry run --json") << Device + DryRun + QStringList{Json};
    QTest::newRow("import") << Device + QStringList{QStringLiteral("import")};
    QTest::newRow("import --json") << Device + QStringList{QStringLiteral("import"), Json};
}

void TestEcrXch::passwordsNeverShown_data()
{
    AddReadingCommands();
    // The file that the test appends is the target here, so this row looks at what an export puts
    // into it and into its report.
    QTest::newRow("export --json") << QStringList{QStringLiteral("--device"), DeviceSpec(), QStringLiteral("export"),
                                                  QStringLiteral("--json")};
}

void TestEcrXch::passwordsNeverShown()
{
    QFETCH(QStringList, arguments);

    const std::unique_ptr<FpEmulator> Device = LoadDevice();
    // Four different passwords, two in the device and two in the file, so a leak tells by itself
    // which side it came from.
    Device->setDeviceCaption(121, QStringLiteral("Dq7w"));
    Device->setDeviceCaption(249, QStringLiteral("Vx3k"));
    SaveDevice(*Device);
    const QString File = FDir.filePath(QStringLiteral("secret.xch"));
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n[Captions]\n121=\"Kj5r\"\n249=\"Hm2s\"\n66=\"КАРТОЙ\"\n")));

    const RRun Result = Run(arguments << File);
    // Status 1 is a diff that found changes, which it does here with value 60 and caption 66.
    QVERIFY2(Result.Status == 0 || Result.Status == 1, qPrintable(Result.Err));
    QString Seen = Result.Out + Result.Err;
    // An import stores the device's old settings in its backup, so the backups are searched for
    // the device's passwords too.
    for (const QString &Name : QDir(BackupFolder()).entryList(QDir::Files))
        Seen += QString::fromUtf8(FileBytes(QDir(BackupFolder()).filePath(Name)));
    // The file is read back after the run, since in the export's row it now holds what the program
    // wrote from the device.
    Seen += QString::fromUtf8(FileBytes(File));
    for (const char *Secret : {"Dq7w", "Vx3k"})
        QVERIFY2(!Seen.contains(QLatin1String(Secret)), Secret);
    // The file's own passwords only in the file itself.
    const QString Printed = Result.Out + Result.Err;
    for (const char *Secret : {"Kj5r", "Hm2s"})
        QVERIFY2(!Printed.contains(QLatin1String(Secret)), Secret);
    // The passwords are not dropped without a word: each of the two captions appears with
    // asterisks in place of its text.
    if (arguments.first() == QLatin1String("show"))
        QCOMPARE(Printed.count(QStringLiteral("***")), 2);
}

void TestEcrXch::errorsAreOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A null array means that no file.xch is made, which is not the same as an empty file; the
    // test asks isNull and not isEmpty for that reason.
    QTest::addColumn<QByteArray>("content"); // of FILE; null for none
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("command"); // the JSON document's; null for none

    // Every error in both forms: with --json the document on stdout says it too.
    const auto Row = [](const char *Name, const QStringList &Arguments, const QByteArray &Content,
                        const QString &Message, const QString &Command) {
        // The first row has the arguments as they are, the second has --json at their end. Both
        // expect the same message on stderr.
        QTest::newRow(Name) << Arguments << Content << Message << false << Command;
        QTest::addRow("%s, --json", Name) << Arguments + QStringList{QStringLiteral("--json")} << Content << Message
                                          << true << Command;
    };
    const QString Dev = QStringLiteral("--device");
    const QString Missing = QStringLiteral("nothere.xch");
    const QString Show = QStringLiteral("show");
    const QString Import = QStringLiteral("import");
    const QString Diff = QStringLiteral("diff");
    const QString Export = QStringLiteral("export");
    Row("missing file", {Show, Missing}, QByteArray(), QStringLiteral("the file nothere.xch does not exist."), Show);
    Row("a folder", {Dev, DeviceSpec(), Import, FDir.path()}, QByteArray(), QStringLiteral("is a folder, not a settings file."),
        Import);
    Row("no exchange file", {Dev, DeviceSpec(), Diff, QStringLiteral("file.xch")}, QByteArray("just text\n"),
        QStringLiteral("is not a settings exchange file"), Diff);
    // A good entry stands before the bad key. As the state must not change, the file has to be
    // checked to its end before the first value is written.
    Row("a key that is no number", {Dev, DeviceSpec(), Import, QStringLiteral("file.xch")},
        ExchangeText(QStringLiteral("[Values]\n60=9\nsixty=1\n")),
        QStringLiteral("File file.xch, section [Values], key \"sixty\": The key is not a whole number."), Import);
    Row("unknown device spec", {Dev, QStringLiteral("com1"), Export, QStringLiteral("x.xch")}, QByteArray(),
        QStringLiteral("unknown device spec \"com1\""), Export);
    Row("unknown group", {Dev, DeviceSpec(), Export, QStringLiteral("--groups"), QStringLiteral("Оплата,Касса"), QStringLiteral("x.xch")},
        QByteArray(), QStringLiteral("unknown group \"Касса\""), Export);
    // The message looked for is just the folder's path, so the row leaves the rest of the wording
    // open.
    Row("a folder as export target", {Dev, DeviceSpec(), Export, FDir.path()}, QByteArray(), FDir.path(), Export);
    Row("damaged state file", {Dev, QStringLiteral("state:file.xch"), Export, QStringLiteral("x.xch")},
        QByteArray("{ not json"), QStringLiteral("cannot load the device state from file.xch: not a JSON document"), Export);
    // An import saves the device: here the exchange file itself is named as the state file, which
    // as JSON is damaged.
    Row("damaged state file, import", {Dev, QStringLiteral("state:file.xch"), Import, QStringLiteral("file.xch")},
        ExchangeText(QStringLiteral("[Values]\n60=9\n")),
        QStringLiteral("cannot load the device state from file.xch: not a JSON document"), Import);
    Row("a folder as state file", {Dev, QStringLiteral("state:") + FDir.path(), Import, QStringLiteral("file.xch")},
        ExchangeText(QStringLiteral("[Values]\n60=9\n")),
        QStringLiteral("it is a folder, not a state file; move it away or name another state file"), Import);
    // The last line has no line end. A number there may have lost digits, 61=1 being the beginning
    // of 61=12 for instance, so the whole file is refused.
    Row("a file cut short", {Dev, DeviceSpec(), Import, QStringLiteral("file.xch")},
        ExchangeText(QStringLiteral("[Values]\n60=9\n61=1")),
        QStringLiteral("the file file.xch is cut short: its last line does not end."), Import);
    // The file announces three entries and holds two. Its last line is complete, so the count is
    // what gives the loss away.
    Row("a file short of its count", {Dev, DeviceSpec(), Diff, QStringLiteral("file.xch")},
        ExchangeText(QStringLiteral("[ECR]\nEntries=3\n[Values]\n60=9\n61=1\n")),
        QStringLiteral("the file file.xch is cut short or added to: it holds 2 entries"), Diff);
    // The command line itself.
    Row("unknown command", {QStringLiteral("fetch"), Missing}, QByteArray(), QStringLiteral("unknown command \"fetch\""),
        QStringLiteral("fetch"));
    Row("unknown option", {QStringLiteral("--frobnicate"), Show, Missing}, QByteArray(),
        QStringLiteral("Unknown option 'frobnicate'."), Show);
    Row("no file", {Dev, DeviceSpec(), Diff}, QByteArray(), QStringLiteral("diff takes one FILE or more"), Diff);
    // The file named twice exists and is sound, so the number of names is the error and not their
    // contents.
    Row("two files to show", {Show, QStringLiteral("file.xch"), QStringLiteral("file.xch")}, ExchangeText(QStringLiteral("[Values]\n60=9\n")),
        QStringLiteral("show takes exactly one FILE"), Show);
    Row("the standard input twice", {Dev, DeviceSpec(), Import, QStringLiteral("-"), QStringLiteral("-")}, QByteArray(),
        QStringLiteral("the standard input (-) can be read only once"), Import);
    Row("only differing, not an import", {Dev, DeviceSpec(), Diff, QStringLiteral("--only-differing"), QStringLiteral("file.xch")},
        ExchangeText(QStringLiteral("[Values]\n60=9\n")), QStringLiteral("belong to import"), Diff);
    // Every file is read and checked before the device is touched, the last one too.
    Row("a later file missing", {Dev, DeviceSpec(), Import, QStringLiteral("file.xch"), Missing},
        ExchangeText(QStringLiteral("[Values]\n60=9\n")), QStringLiteral("the file nothere.xch does not exist."), Import);
    // No command was recognised, so the name is null and the document must say null for it as
    // well.
    Row("no command", {}, QByteArray(), QStringLiteral("no command given"), QString());
}

void TestEcrXch::errorsAreOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(bool, json);
    QFETCH(QString, command);

    if (!content.isNull())
        StoreFile(FDir.filePath(QStringLiteral("file.xch")), content);
    const QByteArray State = FileBytes(StateFile());
    const RRun Result = Run(arguments);
    // The status is 2 for each kind of error here, from a wrong option to a damaged state file.
    QCOMPARE(Result.Status, 2);
    QVERIFY2(Result.Err.startsWith(QStringLiteral("ecr-xch: ")) && Result.Err.count(QLatin1Char('\n')) == 1,
             qPrintable(Result.Err));
    QVERIFY2(Result.Err.contains(message), qPrintable(Result.Err));
    if (json) {
        QVERIFY2(Result.Out.endsWith(QLatin1Char('\n')) && Result.Out.count(QLatin1Char('\n')) == 1, qPrintable(Result.Out));
        QJsonParseError Parse;
        const QJsonObject Report = QJsonDocument::fromJson(Result.Out.toUtf8(), &Parse).object();
        QCOMPARE(Parse.error, QJsonParseError::NoError);
        // The document's error is the line of stderr without the program's name in front and the
        // line feed at the end; neither form may say more than the other.
        QCOMPARE(QStringLiteral("ecr-xch: ") + Report.value(QStringLiteral("error")).toString() + QLatin1Char('\n'), Result.Err);
        // A null command must be present as JSON null: a missing member is undefined and would not
        // equal QJsonValue().
        QCOMPARE(Report.value(QStringLiteral("command")), command.isNull() ? QJsonValue() : QJsonValue(command));
    } else {
        QVERIFY(Result.Out.isEmpty());
    }
    // None of these errors may leave a trace: the state file and the file that was read keep their
    // bytes, and not even the folder for backups is made.
    QCOMPARE(FileBytes(StateFile()), State);
    if (!content.isNull())
        QCOMPARE(FileBytes(FDir.filePath(QStringLiteral("file.xch"))), content);
    QVERIFY(!QFileInfo::exists(BackupFolder()));
}

void TestEcrXch::repeatedSettingShownAsWritten_data()
{
    AddReadingCommands();
}

void TestEcrXch::repeatedSettingShownAsWritten()
{
    // What show and diff tell of a setting the file sets twice is what import writes: the first
    // entry. Each of them warns of the entry left out.
    QFETCH(QStringList, arguments);
    const QString File = FDir.filePath(QStringLiteral("twice.xch"));
    // Within one file the first entry of a setting counts, so 9 and "Первый" must win. Between
    // several files it is the later one that does, as severalFilesAreOne shows.
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n60=2\n[Captions]\n70=\"Первый\"\n70=\"Второй\"\n")));
    const bool Json = arguments.contains(QStringLiteral("--json"));
    const RRun Result = Run(arguments << File);
    QVERIFY2(Result.Status == 0 || Result.Status == 1, qPrintable(Result.Err));
    const QStringList Warnings = Result.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One warning for each setting that is repeated, value 60 and caption 70, in the order of the
    // file.
    QCOMPARE(Warnings.size(), 2);
    QVERIFY2(Warnings.at(0).startsWith(QStringLiteral("ecr-xch: warning: ")) && Warnings.at(0).contains(QStringLiteral("key \"60\"")),
             qPrintable(Result.Err));
    QVERIFY2(Warnings.at(1).contains(QStringLiteral("[Captions], key \"70\"")), qPrintable(Result.Err));
    // The text left out must not show up in the result in any command, so nobody takes it for what
    // will be written.
    QVERIFY(!Result.Out.contains(QStringLiteral("Второй")));
    if (Json) {
        const QJsonObject Report = QJsonDocument::fromJson(Result.Out.toUtf8()).object();
        QCOMPARE(Report.value(QStringLiteral("warnings")).toArray().size(), 2);
    } else if (arguments.first() == QLatin1String("show")) {
        QCOMPARE(Result.Out.count(QStringLiteral("60 = ")), 1);
        QVERIFY(Result.Out.contains(QStringLiteral("60 = 9")));
    } else if (arguments.contains(QStringLiteral("diff"))) {
        QVERIFY2(Result.Out.contains(QStringLiteral("differs: device 7, file 9")), qPrintable(Result.Out));
        QVERIFY2(Result.Out.contains(QStringLiteral("0 passwords\n")), qPrintable(Result.Out));
        QCOMPARE(Result.Out.count(QStringLiteral("[Values] 60")), 1);
    }
    const std::unique_ptr<FpEmulator> Device = LoadDevice();
    // A dry run has import among its arguments too, hence the second condition; it leaves the 7 in
    // place.
    const bool Imported = arguments.contains(QStringLiteral("import")) && !arguments.contains(QStringLiteral("--dry-run"));
    QCOMPARE(Device->value(60), Imported ? 9.0 : 7.0);
    if (Imported)
        QCOMPARE(Device->caption(70), QStringLiteral("Первый"));
}

void TestEcrXch::jsonAsQtWritesIt_data()
{
    QTest::addColumn<QStringList>("arguments"); // before the file
    // These members come before the others in the output, in the order given here. The test has to
    // name them, since a parsed document no longer tells how its members were ordered.
    QTest::addColumn<QStringList>("lists");     // the members printed first, as they are made
    QTest::addColumn<bool>("fromInput");        // the file on the standard input, "-"
    const QStringList Device{QStringLiteral("--device"), DeviceSpec()};
    const QString Json = QStringLiteral("--json");
    const QStringList ShowLists{QStringLiteral("values"), QStringLiteral("captions"), QStringLiteral("pictures")};
    QTest::newRow("show") << QStringList{QStringLiteral("show"), Json} << ShowLists << false;
    QTest::newRow("show -") << QStringList{QStringLiteral("show"), Json} << ShowLists << true;
    QTest::newRow("diff") << Device + QStringList{QStringLiteral("diff"), Json} << QStringList{QStringLiteral("entries")} << false;
    QTest::newRow("diff -") << Device + QStringList{QStringLiteral("diff"), Json} << QStringList{QStringLiteral("entries")} << true;
    QTest::newRow("dry run") << Device + QStringList{QStringLiteral("import"), QStringLiteral("--dry-run"), Json}
                             << QStringList{QStringLiteral("changes")} << false;
}

void TestEcrXch::jsonAsQtWritesIt()
{
    // The JSON of a file with texts and numbers of every kind is, member for member, what
    // QJsonDocument writes of the same values (the lists first, as they are printed while they are
    // made, then the other members in the order of their names), byte for byte: scripts that read
    // it see what they always saw.
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lists);
    QFETCH(bool, fromInput);
    // Goes through the same escaping as an exchange file's captions, so that control characters
    // such as the tab can stand in a quoted line.
    const auto Caption = [](int Purpose, const QString &Text) {
        return QByteArray::number(Purpose) + "=\"" + ExchangeFormat::EscapeCaption(Text.toUtf8()) + "\"\r\n";
    };
    // The numbers are chosen where printing them is delicate: powers of ten on both sides of the
    // plain notation, a negative zero, a decimal comma, fifteen digits, and an integer past 2 to
    // the power of 53, which a double cannot hold exactly. The value 60 is set twice so that the
    // list of warnings is not empty.
    QByteArray Bytes = "\xEF\xBB\xBF[ECR]\r\nModelNumber=106\r\nModelDescription=" + QStringLiteral("ФИСКАЛ\u2028ФР").toUtf8()
                       + "\r\n[Values]\r\n0=12.5\r\n2=1E15\r\n3=-0\r\n41=0,5\r\n46=123456789012345678\r\n51=0.0001\r\n"
                         "52=3.14159265358979\r\n55=1E-7\r\n60=9\r\n60=2\r\n207=-12.375\r\n400=1E20\r\n[Captions]\r\n";
    Bytes += Caption(1, QStringLiteral("\"Кассир\"\t\\ é\u0001\u0085"));
    // A character beyond the Basic Multilingual Plane and the two Unicode line separators, which
    // some writers of JSON escape and others do not.
    Bytes += Caption(2, QStringLiteral("😀 \u2028\u2029 /proc/self/fd/3"));
    Bytes += Caption(121, QStringLiteral("secret"));
    Bytes += Caption(500, QStringLiteral("beyond"));
    Bytes += "[Pictures]\r\n1=00FF\r\n2=\r\n";
    const QString File = FDir.filePath(QStringLiteral("kinds.xch"));
    StoreFile(File, Bytes);

    // From the standard input the program cannot go by a name or open the file a second time, yet
    // the same bytes must come out apart from the name.
    const RRun Result = fromInput ? RunWith(QStringLiteral("C.UTF-8"), arguments << QStringLiteral("-"), Bytes)
                                  : Run(arguments << File);
    QVERIFY2(Result.Status == 0 || Result.Status == 1, qPrintable(Result.Err));
    QJsonParseError Parse;
    const QJsonObject Document = QJsonDocument::fromJson(Result.OutBytes, &Parse).object();
    QCOMPARE(Parse.error, QJsonParseError::NoError);
    QVERIFY(Document.contains(QStringLiteral("warnings")));
    // QJsonObject returns its keys sorted, so the printed order is built anew: the lists first,
    // then the rest by name.
    QStringList Order = lists;
    for (const QString &Key : Document.keys()) {
        if (!lists.contains(Key))
            Order << Key;
    }
    QByteArray Expected = "{";
    for (const QString &Key : std::as_const(Order)) {
        QVERIFY2(Document.contains(Key), qPrintable(Key));
        // One member is printed as an object of its own, and cutting off the first and the last
        // character, the braces, leaves "key":value as it should stand in the document.
        const QByteArray Member = QJsonDocument(QJsonObject{{Key, Document.value(Key)}}).toJson(QJsonDocument::Compact);
        // While Expected holds just the opening brace its size is 1 and no comma is due; from the
        // second member on there is one.
        Expected += (Expected.size() > 1 ? "," : "") + Member.sliced(1, Member.size() - 2);
    }
    Expected += "}\n";
    // The expected bytes come from the parsed output, so this compares the form, that is escapes,
    // number format, order and blanks, and not whether the values are right; other tests do that.
    QCOMPARE(Result.OutBytes, Expected);
}

void TestEcrXch::secondImportRefusedWhileFirstHoldsState()
{
    const QString First = FDir.filePath(QStringLiteral("first.xch"));
    StoreFile(First, ExchangeText(QStringLiteral("[Values]\n60=9\n")));
    const QString Second = FDir.filePath(QStringLiteral("second.xch"));
    StoreFile(Second, ExchangeText(QStringLiteral("[Values]\n60=5\n")));

    // The first import's stdout is a full FIFO: its "Backup:" line waits, the state file held,
    // until the test reads.
    const QString Fifo = FDir.filePath(QStringLiteral("first.out"));
    QCOMPARE(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    // The reading end is opened first and without waiting. FillFifo and the child both need a
    // reader to be there before they can open the FIFO for writing.
    const int Reader = ::open(QFile::encodeName(Fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(Reader >= 0);
    const auto CloseReader = qScopeGuard([Reader] { ::close(Reader); });
    QVERIFY(FillFifo(Fifo));
    QProcess FirstImport;
    Prepare(FirstImport);
    FirstImport.setStandardOutputFile(Fifo);
    FirstImport.start(QStringLiteral(ECRXCH_PROGRAM), {QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), First});
    QVERIFY(FirstImport.waitForStarted());
    // Guards run in reverse order, so the child is ended before the reading end is closed. If a
    // check fails half way, the program does not stay behind blocked on its output.
    const auto EndFirst = qScopeGuard([&FirstImport] {
        FirstImport.kill();
        FirstImport.waitForFinished();
    });

    // Only looked at, never taken: the lock file names its holder.
    const QLockFile Lock(StateFile() + QStringLiteral(".lock"));
    qint64 Holder = 0;
    QString Host;
    QString Program;
    // The second import may start once the lock file names the first as its holder. Started
    // earlier, it might get the state file first, and the test would fail by chance.
    QTRY_VERIFY_WITH_TIMEOUT(Lock.getLockInfo(&Holder, &Host, &Program) && Holder == FirstImport.processId(), 120000);

    const RRun Refused = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), Second});
    QCOMPARE(Refused.Status, 2);
    // The message names the process that holds the file, so its number must be the one read from
    // the lock.
    QCOMPARE(Refused.Err, QStringLiteral("ecr-xch: the device state file %1 is in use by ecr-xch (pid %2); try again "
                                         "when it has ended\n")
                              .arg(StateFile())
                              .arg(Holder));
    QVERIFY(Refused.Out.isEmpty());

    // Reading makes room in the FIFO, and the first import, held up until now at its backup line,
    // goes on to write the device and ends.
    const QByteArray FirstOut = DrainUntilFinished(Reader, FirstImport);
    QCOMPARE(FirstImport.exitStatus(), QProcess::NormalExit);
    QCOMPARE(FirstImport.exitCode(), 0);
    // The output begins with the filler, so the line is searched for, and a failure prints the
    // last 400 bytes instead of all the dots.
    QVERIFY2(FirstOut.contains(": 1 entry written, 0 passed over.\n"), FirstOut.right(400).constData());
    // The first import's 9 and not the 5 of the refused one; the single backup says the same, as
    // does the lock file that is gone.
    QCOMPARE(LoadDevice()->value(60), 9.0);
    QCOMPARE(QDir(BackupFolder()).entryList(QDir::Files).size(), 1);
    QVERIFY(!QFileInfo::exists(Lock.fileName()));
}

void TestEcrXch::stopSignals_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QStringList>("arguments"); // after --device
    QTest::addColumn<QString>("error");         // the whole of stderr
    QTest::addColumn<QStringList>("changed");   // in the state file afterwards

    // A relative name, found because the child works in FDir. The export's target is relative too,
    // so a partly written one would turn up in the listing at the end.
    const QString File = QStringLiteral("settings.xch");
    // The stop comes before the device is touched: nothing is written.
    QTest::newRow("SIGTERM, import") << SIGTERM << QStringList{QStringLiteral("import"), QStringLiteral("--no-backup"), File}
                                     << QStringLiteral("ecr-xch: import stopped: interrupted by SIGTERM. Entries written "
                                                       "before it: 0.\n")
                                     << QStringList();
    // With a backup to be made first, the stop is met before the writing begins, so the message
    // has neither "import stopped" nor a count of entries.
    QTest::newRow("SIGINT, the backup of an import")
        << SIGINT << QStringList{QStringLiteral("import"), File} << QStringLiteral("ecr-xch: interrupted by SIGINT.\n")
        << QStringList();
    QTest::newRow("SIGHUP, export") << SIGHUP << QStringList{QStringLiteral("export"), QStringLiteral("out.xch")}
                                    << QStringLiteral("ecr-xch: interrupted by SIGHUP.\n") << QStringList();
    QTest::newRow("SIGTERM, diff") << SIGTERM << QStringList{QStringLiteral("diff"), File}
                                   << QStringLiteral("ecr-xch: interrupted by SIGTERM.\n") << QStringList();
}

void TestEcrXch::stopSignals()
{
    QFETCH(int, signal);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(QStringList, changed);

    StoreFile(FDir.filePath(QStringLiteral("settings.xch")), ExchangeText(QStringLiteral("[Values]\n60=9\n2=1\n")));
    const std::unique_ptr<FpEmulator> Before = LoadDevice();
    QProcess Process;
    Prepare(Process);
    // The signal is blocked in the child from before the program starts, so it cannot be lost or
    // kill it however early it arrives.
    Process.setChildProcessModifier(BlockStopSignals);
    Process.start(QStringLiteral(ECRXCH_PROGRAM), QStringList{QStringLiteral("--device"), DeviceSpec()} + arguments);
    QVERIFY(Process.waitForStarted());
    QCOMPARE(::kill(pid_t(Process.processId()), signal), 0);
    const RRun Result = Finish(Process);

    QCOMPARE(Result.Status, 2);
    QCOMPARE(Result.Err, error);
    QVERIFY(Result.Out.isEmpty());
    // What was written before the stop is kept; nothing else is left behind, the lock neither.
    QCOMPARE(Differences(*Before, *LoadDevice()), changed);
    // Hidden files are listed too. Just the state and the settings may be there: no lock, no
    // half-made out.xch, no temporary file.
    QCOMPARE(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("device.json"), QStringLiteral("settings.xch")}));
    // A folder that does not exist gives an empty list as well, so this holds whether or not the
    // program got as far as making it.
    QCOMPARE(QDir(BackupFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestEcrXch::exportPastFileSizeLimit()
{
    constexpr rlim_t Limit = 1024; // far less than the export's file
    const RRun Result = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("export"), QStringLiteral("big.xch")}, [] {
        // The signal as a new process has it: the program's own handling is what counts.
        struct sigaction Default = {};
        // By default SIGXFSZ ends a process that writes past the limit. To reach the message about
        // EFBIG the program must itself keep the signal from ending it; otherwise Finish would
        // return -1.
        Default.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &Default, nullptr);
        rlimit Size = {};
        ::getrlimit(RLIMIT_FSIZE, &Size);
        // The soft limit is the one that counts and is lowered; the hard one stays as getrlimit
        // gave it. The limit is set in the child alone, so the test's own files are not affected.
        Size.rlim_cur = Limit;
        ::setrlimit(RLIMIT_FSIZE, &Size);
    });
    QCOMPARE(Result.Status, 2);
    QCOMPARE(Result.Err, QStringLiteral("ecr-xch: cannot write the file big.xch: %1\n").arg(qt_error_string(EFBIG)));
    // Neither a shortened big.xch nor a temporary file may stay, since a file cut at 1024 bytes
    // could be taken for a real export.
    QCOMPARE(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("device.json")});
}

void TestEcrXch::namesThatAreNotUtf8()
{
    // Names made where Windows-1251 was in use: é is the byte E9, which is no UTF-8.
    const QByteArray Settings("caf\xe9.xch");
    const QByteArray State("d\xe9vice.json");
    const QByteArray Device = "state:" + State;
    const QByteArray Exported("export\xe9.xch");
    // Qt's own removal of the folder cannot spell them either.
    const auto Remove = qScopeGuard([&] {
        for (const QByteArray &Name : {Settings, State, Exported})
            ::unlink(InDir(Name).constData());
    });
    StoreRawFile(InDir(Settings), ExchangeText(QStringLiteral("[Values]\n60=9\n")));

    // The name is shown with \xE9 for the byte that is no UTF-8, in the text here and in the JSON
    // further down, so that it stays readable and can still be told from é.
    const RRun Shown = RunBytes({"show", Settings});
    QCOMPARE(Shown.Status, 0);
    QVERIFY2(Shown.Out.startsWith(QStringLiteral("# caf\\xE9.xch (Windows-1251)\n[Values]\n60 = 9\n")), qPrintable(Shown.Out));

    // There is no state file of this name yet: the program starts from a new device and makes the
    // file, under exactly these bytes.
    const RRun Imported = RunBytes({"--device", Device, "import", "--json", Settings});
    QVERIFY2(Imported.Status == 0, qPrintable(Imported.Err));
    const QJsonObject Report = QJsonDocument::fromJson(Imported.Out.toUtf8()).object();
    QCOMPARE(Report.value(QStringLiteral("file")).toString(), QStringLiteral("caf\\xE9.xch"));
    QCOMPARE(Report.value(QStringLiteral("device")).toString(), QStringLiteral("state:d\\xE9vice.json"));
    QCOMPARE(Report.value(QStringLiteral("written")).toInt(), 1);
    // LoadDevice takes its path as a QString, so the contents are copied to the usual name first.
    StoreFile(StateFile(), RawFileBytes(InDir(State)));
    QCOMPARE(LoadDevice()->value(60), 9.0);

    const RRun Same = RunBytes({"--device", Device, "diff", Settings});
    QVERIFY2(Same.Status == 0, qPrintable(Same.Out + Same.Err));

    // An export writes the name, and keeps the permissions of a file that is there.
    QCOMPARE(RunBytes({"--device", Device, "export", Exported}).Status, 0);
    // An unusual mode on purpose: others may read and the group may not, which a common umask
    // would not give to a newly made file. Finding it after the second export shows that it was
    // kept.
    QCOMPARE(::chmod(InDir(Exported).constData(), 0604), 0);
    const RRun Again = RunBytes({"--device", Device, "export", Exported});
    QVERIFY2(Again.Status == 0, qPrintable(Again.Err));
    QVERIFY(Again.Out.endsWith(QStringLiteral(" to export\\xE9.xch\n")));
    QVERIFY(RawFileBytes(InDir(Exported)).contains("\r\n60=9\r\n"));
    struct stat Info = {};
    QCOMPARE(::stat(InDir(Exported).constData(), &Info), 0);
    // The mask leaves out the bits for the type of file, which st_mode holds too.
    QCOMPARE(Info.st_mode & 07777, mode_t(0604));
    // A name that begins with a dot would be something left over from the writing.
    for (const QString &Name : QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!Name.startsWith(QLatin1Char('.')), qPrintable(Name));

    const RRun Missing = RunBytes({"show", "miss\xe9.xch"});
    QCOMPARE(Missing.Status, 2);
    QCOMPARE(Missing.Err, QStringLiteral("ecr-xch: the file miss\\xE9.xch does not exist.\n"));
}

void TestEcrXch::exportOntoWhatIsNoFile_data()
{
    QTest::addColumn<bool>("folder"); // else a FIFO
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("error"); // the whole of stderr

    QTest::newRow("a folder, C") << true << QStringLiteral("C.UTF-8")
                                 << QStringLiteral("ecr-xch: cannot write the file export\\xE9: it is a folder\n");
    QTest::newRow("a folder, ru") << true << QStringLiteral("ru_RU.UTF-8")
                                  << QStringLiteral("ecr-xch: Не удалось записать файл export\\xE9: это папка\n");
    QTest::newRow("a FIFO, C") << false << QStringLiteral("C.UTF-8")
                               << QStringLiteral("ecr-xch: cannot write the file export\\xE9: it is not a plain file\n");
    QTest::newRow("a FIFO, ru") << false << QStringLiteral("ru_RU.UTF-8")
                                << QStringLiteral("ecr-xch: Не удалось записать файл export\\xE9: это не обычный файл\n");
}

void TestEcrXch::exportOntoWhatIsNoFile()
{
    // A name that is not UTF-8 is written through a target of its own, which tells what is in the
    // way in the program's language.
    QFETCH(bool, folder);
    QFETCH(QString, locale);
    QFETCH(QString, error);
    const QByteArray Name("export\xe9");
    const QByteArray Path = InDir(Name);
    // Set up before the folder or FIFO is made and run however the test ends. A folder needs rmdir
    // and a FIFO unlink.
    const auto Remove = qScopeGuard([&] { folder ? ::rmdir(Path.constData()) : ::unlink(Path.constData()); });
    // Nobody reads the FIFO. A program that simply opened it for writing would wait for a reader
    // until Finish gives up, so it has to look at what is there before it opens it.
    QCOMPARE(folder ? ::mkdir(Path.constData(), 0700) : ::mkfifo(Path.constData(), 0600), 0);

    const RRun Result = RunBytes({"--device", DeviceSpec().toUtf8(), "export", Name}, locale);
    QCOMPARE(Result.Status, 2);
    // The whole of stderr is compared, so the reason must come in the same language as the
    // sentence around it.
    QCOMPARE(Result.Err, error);
}

void TestEcrXch::importIntoUnwritableState_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("state"); // in the test's folder
    // True for the rows that rest on permissions. The other two fail for root as well, since the
    // path itself leads nowhere.
    QTest::addColumn<bool>("unprivileged"); // root writes it all the same
    QTest::addColumn<QString>("message");

    QTest::newRow("its folder is a file") << int(TUnwritable::FolderIsAFile) << QStringLiteral("plain/device.json") << false
                                          << QStringLiteral("cannot load the device state from plain/device.json: ");
    QTest::newRow("a link into a missing folder")
        << int(TUnwritable::LinkIntoMissingFolder) << QStringLiteral("link.json") << false
        << QStringLiteral("the device state file link.json cannot be written (there is no folder %1); nothing was imported")
               .arg(FDir.filePath(QStringLiteral("missing")));
    QTest::newRow("a read-only file") << int(TUnwritable::ReadOnlyFile) << QStringLiteral("device.json") << true
                                      << QStringLiteral("the device state file device.json cannot be written (the file "
                                                        "is write-protected); nothing was imported");
    QTest::newRow("a read-only folder") << int(TUnwritable::ReadOnlyFolder) << QStringLiteral("locked/device.json") << true
                                        << QStringLiteral("the device state file locked/device.json cannot be written (no "
                                                          "file can be made in the folder %1")
                                               .arg(FDir.filePath(QStringLiteral("locked")));
}

void TestEcrXch::importIntoUnwritableState()
{
    QFETCH(int, kind);
    QFETCH(QString, state);
    QFETCH(bool, unprivileged);
    QFETCH(QString, message);

    const QString Locked = FDir.filePath(QStringLiteral("locked"));
    switch (TUnwritable(kind)) {
    case TUnwritable::FolderIsAFile:
        // With a plain file where the folder should be, plain/device.json can neither be read nor
        // made.
        StoreFile(FDir.filePath(QStringLiteral("plain")), "a file");
        break;
    case TUnwritable::LinkIntoMissingFolder:
        // The link itself exists and its target does not. The message has to name the missing
        // folder at the target, not the folder of the link, which is fine.
        QVERIFY(QFile::link(FDir.filePath(QStringLiteral("missing/device.json")), FDir.filePath(state)));
        break;
    case TUnwritable::ReadOnlyFile:
        QVERIFY(QFile::setPermissions(StateFile(), QFileDevice::ReadOwner));
        break;
    case TUnwritable::ReadOnlyFolder:
        QVERIFY(QDir().mkpath(Locked));
        // The owner may list and enter the folder but make nothing in it, so that a missing state
        // file cannot be created.
        QVERIFY(QFile::setPermissions(Locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        break;
    }
    // Gives the permissions back so that init can empty the folder for the next row. For a path
    // that the row did not make, setPermissions returns false and does no harm.
    const auto Writable = qScopeGuard([this, Locked] {
        QFile::setPermissions(StateFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::setPermissions(Locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    StoreFile(FDir.filePath(QStringLiteral("settings.xch")), ExchangeText(QStringLiteral("[Values]\n60=9\n")));
    const QByteArray Before = FileBytes(StateFile());

    // Permissions do not keep root from writing: run as a user they bind.
    const TAsNobody Nobody(unprivileged ? FDir.path() : QString());
    // Nobody was declared after the guard for the permissions and so goes first at the end: the
    // folder belongs to root again before the permissions are restored.
    const RRun Result = Run({QStringLiteral("--device"), QStringLiteral("state:") + state, QStringLiteral("import"),
                             QStringLiteral("settings.xch")},
                            Nobody.ChildSetUp());
    QCOMPARE(Result.Status, 2);
    QVERIFY2(Result.Err.startsWith(QStringLiteral("ecr-xch: ")) && Result.Err.count(QLatin1Char('\n')) == 1,
             qPrintable(Result.Err));
    QVERIFY2(Result.Err.contains(message), qPrintable(Result.Err));
    QVERIFY(Result.Out.isEmpty());
    // Refused before the backup.
    QVERIFY(!QFileInfo::exists(BackupFolder()));
    // The usual state file is compared in each row, including those that name another one.
    QCOMPARE(FileBytes(StateFile()), Before);
}

void TestEcrXch::unreadableFileRefused()
{
    const QString File = FDir.filePath(QStringLiteral("secret.xch"));
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n")));
    // The owner may write the file but not read it. The file is there, so the program must get
    // past the question whether it exists and fail at opening it.
    QVERIFY(QFile::setPermissions(File, QFileDevice::WriteOwner));
    const TAsNobody Nobody(FDir.path());
    const RRun Result = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), File}, Nobody.ChildSetUp());
    QCOMPARE(Result.Status, 2);
    QVERIFY2(Result.Err.startsWith(QStringLiteral("ecr-xch: ")) && Result.Err.contains(File), qPrintable(Result.Err));
    // The file is refused before anything is done with the device, so there is no backup.
    QVERIFY(!QFileInfo::exists(BackupFolder()));
}

// A usage error, a file error and the dry run's count of changes (each plural form) in English and
// in Russian.
void TestEcrXch::messagesFollowLocale_data()
{
    // The first column goes to LC_ALL. Plain "C" is used for the English rows here, where most
    // other tests run with C.UTF-8.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("arguments"); // FILE: the file below, on the standard input
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("onStderr");
    QTest::addColumn<QString>("says");
    const QString One = QStringLiteral("[Values]\n60=9\n");
    const QString Two = One + QStringLiteral("[Captions]\n66=\"НАЛИЧНЫЕ\"\n");
    // Five changes: values 60 and 2, captions 70 and 66, and the pictures as one. Value 15 is not
    // supported and makes the one entry passed over, which gives the Russian text its singular
    // beside the plural.
    const QString Five = QStringLiteral("[Values]\n60=9\n2=1\n15=1\n[Captions]\n70=\"ул. Лесная, 9\"\n66=\"НАЛИЧНЫЕ\"\n"
                                        "[Pictures]\n1=00FF\n2=\n");
    // The device takes no picture record with a control character in it.
    const QString BadPicture = QStringLiteral("[Pictures]\n1=00\t11\n");
    // One more repeated entry than the import tells in full.
    const QString Repeated = QStringLiteral("[Values]\n") + QStringLiteral("60=9\n").repeated(22);
    // Of the 22 equal lines in Repeated the first sets the value and 21 repeat it. Twenty of these
    // are told one by one, and the last is summed up as "1 more entry".
    const QStringList Dry{QStringLiteral("import"), QStringLiteral("--dry-run"), QStringLiteral("-")};
    const QStringList Import{QStringLiteral("import"), QStringLiteral("-")};
    // English has two forms of the noun and Russian three, which the numbers 1, 2 and 5 call for
    // in turn: запись, записи, записей.
    const struct
    {
        const char *Tag;
        QString Locale;
        QStringList Arguments;
        QString File;
        int Status;
        // Not the same as a status of 2: warnings go to stderr too while the dry run itself
        // succeeds.
        bool OnStderr;
        // Part of the output and not the whole of it, so the backup's line or the cause in the
        // device's own words may stand around it.
        QString Says;
    } Rows[] = {
        {"usage, C", QStringLiteral("C"), {QStringLiteral("fetch"), QStringLiteral("x.xch")}, QString(), 2, true,
         QStringLiteral("ecr-xch: unknown command \"fetch\" (see --help)\n")},
        {"usage, ru", QStringLiteral("ru_RU.UTF-8"), {QStringLiteral("fetch"), QStringLiteral("x.xch")}, QString(), 2, true,
         QStringLiteral("ecr-xch: неизвестная команда «fetch» (см. --help)\n")},
        {"file, C", QStringLiteral("C"), {QStringLiteral("show"), QStringLiteral("missing.xch")}, QString(), 2, true,
         QStringLiteral("ecr-xch: the file missing.xch does not exist.\n")},
        {"file, ru", QStringLiteral("ru_RU.UTF-8"), {QStringLiteral("show"), QStringLiteral("missing.xch")}, QString(), 2, true,
         QStringLiteral("ecr-xch: Файл missing.xch не найден.\n")},
        {"1 change, C", QStringLiteral("C"), Dry, One, 0, false, QStringLiteral(": 1 entry would change, 0 are the same, 0 would be passed over")},
        {"2 changes, C", QStringLiteral("C"), Dry, Two, 0, false, QStringLiteral(": 2 entries would change, 0 are the same")},
        {"5 changes, C", QStringLiteral("C"), Dry, Five, 0, false, QStringLiteral(": 5 entries would change, 0 are the same, 1 would be passed over")},
        {"1 change, ru", QStringLiteral("ru_RU.UTF-8"), Dry, One, 0, false, QStringLiteral(": 1 запись изменится, 0 совпадают")},
        {"2 changes, ru", QStringLiteral("ru_RU.UTF-8"), Dry, Two, 0, false, QStringLiteral(": 2 записи изменятся, 0 совпадают")},
        {"5 changes, ru", QStringLiteral("ru_RU.UTF-8"), Dry, Five, 0, false,
         QStringLiteral(": 5 записей изменятся, 0 совпадают, 1 будет пропущена; ничего не записано.")},
        // The core's messages, in the tool's language.
        {"picture entry, C", QStringLiteral("C"), Import, BadPicture, 2, true,
         QStringLiteral("ecr-xch: import stopped: File -, section [Pictures], key \"1\", value \"00?11\": ")},
        {"picture entry, ru", QStringLiteral("ru_RU.UTF-8"), Import, BadPicture, 2, true,
         QStringLiteral("ecr-xch: загрузка прервана: Файл -, раздел [Pictures], ключ \"1\", значение \"00?11\": ")},
        {"picture memory, C", QStringLiteral("C"), Import, BadPicture, 2, true,
         QStringLiteral(" The picture memory was cleared; pictures loaded: 0. Entries written before it: 0.")},
        {"more repeated, C", QStringLiteral("C"), Dry, Repeated, 0, true,
         QStringLiteral("ecr-xch: warning: file -: 1 more entry of a setting set above already; passed over.\n")},
        {"more repeated, ru", QStringLiteral("ru_RU.UTF-8"), Dry, Repeated, 0, true,
         QStringLiteral("ecr-xch: предупреждение: Файл -: ещё записей настроек, уже заданных выше: 1; все они пропущены.\n")},
    };
    for (const auto &Row : Rows)
        QTest::newRow(Row.Tag) << Row.Locale << Row.Arguments << Row.File << Row.Status << Row.OnStderr << Row.Says;
}

void TestEcrXch::messagesFollowLocale()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(bool, onStderr);
    QFETCH(QString, says);
    // Rows without a file are an unknown command and a missing file for show; neither needs a
    // device.
    if (!file.isEmpty())
        arguments = QStringList{QStringLiteral("--device"), DeviceSpec()} + arguments;
    const RRun Result = RunWith(locale, arguments, file.isEmpty() ? QByteArray() : ExchangeText(file));
    QCOMPARE(Result.Status, status);
    QVERIFY2((onStderr ? Result.Err : Result.Out).contains(says), qPrintable(Result.Out + Result.Err));
}

// "-" is the standard input of the commands that read a file and the standard output of an export,
// whose summary then goes to stderr; what is no exchange file is refused as a file is.
void TestEcrXch::standardStreams()
{
    const QStringList Device{QStringLiteral("--device"), DeviceSpec()};
    // The export into a named file is the yardstick for the one to the standard output.
    const RRun Named = Run(Device + QStringList{QStringLiteral("export"), QStringLiteral("named.xch")});
    QCOMPARE(Named.Status, 0);
    const RRun Sent = RunWith(QStringLiteral("C"), Device + QStringList{QStringLiteral("export"), QStringLiteral("-")});
    QCOMPARE(Sent.Status, 0);
    // A program that took "-" for an ordinary name would have made a file called that in its
    // working folder.
    QVERIFY(!QFileInfo::exists(FDir.filePath(QStringLiteral("-"))));
    // The raw bytes are compared, as the export is Windows-1251 and would be damaged by decoding
    // it as UTF-8. The summary must not be among them, or the redirected file would be no exchange
    // file.
    QCOMPARE(Sent.OutBytes, FileBytes(FDir.filePath(QStringLiteral("named.xch"))));
    QVERIFY2(Sent.Err.startsWith(QStringLiteral("Exported ")) && Sent.Err.contains(QStringLiteral(" to -\n")),
             qPrintable(Sent.Err));
    // Both the exported file and the JSON document would go to the standard output, and one stream
    // cannot carry the two, so the combination is refused.
    const RRun Json = RunWith(QStringLiteral("C"), Device + QStringList{QStringLiteral("export"), QStringLiteral("--json"), QStringLiteral("-")});
    QCOMPARE(Json.Status, 2);

    const QByteArray File = ExchangeText(QStringLiteral("[Values]\n60=9\n"));
    const RRun Shown = RunWith(QStringLiteral("C"), {QStringLiteral("show"), QStringLiteral("--json"), QStringLiteral("-")}, File);
    QCOMPARE(Shown.Status, 0);
    const QJsonObject Document = QJsonDocument::fromJson(Shown.Out.toUtf8()).object();
    // The name is reported as it was given, not as the path of a copy that the program may have
    // made of its input.
    QCOMPARE(Document.value(QStringLiteral("file")).toString(), QStringLiteral("-"));
    QCOMPARE(Document.value(QStringLiteral("values")).toArray().size(), 1);

    const RRun Diff = RunWith(QStringLiteral("C"), Device + QStringList{QStringLiteral("diff"), QStringLiteral("-")}, File);
    // Status 1 because value 60 differs, just as with a file that is named.
    QCOMPARE(Diff.Status, 1);
    QVERIFY2(Diff.Out.contains(QStringLiteral("[Values] 60: differs: device 7, file 9\n")), qPrintable(Diff.Out));

    // An import from the standard input keeps its backup in a file.
    const RRun Imported = RunWith(QStringLiteral("C"), Device + QStringList{QStringLiteral("import"), QStringLiteral("-")}, File);
    QCOMPARE(Imported.Status, 0);
    QCOMPARE(QDir(BackupFolder()).entryList(QDir::Files).size(), 1);
    QCOMPARE(LoadDevice()->value(60), 9.0);

    // Text without a single known section. The message uses "-" where a file's name would stand.
    const RRun Garbage = RunWith(QStringLiteral("C"), {QStringLiteral("show"), QStringLiteral("-")}, QByteArrayLiteral("no file\n"));
    QCOMPARE(Garbage.Status, 2);
    QCOMPARE(Garbage.Err, QStringLiteral("ecr-xch: - is not a settings exchange file: it has none of the sections [ECR], "
                                         "[Values], [Captions] and [Pictures].\n"));
}

// exportMatchesDialog shows a real dialog in this process, which needs an application object for
// widgets; QTEST_MAIN makes one when the test is built with Qt Widgets.
QTEST_MAIN(TestEcrXch)
#include "tst_ecrxch.moc"
