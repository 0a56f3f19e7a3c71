/*
 * Feeds short lists of runs to a TSpread and compares its median, quartiles, text and verdict with
 * expected figures. The _data methods fill the tables, and Qt Test calls the method of the same
 * name without the suffix once per row; that method builds a new TSpread, so no run carries over
 * between rows.
 */
#include "BenchFigures.h"

#include <QtTest>

// The arithmetic the benchmarks' figures and verdicts stand on.
class TestBenchFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spreadPlaces_data();
    void spreadPlaces();
    void verdicts_data();
    void verdicts();
};

void TestBenchFigures::spreadPlaces_data()
{
    QTest::addColumn<QList<double>>("runs");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("lowerQuartile");
    QTest::addColumn<double>("upperQuartile");
    QTest::addColumn<QString>("text");
    QTest::newRow("one run") << QList<double>{2.5} << 2.5 << 2.5 << 2.5 << QStringLiteral("2.50 (quartiles 2.50–2.50, all 2.50–2.50)");
    // In any order; an even count's median between its middle two.
    QTest::newRow("four runs") << QList<double>{4, 1, 3, 2} << 2.5 << 1.75 << 3.25
                               << QStringLiteral("2.50 (quartiles 1.75–3.25, all 1.00–4.00)");
    // Counted from 0 in sorted order, the quartiles sit at 0.25 * 4 = 1 and 0.75 * 4 = 3, which
    // gives 20 and 40 exactly. With the four runs above, 0.25 * 3 = 0.75 falls between 1 and 2 and
    // gives 1.75.
    QTest::newRow("five runs") << QList<double>{10, 50, 20, 40, 30} << 30.0 << 20.0 << 40.0
                               << QStringLiteral("30.00 (quartiles 20.00–40.00, all 10.00–50.00)");
}

void TestBenchFigures::spreadPlaces()
{
    QFETCH(QList<double>, runs);
    QFETCH(double, median);
    QFETCH(double, lowerQuartile);
    QFETCH(double, upperQuartile);
    QFETCH(QString, text);
    TSpread Spread;
    for (const double Run : runs)
        Spread.Add(Run);
    QCOMPARE(Spread.Median(), median);
    QCOMPARE(Spread.At(0.25), lowerQuartile);
    QCOMPARE(Spread.At(0.75), upperQuartile);
    QCOMPARE(Spread.Text(2), text);
}

void TestBenchFigures::verdicts_data()
{
    QTest::addColumn<QList<double>>("runs");
    QTest::addColumn<double>("goal");
    QTest::addColumn<bool>("holds");
    QTest::newRow("all within") << QList<double>{1.0, 1.1, 1.2, 1.25} << 1.3 << true;
    QTest::newRow("at the goal") << QList<double>{1.3, 1.3, 1.3} << 1.3 << true;
    // The median within, a quarter of the runs past it: no margin, no verdict of holding.
    QTest::newRow("upper quartile past") << QList<double>{1.0, 1.2, 1.25, 1.4, 1.5} << 1.3 << false;
    // The upper quartile sits at 0.75 * 7 = 5.25, between two runs of 1.0, so the single 9.0 does
    // not reach the verdict.
    QTest::newRow("one slow run of many") << QList<double>{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 9.0} << 1.3 << true;
    // Without a run there is nothing to hold, so an empty spread must fail.
    QTest::newRow("no runs") << QList<double>{} << 1.3 << false;
}

void TestBenchFigures::verdicts()
{
    QFETCH(QList<double>, runs);
    QFETCH(double, goal);
    QFETCH(bool, holds);
    TSpread Spread;
    for (const double Run : runs)
        Spread.Add(Run);
    QCOMPARE(HoldsAtMost(Spread, goal), holds);
    QCOMPARE(QString::fromLatin1(Verdict(HoldsAtMost(Spread, goal))), holds ? QStringLiteral("holds") : QStringLiteral("fails"));
}

QTEST_APPLESS_MAIN(TestBenchFigures)
#include "tst_benchfigures.moc"
