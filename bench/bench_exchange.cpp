// Times export and import against the emulated device without link delay.
//
// The figures (the slots named figure...) print one line each, with the goal it is held
// against. A flow is what the button runs once the operator has chosen (the progress dialog
// shown, the exchange file written or read, the target replaced; no main dialog behind it). Its
// own CPU time is the flow less the bare driver calls of the same walk, taken as pairs: each run
// times the flow and then (or, every other run, first) the same members it called, in the same
// order with the same arguments, resolved beforehand and called straight through the
// meta-object. The figure is the median of the runs' differences, over the entries the file
// holds, so that what remains is the dialog's work alone, finding the members by name included.
//
// The sync to the disk is waiting for the disk, not work: every fsync and fdatasync of the
// process is counted and timed here, and told beside the CPU figure, which leaves out only the
// CPU time spent inside those calls. The pause after the exchange speed is the real one (the
// product's own sleep), timed where it is taken.
#include "BenchFigures.h"
#include "FpEmulator.h"
#include "components/QalProgressForm.h"
#include "driver/DriverResults.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsExport.h"
#include "exchange/SettingsImport.h"
#include "exchangeui/FileChooser.h"
#include "exchangeui/Wizard_Export.h"
#include "exchangeui/Wizard_Import.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace {

qint64 Now(clockid_t Clock)
{
    timespec Time{};
    clock_gettime(Clock, &Time);
    return qint64(Time.tv_sec) * 1000000000 + Time.tv_nsec;
}

// Wall and CPU time of the whole process (every thread) together.
struct TCost
{
    qint64 WallNs = 0;
    qint64 CpuNs = 0;
};

struct TStopwatch
{
    qint64 Wall = Now(CLOCK_MONOTONIC);
    qint64 Cpu = Now(CLOCK_PROCESS_CPUTIME_ID);

    TCost Elapsed() const { return {Now(CLOCK_MONOTONIC) - Wall, Now(CLOCK_PROCESS_CPUTIME_ID) - Cpu}; }
};

TCost CostOf(const std::function<void()> &Work)
{
    const TStopwatch Watch;
    Work();
    return Watch.Elapsed();
}

// What the syncs of the process took since the program started.
struct TSyncTally
{
    int Calls = 0;
    qint64 WallNs = 0;
    qint64 CpuNs = 0;

    TSyncTally Since(const TSyncTally &Before) const
    {
        return {Calls - Before.Calls, WallNs - Before.WallNs, CpuNs - Before.CpuNs};
    }
};

TSyncTally &Syncs()
{
    static TSyncTally Tally;
    return Tally;
}

using TSync = int (*)(int);

// The C library's own call, which the definitions below stand in front of.
TSync RealSync(const char *Name)
{
    return reinterpret_cast<TSync>(dlsym(RTLD_NEXT, Name));
}

int Timed(TSync Real, int Fd)
{
    const TStopwatch Watch;
    const int Result = Real(Fd);
    const TCost Cost = Watch.Elapsed();
    TSyncTally &Tally = Syncs();
    ++Tally.Calls;
    Tally.WallNs += Cost.WallNs;
    Tally.CpuNs += Cost.CpuNs;
    return Result;
}

} // namespace

// Every sync of the program, the safe writer's and any library's, passes through these.
extern "C" int fsync(int Fd)
{
    static const TSync Real = RealSync("fsync");
    return Timed(Real, Fd);
}

extern "C" int fdatasync(int Fd)
{
    static const TSync Real = RealSync("fdatasync");
    return Timed(Real, Fd);
}

namespace {

constexpr double CpuGoal = 10.0;       // µs per entry of the file, for export and import alike
constexpr double PauseShareGoal = 95.0; // % of an import's wall time
constexpr int ExportRuns = 33;
constexpr int ImportRuns = 21;
// A figure's runs are taken in rounds with the other measures between them, so that a slow
// spell of the machine (which stretches both sides of a pair alike) falls on one round only.
constexpr int Rounds = 3;
constexpr int LinkRuns = 3;
constexpr int LinkBaud = 115200;

QVariant DriverOf(FpEmulator &Device)
{
    return QVariant::fromValue(static_cast<QObject *>(&Device));
}

// The entries of an exchange file that carry settings or picture records (the header's not
// counted), counted off its bytes: a line with a "=" in any section but [ECR].
int SettingEntriesIn(const QString &Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return -1;
    int Entries = 0;
    bool Header = false;
    for (const QByteArray &Line : File.readAll().split('\n')) {
        const QByteArray Text = Line.trimmed();
        if (Text.startsWith('['))
            Header = Text == "[" + ExchangeFormat::HeaderSection() + "]";
        else if (!Header && Text.contains('='))
            ++Entries;
    }
    return Entries;
}

// The driver members a flow called, resolved once, called again in the same order with the
// same arguments.
class TReplay
{
public:
    explicit TReplay(FpEmulator &Device)
        : FDevice(Device), FTrace(Device.trace())
    {
        const QMetaObject *Meta = Device.metaObject();
        for (const FpEmulator::Call &C : FTrace) {
            const QByteArray Name = C.member.toLatin1();
            TStep Step;
            if (C.argument.isValid()) {
                Step.Property = Meta->property(Meta->indexOfProperty(Name.constData()));
                Step.Argument = C.argument;
                Step.Kind = TStep::Put;
            } else if (const int Method = Meta->indexOfMethod(QByteArray(Name + "()").constData()); Method >= 0) {
                Step.Method = Meta->method(Method);
                Step.Kind = TStep::Invoke;
            } else {
                Step.Property = Meta->property(Meta->indexOfProperty(Name.constData()));
                Step.Kind = TStep::Read;
            }
            FSteps.push_back(Step);
        }
    }

    void Run() const
    {
        for (const TStep &Step : FSteps) {
            switch (Step.Kind) {
            case TStep::Put:
                Step.Property.write(&FDevice, Step.Argument);
                break;
            case TStep::Read:
                Step.Property.read(&FDevice);
                break;
            case TStep::Invoke: {
                int Code = 0;
                Step.Method.invoke(&FDevice, Qt::DirectConnection, Q_RETURN_ARG(int, Code));
                break;
            }
            }
        }
    }

    // Whether the device's trace now holds the same calls and answers as the one replayed.
    bool SameAsTraced() const
    {
        const QList<FpEmulator::Call> &Now = FDevice.trace();
        if (Now.size() != FTrace.size())
            return false;
        for (qsizetype I = 0; I < Now.size(); ++I) {
            if (Now.at(I).member != FTrace.at(I).member || Now.at(I).argument != FTrace.at(I).argument
                || Now.at(I).result != FTrace.at(I).result)
                return false;
        }
        return true;
    }

    qsizetype Size() const { return qsizetype(FSteps.size()); }

private:
    struct TStep
    {
        enum { Put, Read, Invoke } Kind = Put;
        QMetaProperty Property;
        QMetaMethod Method;
        QVariant Argument;
    };

    FpEmulator &FDevice;
    QList<FpEmulator::Call> FTrace;
    std::vector<TStep> FSteps;
};

// The pause after the exchange speed as the product takes it (the same sleep), timed.
struct TPauseTally
{
    int Pauses = 0;
    qint64 WallNs = 0;
};

TPauseTally &Pauses()
{
    static TPauseTally Tally;
    return Tally;
}

void TimedPause(int Milliseconds)
{
    const TStopwatch Watch;
    QThread::msleep(static_cast<unsigned long>(Milliseconds));
    ++Pauses().Pauses;
    Pauses().WallNs += Watch.Elapsed().WallNs;
}

// One paired run of a flow: the flow, its syncs and pauses, and the bare calls beside it.
struct TPairedRun
{
    TCost Flow;
    TCost Bare;
    TSyncTally Sync;
    TPauseTally Pause;
};

} // namespace

class BenchExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void figureExportAll();
    void figureImportAll();
    void figureImportAtLinkSpeed();

private:
    // The flow's runs, each paired with the bare calls it made (replayed from its trace).
    std::vector<TPairedRun> PairedRuns(const std::function<void()> &Flow, int Runs);
    void ExportFigure(const QString &Folder, bool Figure);
    QString NewPath(const QString &Folder)
    {
        return QDir(Folder).filePath(QStringLiteral("bench-%1.xch").arg(m_next++));
    }

    QTemporaryDir m_dir;
    int m_next = 0;
    FpEmulator m_device;
    QString m_exported;
    int m_entries = 0;
};

void BenchExchange::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SpeedChangePauseFunction() = TimedPause;
    TSelectedSettings All;
    All.AllSelected = true;
    m_exported = NewPath(m_dir.path());
    ExportSelectionTo(DriverOf(m_device), All, m_exported, nullptr);
    m_device.clearTrace();
    m_entries = SettingEntriesIn(m_exported);
    QCOMPARE(QByteArray::number(m_entries),
             TIniFile(m_exported).ReadString(ExchangeFormat::HeaderSection(), ExchangeFormat::EntriesKey(), QByteArray()));
    qInfo("a full export holds %d entries of settings and pictures", m_entries);
}

void BenchExchange::cleanupTestCase()
{
    SpeedChangePauseFunction() = {};
    SetFileChooser({});
}

std::vector<TPairedRun> BenchExchange::PairedRuns(const std::function<void()> &Flow, int Runs)
{
    m_device.clearTrace();
    Flow();
    const TReplay Bare(m_device);
    m_device.clearTrace();
    Bare.Run();
    if (!Bare.SameAsTraced())
        qFatal("the bare calls answer otherwise than the flow's");

    std::vector<TPairedRun> Result;
    for (int Run = 0; Run < Runs; ++Run) {
        TPairedRun Paired;
        const auto TimeFlow = [&] {
            m_device.clearTrace();
            const TSyncTally SyncsBefore = Syncs();
            const TPauseTally PausesBefore = Pauses();
            Paired.Flow = CostOf(Flow);
            Paired.Sync = Syncs().Since(SyncsBefore);
            Paired.Pause = {Pauses().Pauses - PausesBefore.Pauses, Pauses().WallNs - PausesBefore.WallNs};
        };
        const auto TimeBare = [&] {
            m_device.clearTrace();
            Paired.Bare = CostOf([&Bare] { Bare.Run(); });
        };
        // Either goes first every other run, so that neither always finds the caches warm.
        if (Run % 2 == 0) {
            TimeFlow();
            TimeBare();
        } else {
            TimeBare();
            TimeFlow();
        }
        Result.push_back(Paired);
    }
    m_device.clearTrace();
    return Result;
}

// Each run's flow less its syncs' CPU and its bare calls, per entry, in µs.
TSpread OwnPerEntry(const std::vector<TPairedRun> &Runs, int Entries)
{
    TSpread Own;
    for (const TPairedRun &Run : Runs)
        Own.Add(double(Run.Flow.CpuNs - Run.Sync.CpuNs - Run.Bare.CpuNs) / 1000 / Entries);
    return Own;
}

// The progress dialog alone, shown and stepped as a flow of Steps steps shows and steps it: what
// of a flow's own time is the dialog's painting, in CPU time.
TSpread ProgressAlone(int Max, int Steps, const QString &Status, int Runs)
{
    TSpread Cpu;
    for (int Run = 0; Run < Runs; ++Run) {
        Cpu.Add(double(CostOf([&] {
            const std::unique_ptr<TQalProgressForm> Progress = TQalProgressForm::CreateShown(Status, 0, Max);
            for (int Step = 0; Step < Steps; ++Step)
                Progress->StepBy(1);
        }).CpuNs));
    }
    return Cpu;
}

void BenchExchange::ExportFigure(const QString &Folder, bool Figure)
{
    // As "Экспорт" runs once every node stayed checked and a file was chosen; the file is
    // replaced by every run, as a second export into the same file does.
    const QVariant Driver = DriverOf(m_device);
    TSelectedSettings All;
    All.AllSelected = true;
    const QString Target = NewPath(Folder);
    const int Entries = m_entries;
    std::vector<TPairedRun> Runs;
    TSpread Core, Progress;
    for (int Round = 0; Round < Rounds; ++Round) {
        const std::vector<TPairedRun> Taken = PairedRuns([&] { ExportSettingsTo(Driver, All, Target); }, ExportRuns / Rounds);
        Runs.insert(Runs.end(), Taken.begin(), Taken.end());
        QCOMPARE(SettingEntriesIn(Target), m_entries);
        if (!Figure)
            continue;
        // Where the own time goes: the exchange core's part, and the dialog's.
        Core.Append(OwnPerEntry(PairedRuns([&] { ExportSelectionTo(Driver, All, Target, nullptr); }, ExportRuns / Rounds), Entries));
        Progress.Append(ProgressAlone(ExportLimits::Steps, ExportLimits::Steps - 1, QStringLiteral("Экспорт настроек"), ExportRuns / Rounds));
    }

    const TSpread Own = OwnPerEntry(Runs, Entries);
    TSpread FlowCpu, BareCpu, FlowWall, SyncWall, SyncCpu, SyncCalls;
    for (const TPairedRun &Run : Runs) {
        FlowCpu.Add(double(Run.Flow.CpuNs) / 1e6);
        BareCpu.Add(double(Run.Bare.CpuNs) / 1e6);
        FlowWall.Add(double(Run.Flow.WallNs) / 1e6);
        SyncWall.Add(double(Run.Sync.WallNs) / 1e6);
        SyncCpu.Add(double(Run.Sync.CpuNs) / 1e3);
        SyncCalls.Add(Run.Sync.Calls);
    }
    const QString Where = QStringLiteral("%1 on %2").arg(QDir::toNativeSeparators(Folder),
                                                          QString::fromLatin1(QStorageInfo(Folder).fileSystemType()));
    if (Figure) {
        PrintLine(QStringLiteral("P1 export-all CPU per entry written, sync apart: %1 µs (goal ≤ %2 µs) — %3")
                      .arg(Own.Median(), 0, 'f', 2).arg(CpuGoal).arg(QLatin1String(Verdict(Own.Median() <= CpuGoal))));
    } else {
        PrintLine(QStringLiteral("   the same export into %1: %2 µs per entry, sync apart").arg(Where, Own.Text(2)));
        PrintLine(QStringLiteral("      syncs per flow %1, their wall time %2 ms").arg(SyncCalls.Text(0), SyncWall.Text(2)));
        return;
    }
    PrintLine(QStringLiteral("   paired differences per entry: %1 µs; %2 entries in the file, %3 runs, into %4")
                  .arg(Own.Text(2)).arg(Entries).arg(ExportRuns).arg(Where));
    PrintLine(QStringLiteral("   flow CPU %1 ms, bare calls CPU %2 ms; flow wall %3 ms")
                  .arg(FlowCpu.Text(2), BareCpu.Text(2), FlowWall.Text(2)));
    PrintLine(QStringLiteral("   sync apart: %1 calls per flow (fsync/fdatasync), wall %2 ms, CPU inside them %3 µs")
                  .arg(SyncCalls.Text(0), SyncWall.Text(2), SyncCpu.Text(0)));
    PrintLine(QStringLiteral("   the same export with no progress dialog (the file written, synced and replaced): %1 µs per entry, sync apart")
                  .arg(Core.Text(2)));
    PrintLine(QStringLiteral("   the progress dialog alone, shown and stepped as the export steps it: %1 µs per entry")
                  .arg(Progress.Median() / 1000 / Entries, 0, 'f', 2));
}

void BenchExchange::figureExportAll()
{
    ExportFigure(m_dir.path(), true);
    // A file system held in memory syncs nothing: the same figure with no sync to leave out.
    const QString Memory = QStringLiteral("/dev/shm");
    if (QStorageInfo(Memory).fileSystemType() == "tmpfs") {
        QTemporaryDir InMemory(Memory + QStringLiteral("/bench-exchange-XXXXXX"));
        if (InMemory.isValid())
            ExportFigure(InMemory.path(), false);
    }
}

void BenchExchange::figureImportAll()
{
    // As "Импорт" runs once the file was chosen, with the real pause after the exchange speed.
    const QVariant Driver = DriverOf(m_device);
    SetFileChooser([this](QWidget *, TFileDialogKind) { return m_exported; });
    const auto Flow = [&Driver] {
        if (!ImportSettings(Driver))
            QFAIL("the import did not run");
    };
    const TIniFile File(m_exported);
    const int Entries = TSettingsImporter(Driver, File).StepCount();
    QCOMPARE(Entries, m_entries);
    const std::vector<TPairedRun> Runs = PairedRuns(Flow, ImportRuns);
    SetFileChooser({});

    const TSpread Own = OwnPerEntry(Runs, Entries);
    TSpread FlowCpu, BareCpu, Wall, PauseWall, Rest, Share, SyncCalls;
    for (const TPairedRun &Run : Runs) {
        QCOMPARE(Run.Pause.Pauses, 1);
        FlowCpu.Add(double(Run.Flow.CpuNs) / 1e6);
        BareCpu.Add(double(Run.Bare.CpuNs) / 1e6);
        Wall.Add(double(Run.Flow.WallNs) / 1e6);
        PauseWall.Add(double(Run.Pause.WallNs) / 1e6);
        Rest.Add(double(Run.Flow.WallNs - Run.Pause.WallNs) / 1e6);
        Share.Add(100.0 * double(Run.Pause.WallNs) / double(Run.Flow.WallNs));
        SyncCalls.Add(Run.Sync.Calls);
    }
    PrintLine(QStringLiteral("P1 import-all CPU per entry of the file: %1 µs (goal ≤ %2 µs) — %3")
                  .arg(Own.Median(), 0, 'f', 2).arg(CpuGoal).arg(QLatin1String(Verdict(Own.Median() <= CpuGoal))));
    PrintLine(QStringLiteral("   paired differences per entry: %1 µs; %2 entries, %3 runs; flow CPU %4 ms, bare calls CPU %5 ms; syncs %6")
                  .arg(Own.Text(2)).arg(Entries).arg(ImportRuns).arg(FlowCpu.Text(2), BareCpu.Text(2), SyncCalls.Text(0)));
    const TSpread Core = OwnPerEntry(PairedRuns([&] {
        CheckImportFile(m_exported);
        const TIniFile Read(m_exported);
        TSettingsImporter(Driver, Read).Run(nullptr);
    }, ImportRuns), Entries);
    PrintLine(QStringLiteral("   the same import with no progress dialog (the file checked, read and applied, the pause taken): %1 µs per entry")
                  .arg(Core.Text(2)));
    const TSpread Progress = ProgressAlone(Entries, Entries, QStringLiteral("Импорт настроек"), ImportRuns);
    PrintLine(QStringLiteral("   the progress dialog alone, shown and stepped as the import steps it: %1 µs per entry")
                  .arg(Progress.Median() / 1000 / Entries, 0, 'f', 2));

    PrintLine(QStringLiteral("P6 import wall time with the real pause: %1 ms, the pause %2 % of it (goal ≥ %3 %) — %4")
                  .arg(Wall.Median(), 0, 'f', 1).arg(Share.Median(), 0, 'f', 2).arg(PauseShareGoal)
                  .arg(QLatin1String(Verdict(Share.Median() >= PauseShareGoal))));
    PrintLine(QStringLiteral("   wall %1 ms; the pause %2 ms; the rest %3 ms; share %4 %; %5 runs")
                  .arg(Wall.Text(1), PauseWall.Text(1), Rest.Text(2), Share.Text(2)).arg(ImportRuns));
}

void BenchExchange::figureImportAtLinkSpeed()
{
    // What an operator waits for with a device on a serial link: each driver call as slow as the
    // emulator makes it at that speed.
    const QVariant Driver = DriverOf(m_device);
    SetFileChooser([this](QWidget *, TFileDialogKind) { return m_exported; });
    m_device.setLinkBaud(LinkBaud);
    TSpread Wall, PauseShare;
    qsizetype Calls = 0;
    for (int Run = 0; Run < LinkRuns; ++Run) {
        m_device.clearTrace();
        const TPauseTally Before = Pauses();
        const TCost Cost = CostOf([&Driver] {
            if (!ImportSettings(Driver))
                QFAIL("the import did not run");
        });
        Calls = m_device.trace().size();
        Wall.Add(double(Cost.WallNs) / 1e6);
        PauseShare.Add(100.0 * double(Pauses().WallNs - Before.WallNs) / double(Cost.WallNs));
    }
    m_device.setLinkBaud(0);
    m_device.clearTrace();
    SetFileChooser({});
    PrintLine(QStringLiteral("   the same import at %1 baud: wall %2 ms, the pause %3 % of it, %4 driver calls, %5 runs")
                  .arg(LinkBaud).arg(Wall.Text(0), PauseShare.Text(1)).arg(Calls).arg(LinkRuns));
}

int main(int argc, char *argv[])
{
    // The figures are taken offscreen, as the tests run, unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    BenchExchange Bench;
    return QTest::qExec(&Bench, argc, argv);
}

#include "bench_exchange.moc"
