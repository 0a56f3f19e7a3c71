// Times ecr-xch's show and diff of large exchange files against a dry run of their import, and
// their JSON forms against their text forms, as separate processes the way a script runs them.
//
// Each command is the real program, run as a child with its stdout a pipe that is drained as it
// fills (no terminal, as a script sees it) and its stderr a file. What a child costs is its own
// CPU time (user and system) and its peak resident memory, from wait4(), so neither the drain nor
// the load of other processes on the machine is counted. The commands of one size run
// interleaved, round by round, their order turned each round; a ratio is the median of the
// rounds' ratios, with their spread.
#include "BenchFigures.h"
#include "FpEmulator.h"
#include "exchange/Cp1251.h"
#include "exchange/ExchangeFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double TextCpuGoal = 1.3; // show or diff over a dry run
constexpr double JsonCpuGoal = 1.5; // show --json or diff --json over its text form
constexpr double MemoryGoal = 2.0;  // any of them over a dry run
const QList<qsizetype> FileLines = {7000, 70000, 700000};
const QList<int> Rounds = {11, 9, 9};
constexpr qsizetype FigureLines = 700000;

// A number as the export writes it.
QByteArray Number(double Value)
{
    return ExchangeFormat::FormatValue(Value, QLocale::c());
}

// An exchange file of exactly Lines lines as an export writes it (Windows-1251, CR LF), grown
// the only way a file that large can be without repeating itself: past the settings the device
// has, with purposes beyond its ranges. The settings in the ranges are all there, some with
// values outside what the device takes, captions with quotes and control characters, the
// passwords, a few settings set twice; then three pictures.
QByteArray ExchangeFile(qsizetype Lines)
{
    constexpr int ValuePurposes = 347;
    constexpr int CaptionPurposes = 303;
    constexpr int Pictures = 3;
    constexpr int RecordsPerPicture = 16;
    const QList<QByteArray> Header = {"ModelNumber=106", "ModelDescription=" + ToCp1251(QStringLiteral("ФИСКАЛ ФР-106Ф")),
                                      "SerialNumber=0106004217", "Version=3.0.2417", "CodePage=1251", "Fiscal=Yes",
                                      "Date=31.12.2026", "Time=12:00:00"};
    const QList<int> SetTwice = {60, 2, 70};

    QList<QByteArray> Values;
    for (int P = 0; P < ValuePurposes; ++P)
        Values << QByteArray::number(P) + '=' + Number(P % 5 == 0 ? 1e9 + P : double(P % 10) / 4);
    for (const int P : SetTwice)
        Values << QByteArray::number(P) + "=3";
    QList<QByteArray> Captions;
    const auto Caption = [&Captions](int P, const QString &Text) {
        Captions << QByteArray::number(P) + '=' + ExchangeFormat::CaptionEntry(Text);
    };
    for (int P = 0; P < CaptionPurposes; ++P)
        Caption(P, P % 7 == 0 ? QStringLiteral("\"Кассир\"\t%1\\").arg(P) : QStringLiteral("КАССИР %1").arg(P));
    for (const int P : SetTwice)
        Caption(P, QStringLiteral("Снова %1").arg(P));
    QList<QByteArray> Records;
    for (int Picture = 0; Picture < Pictures; ++Picture) {
        for (int Record = 0; Record < RecordsPerPicture; ++Record)
            Records << QByteArray::number(Picture * 0x01020304 + Record, 16).rightJustified(48, '0');
        Records << QByteArray();
    }

    // The section lines, the header with its count of entries, and the pictures' entries.
    const qsizetype Fixed = 4 + Header.size() + 1 + Records.size();
    const qsizetype Grown = Lines - Fixed - Values.size() - Captions.size();
    for (qsizetype I = 0; I < Grown; ++I) {
        if (I % 2 == 0)
            Values << QByteArray::number(ValuePurposes + I / 2) + '=' + Number(double(I % 1000) / 8);
        else
            Caption(int(CaptionPurposes + I / 2), QStringLiteral("Товар %1").arg(I / 2));
    }

    QByteArray File;
    const auto Line = [&File](const QByteArray &Text) { File += Text + "\r\n"; };
    Line("[ECR]");
    for (const QByteArray &Entry : Header)
        Line(Entry);
    Line("Entries=" + QByteArray::number(Values.size() + Captions.size() + Records.size()));
    Line("[Values]");
    for (const QByteArray &Entry : std::as_const(Values))
        Line(Entry);
    Line("[Captions]");
    for (const QByteArray &Entry : std::as_const(Captions))
        Line(Entry);
    Line("[Pictures]");
    for (qsizetype I = 0; I < Records.size(); ++I)
        Line(QByteArray::number(I + 1) + '=' + Records.at(I));
    return File;
}

// What one run of the program cost it, and what it printed.
struct RChild
{
    int Status = -1;
    double CpuMicroseconds = 0;
    double PeakMegabytes = 0;
    qint64 OutBytes = 0;
};

bool ReadFully(int Descriptor, void *Data, std::size_t Size)
{
    auto *At = static_cast<char *>(Data);
    while (Size > 0) {
        const ssize_t Got = ::read(Descriptor, At, Size);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got <= 0)
            return false;
        At += Got;
        Size -= std::size_t(Got);
    }
    return true;
}

bool WriteFully(int Descriptor, const void *Data, std::size_t Size)
{
    const auto *At = static_cast<const char *>(Data);
    while (Size > 0) {
        const ssize_t Put = ::write(Descriptor, At, Size);
        if (Put < 0 && errno == EINTR)
            continue;
        if (Put <= 0)
            return false;
        At += Put;
        Size -= std::size_t(Put);
    }
    return true;
}

// Starts the children from a small process of its own, forked before this one grows. A child's
// peak memory counts what it took over from the process it was forked from (Linux keeps the
// larger peak across exec), so children forked from here, once the files are made, would all
// show this process's own peak.
class TSpawner
{
public:
    TSpawner()
    {
        int Requests[2];
        int Answers[2];
        if (::pipe2(Requests, O_CLOEXEC) != 0 || ::pipe2(Answers, O_CLOEXEC) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(Requests[1]);
            ::close(Answers[0]);
            Serve(Requests[0], Answers[1]);
            ::_exit(0);
        }
        ::close(Requests[0]);
        ::close(Answers[1]);
        FRequests = Requests[1];
        FAnswers = Answers[0];
    }
    ~TSpawner()
    {
        if (FPid <= 0)
            return;
        ::close(FRequests);
        ::close(FAnswers);
        int Status = 0;
        ::waitpid(FPid, &Status, 0);
    }
    TSpawner(const TSpawner &) = delete;
    TSpawner &operator=(const TSpawner &) = delete;

    // Runs the program with Arguments, its stdout a pipe drained by the spawner, its stderr the
    // file ErrPath.
    RChild Run(const QStringList &Arguments, const QString &ErrPath) const
    {
        QByteArray Request = QFile::encodeName(ErrPath) + '\0' + QByteArrayLiteral(ECRXCH_PROGRAM) + '\0';
        for (const QString &Argument : Arguments)
            Request += QFile::encodeName(Argument) + '\0';
        const quint32 Size = quint32(Request.size());
        RAnswer Answer;
        if (FPid <= 0 || !WriteFully(FRequests, &Size, sizeof Size) || !WriteFully(FRequests, Request.constData(), Size)
            || !ReadFully(FAnswers, &Answer, sizeof Answer))
            return RChild();
        return {Answer.Status, double(Answer.CpuMicroseconds), double(Answer.PeakKilobytes) / 1024, Answer.OutBytes};
    }

private:
    struct RAnswer
    {
        int Status = -1;
        long long CpuMicroseconds = 0;
        long long PeakKilobytes = 0; // kilobytes on Linux
        long long OutBytes = 0;
    };

    // The spawner's loop: no Qt, nothing allocated that would stay.
    static void Serve(int Requests, int Answers)
    {
        quint32 Size = 0;
        while (ReadFully(Requests, &Size, sizeof Size)) {
            std::vector<char> Request(Size + 1, '\0');
            if (!ReadFully(Requests, Request.data(), Size))
                return;
            std::vector<char *> Words;
            for (std::size_t At = 0; At < Size; At += std::strlen(&Request[At]) + 1)
                Words.push_back(&Request[At]);
            Words.push_back(nullptr);
            const RAnswer Answer = RunOne(Words.front(), Words.data() + 1);
            if (!WriteFully(Answers, &Answer, sizeof Answer))
                return;
        }
    }

    static RAnswer RunOne(const char *ErrPath, char *const Argv[])
    {
        RAnswer Answer;
        int Pipe[2];
        if (::pipe2(Pipe, O_CLOEXEC) != 0)
            return Answer;
        const pid_t Child = ::fork();
        if (Child < 0) {
            ::close(Pipe[0]);
            ::close(Pipe[1]);
            return Answer;
        }
        if (Child == 0) {
            const int ErrFile = ::open(ErrPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (ErrFile < 0 || ::dup2(Pipe[1], STDOUT_FILENO) < 0 || ::dup2(ErrFile, STDERR_FILENO) < 0)
                ::_exit(127);
            ::execv(Argv[0], Argv);
            ::_exit(127);
        }
        ::close(Pipe[1]);
        static char Buffer[65536];
        ssize_t Got = 0;
        while ((Got = ::read(Pipe[0], Buffer, sizeof Buffer)) != 0) {
            if (Got > 0)
                Answer.OutBytes += Got;
            else if (errno != EINTR)
                break;
        }
        ::close(Pipe[0]);
        int Status = 0;
        rusage Usage = {};
        while (::wait4(Child, &Status, 0, &Usage) < 0 && errno == EINTR) {
        }
        Answer.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        const auto Microseconds = [](const timeval &Time) { return static_cast<long long>(Time.tv_sec) * 1000000 + Time.tv_usec; };
        Answer.CpuMicroseconds = Microseconds(Usage.ru_utime) + Microseconds(Usage.ru_stime);
        Answer.PeakKilobytes = Usage.ru_maxrss;
        return Answer;
    }

    pid_t FPid = -1;
    int FRequests = -1;
    int FAnswers = -1;
};

// One command as it is timed: its arguments before the file, and the exit status it must end with.
struct RCommand
{
    QString Name;
    QStringList Arguments;
    int Status = 0;
};

// A figure: one command's CPU over another's, each round's ratio of the two runs of the round.
struct RFigure
{
    int Command = 0;
    int Over = 0;
    double CpuGoal = 0;
};

// What the runs of one command on one file cost.
struct RMeasures
{
    TSpread Cpu;    // µs
    TSpread Memory; // MB
    qint64 OutBytes = -1;
};

} // namespace

class BenchXch : public QObject
{
    Q_OBJECT

public:
    explicit BenchXch(const TSpawner &Spawner) : m_spawner(Spawner) {}

private Q_SLOTS:
    void initTestCase();
    void figureShowAndDiffOverDryRun();

private:
    const TSpawner &m_spawner;
    QTemporaryDir m_dir;
    QString m_state;
    QList<QString> m_files;
};

void BenchXch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The children's data folders are the benchmark's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    m_state = m_dir.filePath(QStringLiteral("device.json"));
    QString Error;
    QVERIFY2(FpEmulator().saveState(m_state, &Error), qPrintable(Error));
    for (const qsizetype Lines : FileLines) {
        const QByteArray Content = ExchangeFile(Lines);
        QCOMPARE(Content.count('\n'), Lines);
        m_files << m_dir.filePath(QStringLiteral("settings-%1.xch").arg(Lines));
        QFile File(m_files.last());
        QVERIFY(File.open(QIODevice::WriteOnly));
        QCOMPARE(File.write(Content), Content.size());
    }
}

void BenchXch::figureShowAndDiffOverDryRun()
{
    const QString Device = QStringLiteral("state:") + m_state;
    const QString Json = QStringLiteral("--json");
    // diff ends with 1: the file differs from the device.
    const QList<RCommand> Commands = {
        {QStringLiteral("show"), {QStringLiteral("show")}, 0},
        {QStringLiteral("diff"), {QStringLiteral("--device"), Device, QStringLiteral("diff")}, 1},
        {QStringLiteral("dry run"), {QStringLiteral("--device"), Device, QStringLiteral("import"), QStringLiteral("--dry-run")}, 0},
        {QStringLiteral("show --json"), {QStringLiteral("show"), Json}, 0},
        {QStringLiteral("diff --json"), {QStringLiteral("--device"), Device, QStringLiteral("diff"), Json}, 1},
        {QStringLiteral("dry run --json"),
         {QStringLiteral("--device"), Device, QStringLiteral("import"), QStringLiteral("--dry-run"), Json}, 0},
    };
    constexpr int Show = 0, Diff = 1, DryRun = 2, ShowJson = 3, DiffJson = 4;
    const QList<RFigure> Figures = {
        {Show, DryRun, TextCpuGoal}, {Diff, DryRun, TextCpuGoal}, {ShowJson, Show, JsonCpuGoal}, {DiffJson, Diff, JsonCpuGoal}};
    const QString ErrPath = m_dir.filePath(QStringLiteral("stderr.txt"));

    // A program that does nothing but start and end, for what every run costs anyway.
    RMeasures Start;
    for (int Round = 0; Round < Rounds.last(); ++Round) {
        const RChild Run = m_spawner.Run({QStringLiteral("--version")}, ErrPath);
        QCOMPARE(Run.Status, 0);
        Start.Cpu.Add(Run.CpuMicroseconds / 1000);
        Start.Memory.Add(Run.PeakMegabytes);
    }
    PrintLine(QStringLiteral("   ecr-xch --version, for scale: %1 ms CPU, %2 MB peak")
                  .arg(Start.Cpu.RangeText(1), Start.Memory.RangeText(1)));

    for (qsizetype Size = 0; Size < FileLines.size(); ++Size) {
        const qsizetype Lines = FileLines.at(Size);
        QList<RMeasures> Measures(Commands.size());
        QList<TSpread> CpuRatio(Figures.size()), MemoryRatio(Figures.size());
        for (int Round = 0; Round < Rounds.at(Size); ++Round) {
            QList<RChild> Runs(Commands.size());
            for (qsizetype Turn = 0; Turn < Commands.size(); ++Turn) {
                const qsizetype C = (Turn + Round) % Commands.size();
                const RCommand &Command = Commands.at(C);
                const RChild Run = m_spawner.Run(Command.Arguments + QStringList{m_files.at(Size)}, ErrPath);
                QVERIFY2(Run.Status == Command.Status,
                         qPrintable(QStringLiteral("%1 ended with %2").arg(Command.Name).arg(Run.Status)));
                RMeasures &M = Measures[C];
                QVERIFY2(M.OutBytes < 0 || M.OutBytes == Run.OutBytes, qPrintable(Command.Name + QStringLiteral(" printed otherwise")));
                M.OutBytes = Run.OutBytes;
                M.Cpu.Add(Run.CpuMicroseconds / double(Lines));
                M.Memory.Add(Run.PeakMegabytes);
                Runs[C] = Run;
            }
            for (qsizetype F = 0; F < Figures.size(); ++F) {
                const RFigure &Figure = Figures.at(F);
                CpuRatio[F].Add(Runs.at(Figure.Command).CpuMicroseconds / Runs.at(Figure.Over).CpuMicroseconds);
                MemoryRatio[F].Add(Runs.at(Figure.Command).PeakMegabytes / Runs.at(DryRun).PeakMegabytes);
            }
        }
        PrintLine(QStringLiteral("   %1 lines (%2 MB), %3 rounds: CPU µs per line, peak MB, stdout MB")
                      .arg(Lines).arg(double(QFileInfo(m_files.at(Size)).size()) / 1e6, 0, 'f', 1).arg(Rounds.at(Size)));
        for (qsizetype C = 0; C < Commands.size(); ++C) {
            PrintLine(QStringLiteral("     %1: %2 µs, %3 MB, %4 MB")
                          .arg(Commands.at(C).Name, -14)
                          .arg(Measures.at(C).Cpu.RangeText(3), Measures.at(C).Memory.RangeText(1))
                          .arg(double(Measures.at(C).OutBytes) / 1e6, 0, 'f', 1));
        }
        if (Lines != FigureLines)
            continue;
        for (qsizetype F = 0; F < Figures.size(); ++F) {
            const RFigure &Figure = Figures.at(F);
            const QString Name = Commands.at(Figure.Command).Name;
            const QString Over = Figure.Over == DryRun ? QStringLiteral("a dry run") : Commands.at(Figure.Over).Name;
            const double Cpu = CpuRatio.at(F).Median();
            const double Memory = MemoryRatio.at(F).Median();
            PrintLine(QStringLiteral("P6 ecr-xch %1 of %2 lines, CPU over %3: %4× (goal ≤ %5×) — %6")
                          .arg(Name).arg(Lines).arg(Over).arg(Cpu, 0, 'f', 2).arg(Figure.CpuGoal)
                          .arg(QLatin1String(Verdict(Cpu <= Figure.CpuGoal))));
            PrintLine(QStringLiteral("P6 ecr-xch %1 of %2 lines, memory over a dry run: %3× (goal ≤ %4×) — %5")
                          .arg(Name).arg(Lines).arg(Memory, 0, 'f', 2).arg(MemoryGoal)
                          .arg(QLatin1String(Verdict(Memory <= MemoryGoal))));
            PrintLine(QStringLiteral("   the rounds' ratios: CPU %1, memory %2; the least CPU of each over the least of %3: %4×")
                          .arg(CpuRatio.at(F).RangeText(2), MemoryRatio.at(F).RangeText(2), Over)
                          .arg(Measures.at(Figure.Command).Cpu.Min() / Measures.at(Figure.Over).Cpu.Min(), 0, 'f', 2));
        }
    }
}

int main(int argc, char *argv[])
{
    const TSpawner Spawner;
    QCoreApplication App(argc, argv);
    BenchXch Bench(Spawner);
    return QTest::qExec(&Bench, argc, argv);
}

#include "bench_xch.moc"
