// The INI layer's reading of exchange-like files of 700, 7 000 and 70 000 entries, in time and
// memory, against the least any reader of such a file does: its bytes read the same way and
// split into lines and at the first "=" into views, nothing kept.
//
// Time is the process's CPU time, the layer and the baseline taken as pairs on the same file
// (either first every other run); the figure is the median of the runs' ratios. Memory is the
// heap the reading holds at its highest, over the file's size: this program stands in front of
// the C library's allocator and, while a reading is measured, adds up what every allocation
// and release of the measuring thread takes and gives back (malloc_usable_size), the highest
// sum kept. Under a sanitizer, which has an allocator of its own, no memory is measured.
#include "BenchFigures.h"
#include "exchange/IniFile.h"
#include "platform/FileRead.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BENCH_OWN_ALLOCATOR 1
#endif

#ifndef BENCH_OWN_ALLOCATOR

namespace {

// What the measuring thread's allocations hold while it counts.
struct THeap
{
    bool Counting = false;
    qint64 Held = 0;
    qint64 Peak = 0;
    qint64 Allocations = 0;
};

thread_local THeap Heap;

} // namespace

extern "C" {
void *__libc_malloc(size_t Size);
void *__libc_calloc(size_t Count, size_t Size);
void *__libc_realloc(void *Block, size_t Size);
void *__libc_memalign(size_t Alignment, size_t Size);
void *__libc_valloc(size_t Size);
void *__libc_pvalloc(size_t Size);
void __libc_free(void *Block);
}

namespace {

void *Took(void *Block)
{
    if (Block && Heap.Counting) {
        Heap.Held += qint64(malloc_usable_size(Block));
        Heap.Peak = std::max(Heap.Peak, Heap.Held);
        ++Heap.Allocations;
    }
    return Block;
}

void Gave(void *Block)
{
    if (Block && Heap.Counting)
        Heap.Held -= qint64(malloc_usable_size(Block));
}

} // namespace

extern "C" void *malloc(size_t Size)
{
    return Took(__libc_malloc(Size));
}

extern "C" void *calloc(size_t Count, size_t Size)
{
    return Took(__libc_calloc(Count, Size));
}

extern "C" void *realloc(void *Block, size_t Size)
{
    const qint64 Before = Block ? qint64(malloc_usable_size(Block)) : 0;
    void *Moved = __libc_realloc(Block, Size);
    if (Heap.Counting && (Moved || Size == 0)) {
        Heap.Held += (Moved ? qint64(malloc_usable_size(Moved)) : 0) - Before;
        Heap.Peak = std::max(Heap.Peak, Heap.Held);
        ++Heap.Allocations;
    }
    return Moved;
}

extern "C" void free(void *Block)
{
    Gave(Block);
    __libc_free(Block);
}

extern "C" void *memalign(size_t Alignment, size_t Size)
{
    return Took(__libc_memalign(Alignment, Size));
}

extern "C" void *aligned_alloc(size_t Alignment, size_t Size)
{
    return Took(__libc_memalign(Alignment, Size));
}

extern "C" int posix_memalign(void **Block, size_t Alignment, size_t Size)
{
    if (Alignment % sizeof(void *) != 0 || (Alignment & (Alignment - 1)) != 0)
        return EINVAL;
    void *Made = Took(__libc_memalign(Alignment, Size));
    if (!Made)
        return ENOMEM;
    *Block = Made;
    return 0;
}

extern "C" void *valloc(size_t Size)
{
    return Took(__libc_valloc(Size));
}

extern "C" void *pvalloc(size_t Size)
{
    return Took(__libc_pvalloc(Size));
}

#endif

namespace {

constexpr double OverBaselineGoal = 3.0; // time of the layer over the baseline
constexpr double MemoryGoal = 2.0;       // the layer's peak heap over the file's size
// 70 000 entries over 7 000, over the same growth of the baseline: whatever the machine's caches
// make of a file ten times larger falls on any reader of its bytes alike.
constexpr double GrowthGoal = 1.1;
constexpr int Runs = 21;
const QList<qsizetype> Sizes = {700, 7000, 70000};

qint64 CpuNow()
{
    timespec Time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Time);
    return qint64(Time.tv_sec) * 1000000000 + Time.tv_nsec;
}

qint64 CpuOf(const std::function<void()> &Work)
{
    const qint64 Start = CpuNow();
    Work();
    return CpuNow() - Start;
}

// The heap a piece of work holds at its highest above what was held before it, and its
// allocations.
struct TMemory
{
    qint64 Peak = -1;
    qint64 Allocations = 0;
};

TMemory MemoryOf(const std::function<void()> &Work)
{
#ifdef BENCH_OWN_ALLOCATOR
    Work();
    return {};
#else
    Heap = THeap{true, 0, 0, 0};
    Work();
    Heap.Counting = false;
    return {Heap.Peak, Heap.Allocations};
#endif
}

// An exchange-like file of Count entries, half numbers and half quoted texts.
QByteArray IniContent(qsizetype Count)
{
    QByteArray Content = "[ECR]\r\nModelNumber=106\r\n[Values]\r\n";
    const qsizetype Values = Count / 2;
    for (qsizetype K = 0; K < Values; ++K)
        Content += QByteArray::number(K) + '=' + QByteArray::number(double(K % 1000) / 8) + "\r\n";
    Content += "[Captions]\r\n";
    for (qsizetype K = 0; K < Count - Values; ++K)
        Content += QByteArray::number(K) + "=\"  Text of caption " + QByteArray::number(K) + " \"\r\n";
    return Content;
}

const QList<QByteArray> Sections = {QByteArrayLiteral("Values"), QByteArrayLiteral("Captions")};

// Every entry of the sections visited as an import visits them.
qsizetype VisitWithIniFile(const QString &Path)
{
    const TIniFile File(Path);
    qsizetype Entries = 0;
    for (const QByteArray &Section : Sections)
        File.VisitEntries(Section, [&Entries](const TIniFile::TEntry &) { ++Entries; });
    return Entries;
}

// Every key of the sections listed, then looked up, as a reader by name reads them.
qsizetype LookUpWithIniFile(const QString &Path)
{
    const TIniFile File(Path);
    qsizetype Entries = 0;
    for (const QByteArray &Section : Sections) {
        for (const QByteArray &Key : File.ReadSection(Section)) {
            if (!File.ReadString(Section, Key, QByteArray()).isNull())
                ++Entries;
        }
    }
    return Entries;
}

volatile qsizetype Sink = 0;

// The baseline: the bytes read as the layer reads them, split into lines and at the first "="
// into views, the entries of the sections counted.
qsizetype SplitLines(const QString &Path)
{
    const RFileRead File = ReadWholeFile(Path, TIniFile::MaxFileSize);
    const QByteArrayView Bytes(File.Bytes);
    qsizetype Entries = 0;
    qsizetype Viewed = 0;
    bool Wanted = false;
    for (qsizetype Start = 0; Start < Bytes.size();) {
        qsizetype End = Bytes.indexOf('\n', Start);
        if (End < 0)
            End = Bytes.size();
        QByteArrayView Line = Bytes.sliced(Start, End - Start);
        Start = End + 1;
        if (Line.endsWith('\r'))
            Line.chop(1);
        if (Line.startsWith('[')) {
            Wanted = Line == "[Values]" || Line == "[Captions]";
            continue;
        }
        const qsizetype Equals = Line.indexOf('=');
        if (!Wanted || Equals < 0)
            continue;
        const QByteArrayView Key = Line.first(Equals);
        const QByteArrayView Value = Line.sliced(Equals + 1);
        Viewed += Key.size() + Value.size();
        ++Entries;
    }
    Sink = Viewed;
    return Entries;
}

} // namespace

class BenchIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figureIniRead();
};

void BenchIniFile::figureIniRead()
{
    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    QStringList Paths;
    QList<qsizetype> FileSizes;
    QList<TMemory> VisitMemory, LookUpMemory, BaselineMemory;
    for (const qsizetype Count : Sizes) {
        const QByteArray Content = IniContent(Count);
        Paths << Dir.filePath(QStringLiteral("entries-%1.ini").arg(Count));
        QFile Copy(Paths.last());
        QVERIFY(Copy.open(QIODevice::WriteOnly));
        QCOMPARE(Copy.write(Content), Content.size());
        Copy.close();
        FileSizes << Content.size();
        // The first reading of each warms the page cache and the code up.
        QCOMPARE(SplitLines(Paths.last()), Count);
        QCOMPARE(VisitWithIniFile(Paths.last()), Count);
        QCOMPARE(LookUpWithIniFile(Paths.last()), Count);
        qsizetype Read = 0;
        BaselineMemory << MemoryOf([&] { Read = SplitLines(Paths.last()); });
        VisitMemory << MemoryOf([&] { Read = VisitWithIniFile(Paths.last()); });
        LookUpMemory << MemoryOf([&] { Read = LookUpWithIniFile(Paths.last()); });
    }

    // Every run reads each size in turn, the layer and the baseline in pairs, so that a slower
    // spell of the machine falls on all of them alike and each ratio is taken within one run.
    // A smaller file is read as many times over as makes the work of the largest, so that every
    // time taken is long beside the clock's and the scheduler's grain; the figures are per
    // reading. The reading by key, which allocates a copy of every key, has runs of its own, so
    // as not to leave its heap to the others.
    const auto PairedRuns = [&](const std::function<qsizetype(const QString &)> &Layer, QList<TSpread> &Times,
                                QList<TSpread> &Ratios, TSpread &Growth, TSpread &BaselineGrowth,
                                TSpread &GrowthOverBaseline) {
        Times = Ratios = QList<TSpread>(Sizes.size());
        QList<TSpread> BaselineTimes(Sizes.size());
        for (int Run = 0; Run < Runs; ++Run) {
            for (qsizetype I = 0; I < Sizes.size(); ++I) {
                const qsizetype Repeats = Sizes.last() / Sizes.at(I);
                const auto Repeated = [&](const std::function<qsizetype(const QString &)> &Reading) {
                    qsizetype Entries = 0;
                    for (qsizetype R = 0; R < Repeats; ++R)
                        Entries += Reading(Paths.at(I));
                    return Entries / Repeats;
                };
                qsizetype Read = 0;
                qint64 LayerCpu = 0;
                qint64 BaselineCpu = 0;
                const auto TimeLayer = [&] { LayerCpu = CpuOf([&] { Read = Repeated(Layer); }) / Repeats; };
                const auto TimeBaseline = [&] { BaselineCpu = CpuOf([&] { Read = Repeated(SplitLines); }) / Repeats; };
                if (Run % 2 == 0) {
                    TimeLayer();
                    QCOMPARE(Read, Sizes.at(I));
                    TimeBaseline();
                } else {
                    TimeBaseline();
                    QCOMPARE(Read, Sizes.at(I));
                    TimeLayer();
                }
                QCOMPARE(Read, Sizes.at(I));
                Times[I].Add(double(LayerCpu) / 1e6);
                BaselineTimes[I].Add(double(BaselineCpu) / 1e6);
                Ratios[I].Add(double(LayerCpu) / double(BaselineCpu));
            }
            const std::size_t Last = std::size_t(Run);
            Growth.Add(Times[2].Values[Last] / Times[1].Values[Last]);
            BaselineGrowth.Add(BaselineTimes[2].Values[Last] / BaselineTimes[1].Values[Last]);
            GrowthOverBaseline.Add(Growth.Values.back() / BaselineGrowth.Values.back());
        }
    };
    QList<TSpread> Visit, Ratio, LookUp, LookUpRatio;
    TSpread Growth, BaselineGrowth, GrowthOverBaseline, LookUpGrowth, Unused, LookUpOverBaseline;
    PairedRuns(VisitWithIniFile, Visit, Ratio, Growth, BaselineGrowth, GrowthOverBaseline);
    PairedRuns(LookUpWithIniFile, LookUp, LookUpRatio, LookUpGrowth, Unused, LookUpOverBaseline);

    const double Relative = GrowthOverBaseline.Median();
    PrintLine(QStringLiteral("P4 INI read 700 / 7 000 / 70 000 entries: %1, %2, %3 ms CPU; 70 000 over 7 000 = %4×, "
                             "splitting the same bytes %5×: %6 of its growth (goal ≤ %7) — %8")
                  .arg(Visit.at(0).Median(), 0, 'f', 3).arg(Visit.at(1).Median(), 0, 'f', 2).arg(Visit.at(2).Median(), 0, 'f', 1)
                  .arg(Growth.Median(), 0, 'f', 2).arg(BaselineGrowth.Median(), 0, 'f', 2).arg(Relative, 0, 'f', 2)
                  .arg(GrowthGoal).arg(QLatin1String(Verdict(HoldsAtMost(GrowthOverBaseline, GrowthGoal)))));
    PrintLine(QStringLiteral("   per run: growth %1×, the baseline's %2×, the one over the other %3; by key (sections listed, "
                             "each key read) %4×, over the baseline's %5; %6 runs")
                  .arg(Growth.Text(2), BaselineGrowth.Text(2), GrowthOverBaseline.Text(2), LookUpGrowth.Text(2),
                       LookUpOverBaseline.Text(2))
                  .arg(Runs));
    double WorstRatio = 0;
    for (const TSpread &R : std::as_const(Ratio))
        WorstRatio = std::max(WorstRatio, R.Median());
    PrintLine(QStringLiteral("P4 INI read over splitting the same bytes into lines: %1× (goal ≤ %2×) — %3")
                  .arg(WorstRatio, 0, 'f', 2).arg(OverBaselineGoal).arg(QLatin1String(Verdict(WorstRatio <= OverBaselineGoal))));
    for (qsizetype I = 0; I < Sizes.size(); ++I) {
        PrintLine(QStringLiteral("   at %1 entries (%2 bytes): %3×, the layer %4 ms; by key %5×, %6 ms")
                      .arg(Sizes.at(I)).arg(FileSizes.at(I))
                      .arg(Ratio.at(I).Text(2), Visit.at(I).Text(3), LookUpRatio.at(I).Text(2), LookUp.at(I).Text(3)));
    }

#ifdef BENCH_OWN_ALLOCATOR
    PrintLine(QStringLiteral("   memory: not measured under a sanitizer"));
#else
    double WorstMemory = 0;
    for (qsizetype I = 0; I < Sizes.size(); ++I)
        WorstMemory = std::max(WorstMemory, double(VisitMemory.at(I).Peak) / double(FileSizes.at(I)));
    PrintLine(QStringLiteral("P4 INI read peak heap over the file's size: %1× (goal ≤ %2×) — %3")
                  .arg(WorstMemory, 0, 'f', 2).arg(MemoryGoal).arg(QLatin1String(Verdict(WorstMemory <= MemoryGoal))));
    for (qsizetype I = 0; I < Sizes.size(); ++I) {
        const double File = double(FileSizes.at(I));
        PrintLine(QStringLiteral("   at %1 entries: visited %2× in %3 allocations; by key %4× in %5; the baseline %6× in %7")
                      .arg(Sizes.at(I))
                      .arg(double(VisitMemory.at(I).Peak) / File, 0, 'f', 2).arg(VisitMemory.at(I).Allocations)
                      .arg(double(LookUpMemory.at(I).Peak) / File, 0, 'f', 2).arg(LookUpMemory.at(I).Allocations)
                      .arg(double(BaselineMemory.at(I).Peak) / File, 0, 'f', 2).arg(BaselineMemory.at(I).Allocations));
    }
#endif
}

int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    BenchIniFile Bench;
    return QTest::qExec(&Bench, argc, argv);
}

#include "bench_inifile.moc"
