// ecr-xch on the device service: diff asks the device what a write would answer, and writes
// nothing; after an import of the same file it finds no change.
#include "BusService.h"
#include "exchange/Cp1251.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct RRun
{
    int Status = -1;
    QByteArray Out;
    QString Err;
};

} // namespace

class TestEcrXchBus : public QObject
{
    Q_OBJECT

private:
    RRun Run(const QStringList &Arguments) const;
    // The service's device as every client sees it.
    double DeviceValue(int Purpose) const;

    QTemporaryDir FDir;
    std::unique_ptr<TBusService> FService;

private Q_SLOTS:
    void init();
    void cleanup();
    void diffAsksWithoutWriting();
};

RRun TestEcrXchBus::Run(const QStringList &Arguments) const
{
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    Environment.insert(QStringLiteral("HOME"), FDir.path());
    Environment.insert(QStringLiteral("XDG_DATA_HOME"), FDir.filePath(QStringLiteral("data")));
    Process.setProcessEnvironment(Environment);
    Process.start(QStringLiteral(ECRXCH_PROGRAM),
                  QStringList{QStringLiteral("--device"), QStringLiteral("dbus:") + FService->Name()} + Arguments);
    RRun Result;
    if (!Process.waitForFinished(120000) || Process.exitStatus() != QProcess::NormalExit)
        return Result;
    Result.Status = Process.exitCode();
    Result.Out = Process.readAllStandardOutput();
    Result.Err = QString::fromUtf8(Process.readAllStandardError());
    return Result;
}

double TestEcrXchBus::DeviceValue(int Purpose) const
{
    const std::unique_ptr<QDBusInterface> Device = FService->Connect();
    const QDBusMessage Reply = Device->call(QStringLiteral("ReadValue"), Purpose);
    return Reply.arguments().value(1).toDouble();
}

void TestEcrXchBus::init()
{
    QVERIFY(FDir.isValid());
    FService = std::make_unique<TBusService>(FDir.filePath(QStringLiteral("device.json")));
    QVERIFY(FService->Start());
}

void TestEcrXchBus::cleanup()
{
    QVERIFY(FService->Stop());
    FService.reset();
}

void TestEcrXchBus::diffAsksWithoutWriting()
{
    const QString File = FDir.filePath(QStringLiteral("fleet.xch"));
    QFile Out(File);
    QVERIFY(Out.open(QIODevice::WriteOnly));
    // A change, a read-only counter, a read-only caption, a value out of its bounds.
    Out.write(ToCp1251(QStringLiteral("[Values]\r\n60=9\r\n1=5\r\n61=999\r\n[Captions]\r\n30=\"ФР-01\"\r\n")));
    Out.close();
    const double Before = DeviceValue(60);
    QVERIFY(Before != 9);

    const RRun First = Run({QStringLiteral("diff"), QStringLiteral("--json"), File});
    QCOMPARE(First.Status, 1);
    const QJsonObject Report = QJsonDocument::fromJson(First.Out).object();
    QCOMPARE(Report.value(QStringLiteral("writesChecked")).toBool(), true);
    const QJsonObject Counts = Report.value(QStringLiteral("counts")).toObject();
    QCOMPARE(Counts.value(QStringLiteral("differs")).toInt(), 1);
    QCOMPARE(Counts.value(QStringLiteral("readOnly")).toInt(), 2);
    QCOMPARE(Counts.value(QStringLiteral("refused")).toInt(), 1);
    // The check wrote nothing: the change is still to be made.
    QCOMPARE(DeviceValue(60), Before);

    const RRun Import = Run({QStringLiteral("import"), QStringLiteral("--no-backup"), File});
    QVERIFY2(Import.Status == 0, qPrintable(Import.Err));
    QCOMPARE(DeviceValue(60), 9.0);
    const RRun Again = Run({QStringLiteral("diff"), File});
    QVERIFY2(Again.Status == 0, Again.Out.constData());
    QVERIFY2(Again.Out.contains("1 same, 0 differ; not taken by the device: 2 read-only, 1 refused"), Again.Out.constData());
}

QTEST_GUILESS_MAIN(TestEcrXchBus)
#include "tst_ecrxchbus.moc"
