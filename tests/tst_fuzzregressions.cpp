#include "FuzzHarness.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Replays every input that ever broke a fuzz harness (fuzz/regressions/<target>/), and every
// seed of the fuzz corpus (fuzz/corpus/<target>/), through the same harness functions the
// fuzzers run. A broken check fails the row; a crash takes the whole test down.
class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void replay_data();
    void replay();
};

namespace {

[[noreturn]] void Throw(const QString &What)
{
    throw FuzzHarness::TFailure(What.toStdString());
}

} // namespace

void TestFuzzRegressions::initTestCase()
{
    FuzzHarness::SetFailureHandler(&Throw);
}

void TestFuzzRegressions::replay_data()
{
    QTest::addColumn<int>("harness");
    QTest::addColumn<QString>("path");

    const QDir Root(QStringLiteral(ECRWIZARD_FUZZ_DIR));
    int Seeds = 0;
    const QList<FuzzHarness::THarness> &All = FuzzHarness::Harnesses();
    for (int H = 0; H < All.size(); ++H) {
        for (const QString &Kind : {QStringLiteral("regressions"), QStringLiteral("corpus")}) {
            const QString Sub = Kind + QLatin1Char('/') + QString::fromLatin1(All.at(H).Name);
            const QDir Folder(Root.filePath(Sub));
            const QStringList Files = Folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QString &File : Files) {
                const QString Row = Sub + QLatin1Char('/') + File;
                QTest::newRow(qPrintable(Row)) << H << Folder.filePath(File);
            }
            if (Kind == QLatin1String("corpus"))
                Seeds += int(Files.size());
        }
    }
    // Every harness has seeds; none at all means the folder was not found.
    QVERIFY2(Seeds > 0, qPrintable(QStringLiteral("no fuzz corpus under %1").arg(Root.path())));
}

void TestFuzzRegressions::replay()
{
    QFETCH(int, harness);
    QFETCH(QString, path);

    QFile File(path);
    QVERIFY2(File.open(QIODevice::ReadOnly), qPrintable(File.errorString()));
    const QByteArray Input = File.readAll();
    try {
        FuzzHarness::Harnesses().at(harness).Run(Input);
    } catch (const FuzzHarness::TFailure &Failure) {
        QFAIL(Failure.what());
    }
}

QTEST_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
