// The progress dialog's gauge over the walks of an export of everything and of an import of
// that export: how often it repaints against how often its fill width changes, and what one
// paint costs.
//
// The fill width a position maps to is read off the pixels of a second gauge of the same size
// and range set to that position, so the count does not depend on how the gauge computes it.
#include "FpEmulator.h"
#include "components/QalProgressForm.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsExport.h"
#include "exchange/SettingsImport.h"
#include "platform/Gauge.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

constexpr int ExposeTimeout = 30000;
constexpr int PaintRounds = 15;
// What a gauge drawn with a few rectangles and a text laid out once per change takes.
constexpr double PaintGoalMicroseconds = 7.0;

class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget *Widget)
        : QObject(Widget)
    {
        Widget->installEventFilter(this);
    }
    int Count = 0;
    bool Paused = false;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && !Paused)
            ++Count;
        return false;
    }
};

// The filled pixels of a gauge's first row inside its frame.
int DrawnFill(TGauge &Gauge)
{
    const QImage Image = Gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb Fore = Gauge.ForeColor().rgb();
    const int Row = 2;
    int Filled = 0;
    for (int X = 0; X < Image.width(); ++X) {
        if (Image.pixel(X, Row) == Fore)
            ++Filled;
    }
    return Filled;
}

// What a gauge like Shown fills at each position of 0..Steps.
std::vector<int> FillsOfPositions(const TGauge &Shown, int Steps)
{
    TGauge Reference;
    Reference.setFont(Shown.font());
    Reference.resize(Shown.size());
    Reference.SetMinValue(Shown.MinValue());
    Reference.SetMaxValue(Steps);
    std::vector<int> Fills;
    for (int Position = 0; Position <= Steps; ++Position) {
        Reference.SetProgress(Position);
        Fills.push_back(DrawnFill(Reference));
    }
    return Fills;
}

struct TWalkFigures
{
    int Repaints = 0;
    int FillChanges = 0;
    int UnchangedRepaints = 0; // repaints that drew the fill already shown
    int LateChanges = 0;       // steps whose fill changed without a repaint
};

QString Verdict(bool Met)
{
    return Met ? QStringLiteral("meets it") : QStringLiteral("fails");
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const size_t Middle = Values.size() / 2;
    return Values.size() % 2 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

} // namespace

class BenchGauge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void repaintsPerExportAll();
    void repaintsPerImportAll();
    void paintTime();

private:
    TWalkFigures Walk(int Steps);
    void ReportWalk(const char *Name, int Steps);

    int m_importSteps = 0;
    // Repaints of an export-all and of an import-all as the gauge does them now.
    int m_exportRepaints = 0;
    int m_importRepaints = 0;
};

void BenchGauge::initTestCase()
{
    // As many steps as an import of everything an export of everything wrote.
    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    const QString Path = Dir.filePath(QStringLiteral("all.xch"));
    FpEmulator Device;
    const QVariant Driver = QVariant::fromValue(static_cast<QObject *>(&Device));
    {
        TIniFile File(Path);
        TSettingsExporter Exporter(
            Driver,
            [&File](const QByteArray &Section, const QByteArray &Key, const QByteArray &Value) {
                File.WriteString(Section, Key, Value);
            },
            nullptr);
        Exporter.ExportHeader();
        Exporter.ExportAllSettings();
    }
    const TIniFile File(Path);
    m_importSteps = TSettingsImporter(Driver, File).StepCount();
    QVERIFY(m_importSteps > 0);
}

TWalkFigures BenchGauge::Walk(int Steps)
{
    TWalkFigures Figures;
    const auto Form = TQalProgressForm::CreateShown(0, Steps);
    if (!QTest::qWaitForWindowExposed(Form.get(), ExposeTimeout))
        return Figures;
    QCoreApplication::processEvents();

    const std::vector<int> Fills = FillsOfPositions(*Form->Gauge, Steps);
    int Shown = DrawnFill(*Form->Gauge);
    auto *Paints = new TPaintCounter(Form->Gauge);
    for (int Step = 1; Step <= Steps; ++Step) {
        const int Before = Paints->Count;
        Form->StepBy(1);
        const bool Repainted = Paints->Count != Before;
        const bool Changed = Fills[size_t(Step)] != Fills[size_t(Step) - 1];
        Figures.FillChanges += Changed;
        Figures.LateChanges += Changed && !Repainted;
        if (Repainted) {
            Paints->Paused = true;
            const int Drawn = DrawnFill(*Form->Gauge);
            Paints->Paused = false;
            Figures.UnchangedRepaints += Drawn == Shown;
            Shown = Drawn;
        }
    }
    Figures.Repaints = Paints->Count;
    return Figures;
}

void BenchGauge::ReportWalk(const char *Name, int Steps)
{
    const TWalkFigures Figures = Walk(Steps);
    QVERIFY2(Figures.FillChanges > 0, "the progress dialog did not show");
    const bool Met = Figures.Repaints == Figures.FillChanges && Figures.UnchangedRepaints == 0
                     && Figures.LateChanges == 0;
    qInfo().noquote() << QStringLiteral("P3 gauge repaints per %1 (%2 steps): %3 for %4 changes of the fill "
                                        "width (goal: equal, each at its step) — %5; %6 repaint an "
                                        "unchanged fill, %7 changes wait for a later step")
                             .arg(QLatin1String(Name))
                             .arg(Steps)
                             .arg(Figures.Repaints)
                             .arg(Figures.FillChanges)
                             .arg(Verdict(Met))
                             .arg(Figures.UnchangedRepaints)
                             .arg(Figures.LateChanges);
    (Steps == ExportLimits::Steps ? m_exportRepaints : m_importRepaints) = Figures.Repaints;
}

void BenchGauge::repaintsPerExportAll()
{
    ReportWalk("export-all", ExportLimits::Steps);
}

void BenchGauge::repaintsPerImportAll()
{
    ReportWalk("import-all", m_importSteps);
}

void BenchGauge::paintTime()
{
    // Each round walks the gauge of a shown dialog through every position of an export-all
    // and times each repaint the walk asks for; then repaints, as often, a widget of the same
    // size in the same dialog that draws nothing, which is what any repaint costs.
    const auto Form = TQalProgressForm::CreateShown(0, ExportLimits::Steps);
    QVERIFY(QTest::qWaitForWindowExposed(Form.get(), ExposeTimeout));
    TGauge *const Gauge = Form->Gauge;
    auto *const Blank = new QWidget(Form.get());
    Blank->setAttribute(Qt::WA_OpaquePaintEvent);
    Blank->setGeometry(Gauge->geometry().translated(0, Gauge->height()));
    Blank->show();
    QCoreApplication::processEvents();

    std::vector<double> Paints;
    std::vector<double> Blanks;
    std::vector<double> RoundMedians;
    QElapsedTimer Clock;
    for (int Round = 0; Round < PaintRounds; ++Round) {
        Gauge->SetProgress(0);
        std::vector<double> Times;
        for (int Position = 1; Position <= ExportLimits::Steps; ++Position) {
            Clock.start();
            Gauge->SetProgress(Position);
            Times.push_back(double(Clock.nsecsElapsed()) / 1000.0);
        }
        for (int Position = 1; Position <= ExportLimits::Steps; ++Position) {
            Clock.start();
            Blank->repaint();
            Blanks.push_back(double(Clock.nsecsElapsed()) / 1000.0);
        }
        RoundMedians.push_back(Median(Times));
        Paints.insert(Paints.end(), Times.begin(), Times.end());
    }
    const double Paint = Median(Paints);
    const double Machinery = Median(Blanks);
    const auto [Fastest, Slowest] = std::minmax_element(RoundMedians.begin(), RoundMedians.end());
    qInfo().noquote() << QStringLiteral("P1 gauge paint: %1 µs per repaint, median of %2 (round medians "
                                        "%3–%4 µs; a widget that draws nothing: %5 µs) (goal: ≤ %6 µs) — %7")
                             .arg(Paint, 0, 'f', 1)
                             .arg(Paints.size())
                             .arg(*Fastest, 0, 'f', 1)
                             .arg(*Slowest, 0, 'f', 1)
                             .arg(Machinery, 0, 'f', 1)
                             .arg(PaintGoalMicroseconds, 0, 'f', 0)
                             .arg(Verdict(Paint <= PaintGoalMicroseconds));
    qInfo().noquote() << QStringLiteral("P1 gauge share: %1 ms per export-all (%2 repaints), %3 ms per "
                                        "import-all (%4 repaints)")
                             .arg(Paint * m_exportRepaints / 1000.0, 0, 'f', 2)
                             .arg(m_exportRepaints)
                             .arg(Paint * m_importRepaints / 1000.0, 0, 'f', 2)
                             .arg(m_importRepaints);
}

QTEST_MAIN(BenchGauge)
#include "bench_gauge.moc"
