// Times export and import against the emulated device without link delay, and the INI reader
// on files of growing size.
//
// The figures (the slots named figure...) print one line each, with the goal it is held
// against. A flow's own time is the flow as the button runs it once the operator has chosen
// (the progress dialog shown, the exchange file written or read, the target replaced; no main
// dialog behind it) minus the bare driver calls of the same walk: the members the flow called,
// in the same order with the same arguments, resolved beforehand and called straight through
// the meta-object, so that what remains is the dialog's work alone, finding the members by
// name included. Every figure is the median of several runs; the spread is printed beside it.
#include "FpEmulator.h"
#include "components/QalProgressForm.h"
#include "driver/DriverAccess.h"
#include "driver/DriverResults.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsExport.h"
#include "exchange/SettingsImport.h"
#include "exchangeui/FileChooser.h"
#include "exchangeui/Wizard_Export.h"
#include "exchangeui/Wizard_Import.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Every purpose is a step of an export of everything; the pictures take none there.
constexpr int ExportAllSettingsWalked = ExportLimits::Steps - 1;
constexpr double OwnTimeGoal = 10.0;    // µs per setting
constexpr double GrowthGoal = 11.0;     // 70 000 entries over 7 000
constexpr double OverQSettingsGoal = 0.5;
constexpr int FlowRuns = 21;
constexpr int IniRuns = 11;
const QList<qsizetype> IniSizes = {700, 7000, 70000};

QVariant DriverOf(FpEmulator &Device)
{
    return QVariant::fromValue(static_cast<QObject *>(&Device));
}

void ExportInto(FpEmulator &Device, const TEntrySink &Sink)
{
    TSettingsExporter Exporter(DriverOf(Device), Sink, nullptr);
    Exporter.ExportHeader();
    Exporter.ExportAllSettings();
}

// One entry of a file as the import hands it to the driver.
struct Entry
{
    QByteArray Section;
    QByteArray Key;
    QByteArray Value;
};

qint64 NanosecondsOf(const std::function<void()> &Work)
{
    QElapsedTimer Timer;
    Timer.start();
    Work();
    return Timer.nsecsElapsed();
}

// The median and the spread of a set of runs, in milliseconds.
struct TRuns
{
    std::vector<qint64> Nanoseconds;

    double Median() const
    {
        std::vector<qint64> Sorted = Nanoseconds;
        std::sort(Sorted.begin(), Sorted.end());
        const std::size_t N = Sorted.size();
        const double Middle = N % 2 ? double(Sorted[N / 2]) : (double(Sorted[N / 2 - 1]) + double(Sorted[N / 2])) / 2;
        return Middle / 1e6;
    }
    double Min() const { return double(*std::min_element(Nanoseconds.begin(), Nanoseconds.end())) / 1e6; }
    double Max() const { return double(*std::max_element(Nanoseconds.begin(), Nanoseconds.end())) / 1e6; }
};

const char *Verdict(bool Holds)
{
    return Holds ? "holds" : "fails";
}

void PrintLine(const QString &Line)
{
    std::fflush(stderr);
    std::printf("%s\n", Line.toUtf8().constData());
    std::fflush(stdout);
}

// The progress dialog alone, as a flow of Steps steps shows and steps it: what of a flow's own
// time is the dialog's painting.
TRuns ProgressAlone(int Max, int Steps, const QString &Status)
{
    TRuns Runs;
    for (int Run = 0; Run < FlowRuns; ++Run) {
        Runs.Nanoseconds.push_back(NanosecondsOf([&] {
            const std::unique_ptr<TQalProgressForm> Progress = TQalProgressForm::CreateShown(0, Max);
            Progress->SetStatus(Status);
            for (int Step = 0; Step < Steps; ++Step)
                Progress->StepBy(1);
        }));
    }
    return Runs;
}

// The driver members a flow called, resolved once, called again in the same order with the
// same arguments.
class TReplay
{
public:
    // Compare() checks that the calls made again answered as the first ones did.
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

const QList<QByteArray> IniSections = {QByteArrayLiteral("Values"), QByteArrayLiteral("Captions")};

// Every entry of the sections read as an import reads them: the keys listed, then each read.
qsizetype ReadWithIniFile(const QString &Path)
{
    const TIniFile File(Path);
    qsizetype Entries = 0;
    for (const QByteArray &Section : IniSections) {
        for (const QByteArray &Key : File.ReadSection(Section)) {
            if (!File.ReadString(Section, Key, QByteArray()).isNull())
                ++Entries;
        }
    }
    return Entries;
}

qsizetype ReadWithQSettings(const QString &Path)
{
    QSettings File(Path, QSettings::IniFormat);
    qsizetype Entries = 0;
    for (const QByteArray &Section : IniSections) {
        File.beginGroup(QString::fromLatin1(Section));
        for (const QString &Key : File.childKeys()) {
            if (File.value(Key).isValid())
                ++Entries;
        }
        File.endGroup();
    }
    return Entries;
}

} // namespace

class BenchExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void exportToFile();
    void exportDriverCallsOnly();
    void importFromFile();
    void importDriverCallsOnly();
    void figureExportAll();
    void figureImportAll();
    void figureIniRead();

private:
    void OwnTimeFigure(const char *Name, const std::function<void()> &Flow, int Walked, int ProgressMax,
                       const QString &Status);
    QString NewPath() { return m_dir.filePath(QStringLiteral("bench-%1.xch").arg(m_next++)); }

    QTemporaryDir m_dir;
    int m_next = 0;
    FpEmulator m_device;
    QString m_exported;
    QList<Entry> m_entries;
};

void BenchExchange::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The pause after the exchange speed is a wait for the device, not work.
    SpeedChangePauseFunction() = [](int) {};
    m_exported = NewPath();
    TIniFile File(m_exported);
    ExportInto(m_device, [&](const QByteArray &S, const QByteArray &K, const QByteArray &V) {
        File.WriteString(S, K, V);
        m_entries.append({S, K, V});
    });
    m_device.clearTrace();
    qInfo("a full export holds %lld entries", static_cast<long long>(m_entries.size()));
}

void BenchExchange::cleanupTestCase()
{
    SpeedChangePauseFunction() = {};
    SetFileChooser({});
}

void BenchExchange::exportToFile()
{
    // The file as the export writes it: held, then staged beside the target and put in its place.
    const QString Target = NewPath();
    QBENCHMARK {
        TStagedExchangeFile Staged(Target);
        TIniFile File(Staged.Path(), Target, TIniFile::TWriteMode::Deferred);
        ExportInto(m_device, [&File](const QByteArray &S, const QByteArray &K, const QByteArray &V) {
            File.WriteString(S, K, V);
        });
        Staged.Write(File.Content());
        Staged.Commit();
        m_device.clearTrace();
    }
}

void BenchExchange::exportDriverCallsOnly()
{
    QBENCHMARK {
        ExportInto(m_device, [](const QByteArray &, const QByteArray &, const QByteArray &) {});
        m_device.clearTrace();
    }
}

void BenchExchange::importFromFile()
{
    QBENCHMARK {
        const TIniFile File(m_exported);
        TSettingsImporter Importer(DriverOf(m_device), File);
        Importer.Run(nullptr);
        m_device.clearTrace();
    }
}

void BenchExchange::importDriverCallsOnly()
{
    // The import's driver calls for the same entries, decoded beforehand.
    using namespace DriverAccess;
    QList<QPair<int, double>> Values;
    QList<QPair<int, QString>> Captions;
    QList<QString> Records;
    for (const Entry &E : std::as_const(m_entries)) {
        if (E.Section == ExchangeFormat::ValuesSection()) {
            double Value = 0;
            QVERIFY(ExchangeFormat::ParseValue(E.Value, QLocale(), &Value));
            Values.append({E.Key.toInt(), Value});
        } else if (E.Section == ExchangeFormat::CaptionsSection()) {
            Captions.append({E.Key.toInt(), ExchangeFormat::CaptionFromEntry(E.Value.mid(1, E.Value.size() - 2))});
        } else if (E.Section == ExchangeFormat::PicturesSection()) {
            Records.append(QString::fromLatin1(E.Value));
        }
    }
    const QVariant Driver = DriverOf(m_device);
    QBENCHMARK {
        for (const auto &[Purpose, Value] : std::as_const(Values)) {
            Put(Driver, "ValuePurpose", Purpose);
            Put(Driver, "Value", Value);
            GetInt(Driver, "SetValue");
        }
        for (const auto &[Purpose, Text] : std::as_const(Captions)) {
            Put(Driver, "CaptionPurpose", Purpose);
            Put(Driver, "Caption", Text);
            GetInt(Driver, "SetCaption");
        }
        GetInt(Driver, "ClearPictureArray");
        Put(Driver, "RecordType", 3);
        Put(Driver, "ShowProgress", false);
        bool Open = false;
        for (const QString &Record : std::as_const(Records)) {
            if (Record.isEmpty()) {
                GetInt(Driver, "EndAdd");
                Open = false;
                continue;
            }
            if (!Open)
                GetInt(Driver, "BeginAdd");
            Open = true;
            Put(Driver, "OutboundStream", Record);
            GetInt(Driver, "SetRecord");
        }
        GetInt(Driver, "ClearOutput");
        m_device.clearTrace();
    }
}

// Times a flow against the bare driver calls it makes, replayed with the members found
// beforehand, and prints the flow's own time per setting walked and the progress dialog's share.
void BenchExchange::OwnTimeFigure(const char *Name, const std::function<void()> &Flow, int Walked,
                                  int ProgressMax, const QString &Status)
{
    m_device.clearTrace();
    Flow();
    const TReplay Bare(m_device);
    QVERIFY(Bare.Size() > Walked);
    m_device.clearTrace();
    Bare.Run();
    QVERIFY2(Bare.SameAsTraced(), "the bare calls answer otherwise than the flow's");

    TRuns Routine, Calls;
    for (int Run = 0; Run < FlowRuns; ++Run) {
        m_device.clearTrace();
        Routine.Nanoseconds.push_back(NanosecondsOf(Flow));
        m_device.clearTrace();
        Calls.Nanoseconds.push_back(NanosecondsOf([&Bare] { Bare.Run(); }));
    }
    m_device.clearTrace();

    const double Own = (Routine.Median() - Calls.Median()) * 1000 / Walked;
    PrintLine(QStringLiteral("P1 %1 own time per setting: %2 µs (goal ≤ %3 µs) — %4")
                  .arg(QLatin1String(Name)).arg(Own, 0, 'f', 2).arg(OwnTimeGoal)
                  .arg(QLatin1String(Verdict(Own <= OwnTimeGoal))));
    PrintLine(QStringLiteral("   flow %1 ms (%2–%3), bare calls %4 ms (%5–%6), %7 settings walked, median of %8")
                  .arg(Routine.Median(), 0, 'f', 2).arg(Routine.Min(), 0, 'f', 2).arg(Routine.Max(), 0, 'f', 2)
                  .arg(Calls.Median(), 0, 'f', 2).arg(Calls.Min(), 0, 'f', 2).arg(Calls.Max(), 0, 'f', 2)
                  .arg(Walked).arg(FlowRuns));
    const TRuns Progress = ProgressAlone(ProgressMax, Walked, Status);
    PrintLine(QStringLiteral("   of the own time, the progress dialog alone: %1 µs per setting")
                  .arg(Progress.Median() * 1000 / Walked, 0, 'f', 1));
}

void BenchExchange::figureExportAll()
{
    // As "Экспорт" runs once every node stayed checked and a file was chosen; the file is
    // replaced by every run, as a second export into the same file does.
    const QVariant Driver = DriverOf(m_device);
    TSelectedSettings All;
    All.AllSelected = true;
    const QString Target = NewPath();
    OwnTimeFigure("export-all", [&] { ExportSettingsTo(Driver, All, Target); }, ExportAllSettingsWalked,
                  ExportLimits::Steps, QStringLiteral("Экспорт настроек"));
    QVERIFY(TIniFile(Target).ReadSection(ExchangeFormat::ValuesSection()).size() > 0);
}

void BenchExchange::figureImportAll()
{
    // As "Импорт" runs once the file was chosen.
    const QVariant Driver = DriverOf(m_device);
    SetFileChooser([this](QWidget *, TFileDialogKind) { return m_exported; });
    const auto Flow = [&Driver] {
        if (!ImportSettings(Driver))
            QFAIL("the import did not run");
    };
    const TIniFile File(m_exported);
    const int Walked = TSettingsImporter(Driver, File).StepCount();
    OwnTimeFigure("import-all", Flow, Walked, Walked, QStringLiteral("Импорт настроек"));
    SetFileChooser({});
}

void BenchExchange::figureIniRead()
{
    // Each run reads a copy of its own: QSettings keeps what it parsed of a file that has not
    // changed, and would not read it again.
    QList<TRuns> Ini, Settings;
    for (const qsizetype Count : IniSizes) {
        const QByteArray Content = IniContent(Count);
        QStringList Copies;
        for (int Run = 0; Run <= IniRuns; ++Run) {
            Copies << NewPath();
            QFile Copy(Copies.last());
            QVERIFY(Copy.open(QIODevice::WriteOnly));
            QCOMPARE(Copy.write(Content), Content.size());
        }
        // The first copy warms both readers up.
        QCOMPARE(ReadWithIniFile(Copies.first()), Count);
        QCOMPARE(ReadWithQSettings(Copies.first()), Count);
        TRuns OwnRuns, SettingsRuns;
        for (int Run = 1; Run <= IniRuns; ++Run) {
            qsizetype Read = 0;
            OwnRuns.Nanoseconds.push_back(NanosecondsOf([&] { Read = ReadWithIniFile(Copies.at(Run)); }));
            QCOMPARE(Read, Count);
            SettingsRuns.Nanoseconds.push_back(NanosecondsOf([&] { Read = ReadWithQSettings(Copies.at(Run)); }));
            QCOMPARE(Read, Count);
        }
        for (const QString &Copy : std::as_const(Copies))
            QFile::remove(Copy);
        Ini.append(OwnRuns);
        Settings.append(SettingsRuns);
    }

    const double Growth = Ini.at(2).Median() / Ini.at(1).Median();
    PrintLine(QStringLiteral("P4 INI read 700 / 7 000 / 70 000 entries: %1, %2, %3 ms; 70 000 over 7 000 = %4× (goal ≤ %5×) — %6")
                  .arg(Ini.at(0).Median(), 0, 'f', 3).arg(Ini.at(1).Median(), 0, 'f', 2).arg(Ini.at(2).Median(), 0, 'f', 1)
                  .arg(Growth, 0, 'f', 2).arg(GrowthGoal).arg(QLatin1String(Verdict(Growth <= GrowthGoal))));
    QStringList Ratios;
    double Worst = 0;
    for (qsizetype I = 0; I < IniSizes.size(); ++I) {
        const double Ratio = Ini.at(I).Median() / Settings.at(I).Median();
        Worst = std::max(Worst, Ratio);
        Ratios << QStringLiteral("%1 at %2 (QSettings %3 ms)")
                      .arg(Ratio, 0, 'f', 2).arg(IniSizes.at(I)).arg(Settings.at(I).Median(), 0, 'f', 2);
    }
    PrintLine(QStringLiteral("P4 INI read over QSettings: %1× (goal ≤ %2×) — %3")
                  .arg(Worst, 0, 'f', 2).arg(OverQSettingsGoal).arg(QLatin1String(Verdict(Worst <= OverQSettingsGoal))));
    PrintLine(QStringLiteral("   the largest of %1; INI read spread %2–%3 ms at 70 000, median of %4")
                  .arg(Ratios.join(QStringLiteral(", ")))
                  .arg(Ini.at(2).Min(), 0, 'f', 1).arg(Ini.at(2).Max(), 0, 'f', 1).arg(IniRuns));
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
