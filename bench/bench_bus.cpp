// Times an export of everything over the session bus, with fpemulator-service as the device,
// against the bus's own round trip on this machine, and prints the cost of each call of the
// export in round trips. The same export, and an import of its file, from a service with a
// 115200-baud link are set against the link's own time: what the emulated link charges for the
// same walk's exchanges by the bytes they carry, taken from an emulator in this process that
// walks the same device; and the export without delay against the one with it.
//
// Beside that, the wait of one client's single read while others read long batches, in exchanges
// of the link: the service serves its clients in turns of one exchange, so a read waits for one
// exchange of each batch at most, however long the batches are.
//
// The library calls through the connection itself, which has no hook, so the calls are counted
// by a relay in this process: an object on a connection of its own that passes every call on to
// the service and notes it. The relay only counts; its extra hop is never timed. The round trip
// and the export are taken interleaved, run by run, through the same connection.
#include "BenchFigures.h"
#include "BusService.h"
#include "FpDeviceAddress.h"
#include "FpEmulator.h"
#include "FpLink.h"
#include "driver/DeviceClaim.h"
#include "driver/DriverResults.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsImport.h"
#include "exchange/SettingSelection.h"
#include "exchange/SettingsExport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr double RoundTripGoal = 1.5; // round trips per call of the export
constexpr double LinkGoal = 1.1;      // the export over a slow link, over the link's own time
constexpr double NoDelayShareGoal = 0.1; // the export without link delay, over the same at 115200 baud
constexpr int ExportRuns = 21;
constexpr int LinkRuns = 5;           // about a second each
constexpr int RoundTripsPerRun = 51;
constexpr int LinkBaud = 115200;
// A single read beside batches: how many reads are timed in each case.
constexpr int ReadsBesideBatches = 21;

const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString PeerInterface = QStringLiteral("org.freedesktop.DBus.Peer");
const QString RelayConnection = QStringLiteral("bench-bus-relay");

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

// The file without the device's clock, which moves between two exports.
QByteArray SettingsOf(const QString &Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray Kept;
    for (const QByteArray &Line : File.readAll().split('\n')) {
        if (!Line.startsWith("Date=") && !Line.startsWith("Time="))
            Kept += Line + '\n';
    }
    return Kept;
}

// The calls the relay passed on, by member, and what the device behind them did: one driver
// call a method, one a setting for the batch reads, none for a property. Sent holds the calls
// themselves, addressed to the service, to be sent again without the library.
struct TTally
{
    QMap<QString, int> Members;
    int DeviceCalls = 0;
    QList<QDBusMessage> Sent;

    int Calls() const
    {
        int Sum = 0;
        for (const int Count : Members)
            Sum += Count;
        return Sum;
    }
    QString Listed() const
    {
        QStringList Parts;
        for (auto It = Members.cbegin(); It != Members.cend(); ++It)
            Parts << QStringLiteral("%1 %2").arg(It.key()).arg(It.value());
        return Parts.join(QStringLiteral(", "));
    }
};

bool IsBatchRead(const QDBusMessage &Call)
{
    return Call.member() == QLatin1String("ReadValues") || Call.member() == QLatin1String("ReadCaptions");
}

// An argument as it came in, in a form that can be sent more than once: a list of purposes
// arrives as the bus's array, which is read once.
QVariant Resendable(const QVariant &Argument)
{
    if (Argument.metaType() == QMetaType::fromType<QDBusArgument>()
        && qvariant_cast<QDBusArgument>(Argument).currentSignature() == QLatin1String("ai"))
        return QVariant::fromValue(qdbus_cast<QList<int>>(Argument));
    return Argument;
}

// Passes every call to its path on to the service and notes it. Lives in a thread of its own:
// the export blocks the main thread in each call it makes to the relay.
class TCountingRelay : public QDBusVirtualObject
{
public:
    explicit TCountingRelay(const QString &Service)
        : FService(Service)
    {
    }

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &Message, const QDBusConnection &Connection) override
    {
        QDBusMessage Forward = QDBusMessage::createMethodCall(FService, Message.path(), Message.interface(),
                                                              Message.member());
        QList<QVariant> Arguments;
        for (const QVariant &Argument : Message.arguments())
            Arguments << Resendable(Argument);
        Forward.setArguments(Arguments);
        const QDBusMessage Reply = Connection.call(Forward);
        Note(Forward, Reply);
        Connection.send(Reply.type() == QDBusMessage::ReplyMessage
                            ? Message.createReply(Reply.arguments())
                            : Message.createErrorReply(Reply.errorName(), Reply.errorMessage()));
        return true;
    }

    // What was passed on since the last Take().
    TTally Take()
    {
        const QMutexLocker Lock(&FLock);
        return std::exchange(FTally, TTally());
    }

private:
    void Note(const QDBusMessage &Call, const QDBusMessage &Reply)
    {
        int Device = 0;
        if (Call.interface() == QLatin1String(FpDeviceAddress::Interface)) {
            // A batch answers one code a setting read.
            Device = IsBatchRead(Call) && !Reply.arguments().isEmpty()
                         ? int(qdbus_cast<QList<int>>(Reply.arguments().constFirst()).size())
                         : 1;
        }
        const QMutexLocker Lock(&FLock);
        ++FTally.Members[Call.member()];
        FTally.Sent << Call;
        FTally.DeviceCalls += Device;
    }

    const QString FService;
    QMutex FLock;
    TTally FTally;
};

// The relay on a connection of its own, served by a thread of its own.
class TRelayHost
{
public:
    explicit TRelayHost(const QString &Service)
        : FRelay(std::make_unique<TCountingRelay>(Service))
        , FConnection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, RelayConnection))
    {
        FThread.start();
        FRelay->moveToThread(&FThread);
        FRegistered = FConnection.registerVirtualObject(QLatin1String(FpDeviceAddress::ObjectPath), FRelay.get());
    }

    ~TRelayHost()
    {
        FConnection.unregisterObject(QLatin1String(FpDeviceAddress::ObjectPath));
        QDBusConnection::disconnectFromBus(RelayConnection);
        FThread.quit();
        FThread.wait();
    }

    TRelayHost(const TRelayHost &) = delete;
    TRelayHost &operator=(const TRelayHost &) = delete;

    bool Registered() const { return FRegistered; }
    QString Name() const { return FConnection.baseService(); }
    TCountingRelay &Relay() { return *FRelay; }

private:
    QThread FThread;
    std::unique_ptr<TCountingRelay> FRelay;
    QDBusConnection FConnection;
    bool FRegistered = false;
};

std::unique_ptr<QDBusInterface> DeviceAt(const QString &Service)
{
    return std::make_unique<QDBusInterface>(Service, QLatin1String(FpDeviceAddress::ObjectPath),
                                            QLatin1String(FpDeviceAddress::Interface), QDBusConnection::sessionBus());
}

QVariant DriverOf(QDBusInterface &Device)
{
    return QVariant::fromValue(static_cast<QObject *>(&Device));
}

void ExportAll(QDBusInterface &Device, const QString &Target)
{
    TSelectedSettings All;
    All.AllSelected = true;
    ExportSelectionTo(DriverOf(Device), All, Target, nullptr);
}

// The same walk with its entries dropped: the export without its file.
void WalkAll(QDBusInterface &Device)
{
    TSettingsExporter Exporter(DriverOf(Device), [](const QByteArray &, const QByteArray &, const QByteArray &) {},
                               nullptr);
    Exporter.ExportHeader();
    Exporter.ExportAllSettings();
}

// A blocking call of the device's object and its time; false when it was not answered.
bool TimedCall(QDBusInterface &Device, const QDBusMessage &Call, qint64 *Nanoseconds)
{
    QDBusMessage Reply;
    *Nanoseconds = NanosecondsOf([&] { Reply = Device.connection().call(Call, QDBus::Block); });
    return Reply.type() == QDBusMessage::ReplyMessage;
}

// The cheapest call the export itself makes: a property read, as the header's are.
QDBusMessage ResultCodeRead(const QDBusInterface &Device)
{
    QDBusMessage Call = QDBusMessage::createMethodCall(Device.service(), Device.path(), PropertiesInterface,
                                                       QStringLiteral("Get"));
    Call << Device.interface() << QStringLiteral("ResultCode");
    return Call;
}

// The export's calls sent again through the device's connection, built beforehand: the bus and
// the service without the library. False when one is not answered.
bool SendAll(const QDBusInterface &Device, const QList<QDBusMessage> &Calls)
{
    for (const QDBusMessage &Call : Calls) {
        if (Device.connection().call(Call, QDBus::Block).type() != QDBusMessage::ReplyMessage)
            return false;
    }
    return true;
}

QDBusMessage PeerPing(const QDBusInterface &Device)
{
    return QDBusMessage::createMethodCall(Device.service(), Device.path(), PeerInterface, QStringLiteral("Ping"));
}

} // namespace

class BenchBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void figureExportOverBus();
    void figureExportOverLink();
    void figureReadBesideBatches_data();
    void figureReadBesideBatches();

private:
    QString NewPath() { return m_dir.filePath(QStringLiteral("bench-%1.xch").arg(m_next++)); }
    TTally CountedExport(const QString &Service);
    bool RoundTrips(QDBusInterface &Device, const QDBusMessage &Call, int Count, TRuns *Runs);

    QTemporaryDir m_dir;
    int m_next = 0;
    std::unique_ptr<TBusService> m_service;
    std::unique_ptr<TBusService> m_linked;
    double m_noDelayExport = 0; // ms, the median of the export without link delay
};

void BenchBus::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run under dbus-run-session");
    qDBusRegisterMetaType<QList<int>>();
    m_service = std::make_unique<TBusService>(m_dir.filePath(QStringLiteral("device.json")));
    QVERIFY(m_service->Start());
    m_linked = std::make_unique<TBusService>(m_dir.filePath(QStringLiteral("linked.json")),
                                             QStringList{QStringLiteral("--link-baud"), QString::number(LinkBaud)});
    QVERIFY(m_linked->Start());
}

void BenchBus::cleanupTestCase()
{
    if (m_linked)
        QVERIFY(m_linked->Stop());
    if (m_service)
        QVERIFY(m_service->Stop());
}

// One export of everything through the relay, and the calls it made; the file must be the one
// the export straight to the service writes, so that the calls counted are those timed.
TTally BenchBus::CountedExport(const QString &Service)
{
    TRelayHost Host(Service);
    if (!Host.Registered())
        return {};
    const std::unique_ptr<QDBusInterface> Device = DeviceAt(Host.Name());
    if (!Device->isValid())
        return {};
    Host.Relay().Take(); // the interface's own introspection
    const QString Relayed = NewPath();
    ExportAll(*Device, Relayed);
    const TTally Tally = Host.Relay().Take();

    const std::unique_ptr<QDBusInterface> Direct = DeviceAt(Service);
    const QString Straight = NewPath();
    ExportAll(*Direct, Straight);
    return SettingsOf(Relayed) == SettingsOf(Straight) ? Tally : TTally();
}

bool BenchBus::RoundTrips(QDBusInterface &Device, const QDBusMessage &Call, int Count, TRuns *Runs)
{
    for (int I = 0; I < Count; ++I) {
        qint64 Nanoseconds = 0;
        if (!TimedCall(Device, Call, &Nanoseconds))
            return false;
        Runs->Nanoseconds.push_back(Nanoseconds);
    }
    return true;
}

void BenchBus::figureExportOverBus()
{
    const TTally Tally = CountedExport(m_service->Name());
    QVERIFY2(Tally.Calls() > 0, "the export through the relay did not run as the direct one");

    const std::unique_ptr<QDBusInterface> Device = m_service->Connect();
    QVERIFY(Device->isValid());
    const QDBusMessage Read = ResultCodeRead(*Device);
    const QDBusMessage Ping = PeerPing(*Device);
    const QString Target = NewPath();
    ExportAll(*Device, Target); // warms the walk and the file up

    const int Calls = Tally.Calls();
    TRuns Export, RoundTrip, Pings, Bare, Walk;
    std::vector<double> Ratios; // each run's walk per call over the same run's round trip
    for (int Run = 0; Run < ExportRuns; ++Run) {
        TRuns Trips;
        QVERIFY(RoundTrips(*Device, Read, RoundTripsPerRun, &Trips));
        RoundTrip.Nanoseconds.insert(RoundTrip.Nanoseconds.end(), Trips.Nanoseconds.begin(), Trips.Nanoseconds.end());
        QVERIFY(RoundTrips(*Device, Ping, RoundTripsPerRun, &Pings));
        Export.Nanoseconds.push_back(NanosecondsOf([&] { ExportAll(*Device, Target); }));
        bool Answered = false;
        Bare.Nanoseconds.push_back(NanosecondsOf([&] { Answered = SendAll(*Device, Tally.Sent); }));
        QVERIFY2(Answered, "a call of the export sent again was not answered");
        Walk.Nanoseconds.push_back(NanosecondsOf([&] { WalkAll(*Device); }));
        Ratios.push_back(double(Walk.Nanoseconds.back()) / 1e6 / Calls / Trips.Median());
    }
    std::sort(Ratios.begin(), Ratios.end());

    m_noDelayExport = Export.Median();
    const double PerCall = Walk.Median() * 1000 / Calls; // µs
    const double Floor = RoundTrip.Median() * 1000;       // µs
    const double Ratio = Ratios[Ratios.size() / 2];
    // The bus's part: the export's walk without its file, whose writing and sync to the disk is
    // the disk's time and is told apart below.
    PrintLine(QStringLiteral("P5 export-all over the bus, its file apart: %1 bus calls, %2 µs per call, %3× the bus's "
                             "round trip (%4 µs) (goal ≤ %5×) — %6")
                  .arg(Calls).arg(PerCall, 0, 'f', 1).arg(Ratio, 0, 'f', 2).arg(Floor, 0, 'f', 1).arg(RoundTripGoal)
                  .arg(QLatin1String(Verdict(Ratio <= RoundTripGoal))));
    PrintLine(QStringLiteral("   each run's walk per call over the same run's round trip: %1–%2×, median of %3; the walk "
                             "%4 ms (%5–%6)")
                  .arg(Ratios.front(), 0, 'f', 2).arg(Ratios.back(), 0, 'f', 2).arg(ExportRuns)
                  .arg(Walk.Median(), 0, 'f', 2).arg(Walk.Min(), 0, 'f', 2).arg(Walk.Max(), 0, 'f', 2));
    PrintLine(QStringLiteral("   export %1 ms (%2–%3), median of %4; round trip: a blocking Properties.Get of ResultCode "
                             "(%5–%6 µs), Peer.Ping %7 µs, %8 of each before every export")
                  .arg(Export.Median(), 0, 'f', 2).arg(Export.Min(), 0, 'f', 2).arg(Export.Max(), 0, 'f', 2)
                  .arg(ExportRuns).arg(RoundTrip.Min() * 1000, 0, 'f', 1).arg(RoundTrip.Max() * 1000, 0, 'f', 1)
                  .arg(Pings.Median() * 1000, 0, 'f', 1).arg(RoundTripsPerRun));
    PrintLine(QStringLiteral("   the same calls sent bare, built beforehand: %1 ms (%2–%3), %4× the round trip a call; "
                             "the library's own part %5 ms, of which the file (written, synced, put in place) %6 ms")
                  .arg(Bare.Median(), 0, 'f', 2).arg(Bare.Min(), 0, 'f', 2).arg(Bare.Max(), 0, 'f', 2)
                  .arg(Bare.Median() * 1000 / Calls / Floor, 0, 'f', 2).arg(Export.Median() - Bare.Median(), 0, 'f', 2)
                  .arg(Export.Median() - Walk.Median(), 0, 'f', 2));
    PrintLine(QStringLiteral("   the calls: %1; %2 driver calls in the device").arg(Tally.Listed()).arg(Tally.DeviceCalls));
}

void BenchBus::figureExportOverLink()
{
    // The link service holds the same default device, so the walk and its calls are the same.
    const TTally Tally = CountedExport(m_service->Name());
    QVERIFY(Tally.DeviceCalls > 0);
    // The link's own time of that walk, and of an import of its file: what the emulated link
    // charges an emulator of the same device for them, by the bytes of each exchange.
    FpEmulator Local;
    Local.setTracing(false);
    Local.setLinkBaud(LinkBaud);
    const QString Settings = NewPath();
    ExportSelectionTo(QVariant::fromValue<QObject *>(&Local), [] {
        TSelectedSettings All;
        All.AllSelected = true;
        return All;
    }(), Settings, nullptr);
    const double ExportLink = double(Local.linkMicroseconds()) / 1000; // ms
    // The half-second pause after the exchange speed is the device's own, not the link's.
    const QScopedValueRollback<std::function<void(int)>> NoPause(SpeedChangePauseFunction(), [](int) {});
    // Claimed, as the dialog and ecr-xch import: the service keeps the writes at the release.
    const auto ImportInto = [&Settings](const QVariant &Driver) {
        const TIniFile File(Settings);
        TDeviceClaim Claim(Driver, QStringLiteral("bench_bus import"));
        TSettingsImporter Importer(Driver, File);
        Importer.Run(nullptr);
        Claim.Release();
    };
    const qint64 Exported = Local.linkMicroseconds();
    ImportInto(QVariant::fromValue<QObject *>(&Local));
    const double ImportLink = double(Local.linkMicroseconds() - Exported) / 1000;

    const std::unique_ptr<QDBusInterface> Device = m_linked->Connect();
    QVERIFY(Device->isValid());
    const QString Target = NewPath();
    TRuns Export, Import;
    for (int Run = 0; Run < LinkRuns; ++Run) {
        Export.Nanoseconds.push_back(NanosecondsOf([&] { ExportAll(*Device, Target); }));
        Import.Nanoseconds.push_back(NanosecondsOf([&] { ImportInto(DriverOf(*Device)); }));
    }
    for (const auto &[What, Runs, Link] : {std::tuple{QStringLiteral("export-all"), &Export, ExportLink},
                                            std::tuple{QStringLiteral("import of its file"), &Import, ImportLink}}) {
        const double Ratio = Runs->Median() / Link;
        PrintLine(QStringLiteral("P5 %1 over the bus from a %2-baud device: %3 ms, %4× the link's own time by the bytes "
                                 "of its exchanges (goal ≤ %5×) — %6")
                      .arg(What).arg(LinkBaud).arg(Runs->Median(), 0, 'f', 0).arg(Ratio, 0, 'f', 3).arg(LinkGoal)
                      .arg(QLatin1String(Verdict(Ratio <= LinkGoal))));
        PrintLine(QStringLiteral("   %1 ms (%2–%3), median of %4; the link's own time %5 ms (frames of %6 bytes of "
                                 "framing around their payloads, %7 bits a byte)")
                      .arg(Runs->Median(), 0, 'f', 0).arg(Runs->Min(), 0, 'f', 0).arg(Runs->Max(), 0, 'f', 0)
                      .arg(LinkRuns).arg(Link, 0, 'f', 0).arg(FpLink::FrameOverheadBytes).arg(FpLink::BitsPerByte));
    }
    PrintLine(QStringLiteral("   the export's %1 exchanges average %2 bytes").arg(Tally.DeviceCalls)
                  .arg(ExportLink * 1000 / Tally.DeviceCalls / (1e6 / LinkBaud * FpLink::BitsPerByte), 0, 'f', 1));
    QVERIFY2(m_noDelayExport > 0, "the export without link delay runs first");
    const double Share = m_noDelayExport / Export.Median();
    PrintLine(QStringLiteral("P5 export-all over the bus without link delay, over the same at %1 baud: %2 (%3 ms of %4) "
                             "(goal ≤ %5) — %6")
                  .arg(LinkBaud).arg(Share, 0, 'f', 3).arg(m_noDelayExport, 0, 'f', 1).arg(Export.Median(), 0, 'f', 0)
                  .arg(NoDelayShareGoal).arg(QLatin1String(Verdict(Share <= NoDelayShareGoal))));
}

void BenchBus::figureReadBesideBatches_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("batches");
    QTest::addColumn<int>("size"); // settings a batch reads
    QTest::newRow("one batch, 9600 baud") << 9600 << 1 << 1024;
    QTest::newRow("one batch, 115200 baud") << 115200 << 1 << 1024;
    QTest::newRow("50 batches, 115200 baud") << 115200 << 50 << int(347);
}

void BenchBus::figureReadBesideBatches()
{
    QFETCH(int, baud);
    QFETCH(int, batches);
    QFETCH(int, size);
    TBusService Service(m_dir.filePath(QStringLiteral("beside-%1-%2.json").arg(baud).arg(batches)),
                        {QStringLiteral("--link-baud"), QString::number(baud)});
    QVERIFY(Service.Start());
    QList<int> Purposes;
    while (Purposes.size() < size)
        Purposes << int(Purposes.size() % 347);
    std::vector<std::unique_ptr<QDBusInterface>> Batchers;
    std::vector<QDBusPendingCall> Pending;
    for (int I = 0; I < batches; ++I) {
        Batchers.push_back(Service.ConnectAs(QStringLiteral("batch-%1").arg(I)));
        Pending.push_back(Batchers.back()->asyncCall(QStringLiteral("ReadValues"), QVariant::fromValue(Purposes)));
    }
    const std::unique_ptr<QDBusInterface> Single = Service.ConnectAs(QStringLiteral("single"));
    QDBusMessage Read = QDBusMessage::createMethodCall(Single->service(), Single->path(), Single->interface(),
                                                       QStringLiteral("ReadValue"));
    Read << 60;
    // The first read waits for the batches to come in; the others are beside them.
    QVERIFY(Single->connection().call(Read).type() == QDBusMessage::ReplyMessage);
    // One read of a value, as every exchange of the batches is: its bytes at the link's speed.
    const double Exchange = double(FpLink::Microseconds(FpLink::ExchangeBytes(QStringLiteral("ReadValue"), 0, 0), baud)) / 1000; // ms
    // Each read paired with a ping of the same client just before it, which the service answers
    // at once: the read's wait for the link is its time less the bus's round trip of that moment.
    const QDBusMessage Ping = PeerPing(*Single);
    TSpread Waits, Trips;
    for (int I = 0; I < ReadsBesideBatches; ++I) {
        qint64 Trip = 0;
        qint64 Nanoseconds = 0;
        QVERIFY(TimedCall(*Single, Ping, &Trip));
        QVERIFY(TimedCall(*Single, Read, &Nanoseconds));
        Trips.Add(double(Trip) / 1e6);
        Waits.Add(double(Nanoseconds - Trip) / 1e6 / Exchange);
    }
    const bool Beside = std::none_of(Pending.cbegin(), Pending.cend(), [](const QDBusPendingCall &Call) { return Call.isFinished(); });
    QVERIFY2(Beside, "a batch ended before the reads: they were not beside it");
    // Every client of the service, the reader among them, and one more: the exchange under way
    // when the read came.
    const double Goal = batches + 2;
    const QString Batches = batches == 1 ? QStringLiteral("a batch of %1 settings").arg(size)
                                        : QStringLiteral("a batch of each of %1 clients (%2 settings)").arg(batches).arg(size);
    PrintLine(QStringLiteral("P5 a single read beside %1 at %2 baud waits %3 exchanges of %4 ms (goal ≤ %5) — %6")
                  .arg(Batches).arg(baud)
                  .arg(Waits.Median(), 0, 'f', 2).arg(Exchange, 0, 'f', 2).arg(Goal, 0, 'f', 0)
                  .arg(QLatin1String(Verdict(HoldsAtMost(Waits, Goal)))));
    PrintLine(QStringLiteral("   the read's wait over %1 reads, its bus round trip apart (%2 ms), in exchanges: %3; one batch "
                             "alone would take %4 s")
                  .arg(ReadsBesideBatches).arg(Trips.RangeText(2)).arg(Waits.Text(2)).arg(Exchange * size / 1000, 0, 'f', 1));
    // The batches need not be finished: their clients leave, and their calls with them.
    Batchers.clear();
    for (int I = 0; I < batches; ++I)
        QDBusConnection::disconnectFromBus(QStringLiteral("batch-%1").arg(I));
    QDBusConnection::disconnectFromBus(QStringLiteral("single"));
    QVERIFY(Service.Stop());
}

int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    BenchBus Bench;
    return QTest::qExec(&Bench, argc, argv);
}

#include "bench_bus.moc"
