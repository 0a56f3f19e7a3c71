#include "BusService.h"
#include "FpEmulator.h"
#include "driver/BusDriver.h"
#include "driver/DeviceClaim.h"
#include "driver/DriverAccess.h"
#include "driver/QalDispatch.h"
#include "platform/Exception.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

const QString BusErrorPrefix = QStringLiteral("Ошибка связи с драйвером при обращении к «%1»: ");

// One setting read, and written when Written is valid, then read again; every answer noted.
QVariantList Exchange(const QVariant &Driver, bool IsCaption, int Purpose, const QVariant &Written)
{
    const char *purpose = IsCaption ? "CaptionPurpose" : "ValuePurpose";
    const char *data = IsCaption ? "Caption" : "Value";
    QVariantList answers;
    const auto read = [&] {
        DriverAccess::Put(Driver, purpose, Purpose);
        answers << DriverAccess::Call(Driver, IsCaption ? "GetCaption" : "GetValue")
                << DriverAccess::GetText(Driver, "ResultDescription") << DriverAccess::GetInt(Driver, "ResultCode");
        if (IsCaption) {
            QObject *object = DriverAccess::DriverObject(Driver);
            QString direct;
            GetDispPropertyText(object, GetDispID(object, data), direct);
            answers << DriverAccess::GetText(Driver, data) << direct
                    << DriverAccess::GetInt(Driver, "MaxCaptionLength");
        } else {
            answers << DriverAccess::GetDouble(Driver, data);
        }
    };
    read();
    if (Written.isValid()) {
        DriverAccess::Put(Driver, data, Written);
        answers << DriverAccess::Call(Driver, IsCaption ? "SetCaption" : "SetValue");
        read();
    }
    return answers;
}

// The members and their types as the interface file states them: "GetValue()i", "Value:d rw".
QStringList FileMembers()
{
    QFile File(QStringLiteral(FPEMULATOR_INTERFACE_FILE));
    if (!File.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader Reader(&File);
    QStringList Members;
    QString Method;
    QString In;
    QString Out;
    while (!Reader.atEnd()) {
        Reader.readNext();
        const auto Attribute = [&Reader](const char *Name) { return Reader.attributes().value(QLatin1String(Name)).toString(); };
        if (Reader.isStartElement() && Reader.name() == QLatin1String("method")) {
            Method = Attribute("name");
            In.clear();
            Out.clear();
        } else if (Reader.isStartElement() && Reader.name() == QLatin1String("arg")) {
            (Attribute("direction") == QLatin1String("out") ? Out : In) += Attribute("type");
        } else if (Reader.isEndElement() && Reader.name() == QLatin1String("method")) {
            Members << QStringLiteral("%1(%2)%3").arg(Method, In, Out);
        } else if (Reader.isStartElement() && Reader.name() == QLatin1String("property")) {
            Members << QStringLiteral("%1:%2 %3").arg(Attribute("name"), Attribute("type"), Attribute("access"));
        }
    }
    return Members;
}

// A D-Bus type of a Qt type, as the emulator's members have them.
QString Signature(QMetaType Type)
{
    switch (Type.id()) {
    case QMetaType::Int:
        return QStringLiteral("i");
    case QMetaType::Double:
        return QStringLiteral("d");
    case QMetaType::Bool:
        return QStringLiteral("b");
    case QMetaType::QString:
        return QStringLiteral("s");
    default:
        return QString::fromLatin1(Type.name());
    }
}

QString ErrorName(const QDBusMessage &Reply)
{
    return Reply.type() == QDBusMessage::ErrorMessage ? Reply.errorName() : QStringLiteral("(no error)");
}

QDBusMessage Request(const QDBusInterface &Device, const QString &Interface, const QString &Member,
                     const QList<QVariant> &Arguments)
{
    QDBusMessage Message = QDBusMessage::createMethodCall(Device.service(), Device.path(), Interface, Member);
    Message.setArguments(Arguments);
    return Device.connection().call(Message);
}

// The test program itself, run as another program that claims the device and keeps it until it
// is killed.
constexpr char HoldClaimOption[] = "--hold-claim";
constexpr char HeldReason[] = "a claim held by another program";

int HoldClaim(const QString &Service)
{
    QDBusInterface Device(Service, QStringLiteral("/FiscalPrinter"), QStringLiteral("org.ecrwizard.FiscalPrinter"));
    const QDBusMessage Reply = Device.call(QStringLiteral("Claim"), QString::fromLatin1(HeldReason));
    std::printf("%s\n", Reply.type() == QDBusMessage::ReplyMessage ? "claimed" : "refused");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

class TestBusDriver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void introspectionTypesTheMembers_data();
    void introspectionTypesTheMembers();
    void answersAsTheEmulatorDoes_data();
    void answersAsTheEmulatorDoes();
    void unknownMemberIsNamed();
    void busErrorsNameTheMember_data();
    void busErrorsNameTheMember();
    void theContractIsTheInterfaceFile();
    void wrongCallsAreRefusedByName();
    void clientsKeepTheirOwnSelection();
    void aClaimKeepsOtherWritersOut();
    void aClaimEndsWithItsHoldersDeath();
    void anAcknowledgedWriteSurvivesAKill();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TBusService> m_service;
};

void TestBusDriver::init()
{
    m_service = std::make_unique<TBusService>(m_dir.filePath(QStringLiteral("device.json")));
    QVERIFY(m_service->Start());
}

void TestBusDriver::cleanup()
{
    m_service.reset();
}

void TestBusDriver::introspectionTypesTheMembers_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<bool>("isMethod");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("writable");
    QTest::newRow("GetValue") << QByteArray("GetValue") << true << int(QMetaType::Int) << false;
    QTest::newRow("EndAdd") << QByteArray("EndAdd") << true << int(QMetaType::Int) << false;
    QTest::newRow("ValuePurpose") << QByteArray("ValuePurpose") << false << int(QMetaType::Int) << true;
    QTest::newRow("Value") << QByteArray("Value") << false << int(QMetaType::Double) << true;
    QTest::newRow("Caption") << QByteArray("Caption") << false << int(QMetaType::QString) << true;
    QTest::newRow("ResultCode") << QByteArray("ResultCode") << false << int(QMetaType::Int) << false;
    QTest::newRow("Fiscal") << QByteArray("Fiscal") << false << int(QMetaType::Bool) << false;
}

void TestBusDriver::introspectionTypesTheMembers()
{
    QFETCH(QByteArray, member);
    QFETCH(bool, isMethod);
    QFETCH(int, type);
    QFETCH(bool, writable);
    const std::unique_ptr<QDBusInterface> device = m_service->Connect();
    QVERIFY(device->isValid());
    const QMetaObject *meta = device->metaObject();
    if (isMethod) {
        const int index = meta->indexOfMethod(QByteArray(member + "()").constData());
        QVERIFY(index >= 0);
        QCOMPARE(meta->method(index).returnMetaType().id(), type);
        QCOMPARE(meta->indexOfProperty(member.constData()), -1);
    } else {
        const int index = meta->indexOfProperty(member.constData());
        QVERIFY(index >= 0);
        QCOMPARE(meta->property(index).metaType().id(), type);
        QCOMPARE(meta->property(index).isWritable(), writable);
    }
}

void TestBusDriver::answersAsTheEmulatorDoes_data()
{
    QTest::addColumn<bool>("isCaption");
    QTest::addColumn<int>("purpose");
    QTest::addColumn<QVariant>("written");
    QTest::newRow("value read") << false << 34 << QVariant();
    QTest::newRow("value written") << false << 2 << QVariant(3.0);
    QTest::newRow("value out of range") << false << 2 << QVariant(99.0);
    QTest::newRow("no such value") << false << 9999 << QVariant(1);
    QTest::newRow("caption read") << true << 66 << QVariant();
    QTest::newRow("caption written") << true << 67 << QVariant(QStringLiteral("ЧЕК «Ё»\t1"));
    QTest::newRow("header line written") << true << 60 << QVariant(QStringLiteral("  ООО \"ВЕКТОР\""));
    QTest::newRow("no such caption") << true << 9999 << QVariant(QStringLiteral("x"));
}

void TestBusDriver::answersAsTheEmulatorDoes()
{
    QFETCH(bool, isCaption);
    QFETCH(int, purpose);
    QFETCH(QVariant, written);
    FpEmulator local;
    const std::unique_ptr<QDBusInterface> device = m_service->Connect();
    const QVariantList expected = Exchange(QVariant::fromValue<QObject *>(&local), isCaption, purpose, written);
    const QVariantList answers = Exchange(QVariant::fromValue<QObject *>(device.get()), isCaption, purpose, written);
    QCOMPARE(answers, expected);
    const qsizetype readAnswers = isCaption ? 6 : 4;
    if (written.isValid() && expected.at(readAnswers).toInt() == 0) {
        // What the device took is there for the next one that asks, and in the saved state.
        const std::unique_ptr<QDBusInterface> other = m_service->Connect();
        const QVariantList again = Exchange(QVariant::fromValue<QObject *>(other.get()), isCaption, purpose, QVariant());
        QCOMPARE(again, answers.mid(readAnswers + 1));
        QVERIFY(m_service->Stop());
        FpEmulator saved;
        QVERIFY(saved.loadState(m_dir.filePath(QStringLiteral("device.json")), nullptr));
        if (isCaption)
            QCOMPARE(saved.caption(purpose), local.caption(purpose));
        else
            QCOMPARE(saved.value(purpose), local.value(purpose));
    }
}

void TestBusDriver::unknownMemberIsNamed()
{
    const std::unique_ptr<QDBusInterface> device = m_service->Connect();
    const QVariant driver = QVariant::fromValue<QObject *>(device.get());
    for (const char *member : {"PrintReport", "ValuePurposes"}) {
        try {
            DriverAccess::Get(driver, member);
            QFAIL("a member the device lacks must raise");
        } catch (const Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("Объект драйвера не имеет члена «%1».").arg(QLatin1String(member)));
        }
    }
}

void TestBusDriver::busErrorsNameTheMember_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QString>("use");
    for (const bool paused : {false, true}) {
        for (const char *use : {"GetValue", "ValuePurpose=", "ResultCode", "Caption direct"}) {
            QTest::addRow("%s, %s", paused ? "no answer" : "service gone", use) << paused << QString::fromLatin1(use);
        }
    }
}

void TestBusDriver::busErrorsNameTheMember()
{
    QFETCH(bool, paused);
    QFETCH(QString, use);
    constexpr int TimeoutMs = 300;
    const std::unique_ptr<QDBusInterface> device = m_service->Connect(TimeoutMs);
    QVERIFY(device->isValid());
    const QVariant driver = QVariant::fromValue<QObject *>(device.get());
    // The device answers first, so that what follows is the bus's doing.
    QCOMPARE(DriverAccess::Call(driver, "GetValue"), 0);
    if (paused)
        m_service->Pause();
    else
        QVERIFY(m_service->Kill());

    QString member = use;
    std::function<void()> action;
    if (use.endsWith(u'=')) {
        member.chop(1);
        action = [&] { DriverAccess::Put(driver, "ValuePurpose", 2); };
    } else if (use == QLatin1String("Caption direct")) {
        member = QStringLiteral("Caption");
        action = [&] {
            QString text = QStringLiteral("kept");
            GetDispPropertyText(device.get(), GetDispID(device.get(), "Caption"), text);
        };
    } else if (use == QLatin1String("GetValue")) {
        action = [&] { DriverAccess::Call(driver, "GetValue"); };
    } else {
        action = [&] { DriverAccess::GetInt(driver, "ResultCode"); };
    }

    QElapsedTimer clock;
    clock.start();
    QString message;
    try {
        action();
        QFAIL("a bus error must raise");
    } catch (const Exception &e) {
        message = e.message();
    }
    QVERIFY2(clock.elapsed() < 10 * TimeoutMs, "the interface's timeout must apply");
    // The bus's own text of the error, as a plain call meets it.
    const QDBusMessage plain = device->call(QStringLiteral("GetValue"));
    QCOMPARE(plain.type(), QDBusMessage::ErrorMessage);
    QVERIFY(!plain.errorMessage().isEmpty());
    QCOMPARE(message, BusErrorPrefix.arg(member) + plain.errorMessage());
}

void TestBusDriver::theContractIsTheInterfaceFile()
{
    const QStringList File = FileMembers();
    QVERIFY(File.size() > 40);
    // What the service answers to an introspection is the file's interface, member for member.
    const std::unique_ptr<QDBusInterface> Device = m_service->Connect();
    const QDBusMessage Introspection =
        Request(*Device, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
    QCOMPARE(ErrorName(Introspection), QStringLiteral("(no error)"));
    const QString Xml = Introspection.arguments().value(0).toString();
    for (const QString &Member : File) {
        const QString Name = Member.section(QRegularExpression(QStringLiteral("[(:]")), 0, 0);
        QVERIFY2(Xml.contains(QStringLiteral("name=\"%1\"").arg(Name)), qPrintable(Member));
    }
    // No property sends a change, so none is announced.
    QVERIFY(!Xml.contains(QLatin1String("PropertiesChanged")));
    // Every member of the driver the emulator has stands in the file, with its type: the
    // service serves the emulator by the file.
    const QMetaObject &Emulator = FpEmulator::staticMetaObject;
    for (int I = Emulator.propertyOffset(); I < Emulator.propertyCount(); ++I) {
        const QMetaProperty Property = Emulator.property(I);
        const QString Expected = QStringLiteral("%1:%2 %3").arg(QLatin1String(Property.name()), Signature(Property.metaType()),
                                                              Property.isWritable() ? QStringLiteral("readwrite") : QStringLiteral("read"));
        QVERIFY2(File.contains(Expected), qPrintable(Expected));
    }
    for (int I = Emulator.methodOffset(); I < Emulator.methodCount(); ++I) {
        const QMetaMethod Method = Emulator.method(I);
        if (Method.methodType() != QMetaMethod::Method)
            continue;
        const QString Expected = QStringLiteral("%1()%2").arg(QLatin1String(Method.name()), Signature(Method.returnMetaType()));
        QVERIFY2(File.contains(Expected), qPrintable(Expected));
    }
}

void TestBusDriver::wrongCallsAreRefusedByName()
{
    const std::unique_ptr<QDBusInterface> Device = m_service->Connect();
    const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString Interface = QStringLiteral("org.ecrwizard.FiscalPrinter");
    const auto Set = [&](const QString &Name, const QVariant &Value) {
        return ErrorName(Request(*Device, Properties, QStringLiteral("Set"), {Interface, Name, QVariant::fromValue(QDBusVariant(Value))}));
    };
    QCOMPARE(Set(QStringLiteral("ValuePurpose"), QStringLiteral("34")), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    QCOMPARE(Set(QStringLiteral("Value"), 5), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    QCOMPARE(Set(QStringLiteral("ResultCode"), 0), QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
    QCOMPARE(Set(QStringLiteral("ValuePurposes"), 0), QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"));
    QCOMPARE(Set(QStringLiteral("Caption"), QString(5000, u'x')), QStringLiteral("org.ecrwizard.FiscalPrinter.Error.TooLarge"));
    QCOMPARE(Set(QStringLiteral("Value"), 5.0), QStringLiteral("(no error)"));
    QCOMPARE(ErrorName(Request(*Device, Interface, QStringLiteral("ReadValue"), {QStringLiteral("34")})),
             QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    QCOMPARE(ErrorName(Request(*Device, Interface, QStringLiteral("GetValue"), {1})),
             QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    QCOMPARE(ErrorName(Request(*Device, Interface, QStringLiteral("PrintReport"), {})),
             QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    QCOMPARE(ErrorName(Request(*Device, QStringLiteral("org.example.Other"), QStringLiteral("GetValue"), {})),
             QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"));
}

void TestBusDriver::clientsKeepTheirOwnSelection()
{
    const std::unique_ptr<QDBusInterface> A = m_service->ConnectAs(QStringLiteral("client-a"));
    const std::unique_ptr<QDBusInterface> B = m_service->ConnectAs(QStringLiteral("client-b"));
    const QVariant DriverA = QVariant::fromValue<QObject *>(A.get());
    const QVariant DriverB = QVariant::fromValue<QObject *>(B.get());
    const FpEmulator Local;
    // Selections interleaved, as two programs' calls come to the service.
    DriverAccess::Put(DriverA, "ValuePurpose", 34);
    DriverAccess::Put(DriverB, "ValuePurpose", 60);
    DriverAccess::Put(DriverA, "CaptionPurpose", 66);
    DriverAccess::Put(DriverB, "CaptionPurpose", 9999);
    QCOMPARE(DriverAccess::Call(DriverA, "GetValue"), 0);
    QCOMPARE(DriverAccess::Call(DriverB, "GetCaption"), -3841);
    QCOMPARE(DriverAccess::Call(DriverB, "GetValue"), 0);
    QCOMPARE(DriverAccess::Call(DriverA, "GetCaption"), 0);
    QCOMPARE(DriverAccess::GetDouble(DriverA, "Value"), Local.value(34));
    QCOMPARE(DriverAccess::GetDouble(DriverB, "Value"), Local.value(60));
    QCOMPARE(DriverAccess::GetText(DriverA, "Caption"), Local.caption(66));
    // Each one's last result is its own.
    QCOMPARE(DriverAccess::GetInt(DriverA, "ResultCode"), 0);
    QCOMPARE(DriverAccess::GetInt(DriverB, "ResultCode"), 0);
    DriverAccess::Call(DriverB, "GetCaption");
    QCOMPARE(DriverAccess::GetInt(DriverB, "ResultCode"), -3841);
    QCOMPARE(DriverAccess::GetInt(DriverA, "ResultCode"), 0);

    // Writes too: each lands on its own client's setting.
    DriverAccess::Put(DriverA, "Value", 8.0);
    DriverAccess::Put(DriverB, "Value", 9.0);
    QCOMPARE(DriverAccess::Call(DriverB, "SetValue"), 0);
    QCOMPARE(DriverAccess::Call(DriverA, "SetValue"), 0);
    const std::unique_ptr<QDBusInterface> C = m_service->ConnectAs(QStringLiteral("client-c"));
    const QVariant DriverC = QVariant::fromValue<QObject *>(C.get());
    for (const auto &[Purpose, Written] : {std::pair{34, 8.0}, std::pair{60, 9.0}}) {
        DriverAccess::Put(DriverC, "ValuePurpose", Purpose);
        QCOMPARE(DriverAccess::Call(DriverC, "GetValue"), 0);
        QCOMPARE(DriverAccess::GetDouble(DriverC, "Value"), Written);
    }
    for (const char *Client : {"client-a", "client-b", "client-c"})
        QDBusConnection::disconnectFromBus(QLatin1String(Client));
}

void TestBusDriver::aClaimKeepsOtherWritersOut()
{
    std::unique_ptr<QDBusInterface> A = m_service->ConnectAs(QStringLiteral("claimer"));
    const std::unique_ptr<QDBusInterface> B = m_service->ConnectAs(QStringLiteral("other"));
    const QVariant DriverA = QVariant::fromValue<QObject *>(A.get());
    const QVariant DriverB = QVariant::fromValue<QObject *>(B.get());
    std::optional<TDeviceClaim> Claim(std::in_place, DriverA, QStringLiteral("the import of settings.xch"));
    QCOMPARE(DriverAccess::GetText(DriverB, "ClaimedFor"), QStringLiteral("the import of settings.xch"));

    // The other one reads on, but neither writes nor claims.
    DriverAccess::Put(DriverB, "ValuePurpose", 60);
    QCOMPARE(DriverAccess::Call(DriverB, "GetValue"), 0);
    const QString Busy = QStringLiteral("ККМ занята другой программой: the import of settings.xch.");
    for (const char *Write : {"SetValue", "ClearPictureArray", "BeginAdd"}) {
        try {
            DriverAccess::Call(DriverB, Write);
            QFAIL(Write);
        } catch (const Exception &E) {
            QVERIFY2(E.message().startsWith(Busy), qPrintable(E.message()));
        }
    }
    QVERIFY_THROWS_EXCEPTION(Exception, TDeviceClaim(DriverB, QStringLiteral("a second import")));
    // Its holder writes, and may claim again inside its own claim.
    DriverAccess::Put(DriverA, "ValuePurpose", 60);
    DriverAccess::Put(DriverA, "Value", 7.0);
    QCOMPARE(DriverAccess::Call(DriverA, "SetValue"), 0);
    {
        TDeviceClaim Inner(DriverA, QStringLiteral("a part of the import"));
        Inner.Release();
    }
    QCOMPARE(DriverAccess::GetText(DriverB, "ClaimedFor"), QStringLiteral("the import of settings.xch"));
    Claim->Release();
    Claim.reset();
    QCOMPARE(DriverAccess::GetText(DriverB, "ClaimedFor"), QString());
    QCOMPARE(DriverAccess::Call(DriverB, "SetValue"), 0);

    // Leaving the bus ends a claim too.
    Claim.emplace(DriverA, QStringLiteral("a claim never released"));
    A.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("claimer"));
    QTRY_COMPARE_WITH_TIMEOUT(DriverAccess::GetText(DriverB, "ClaimedFor"), QString(), 20000);
    QCOMPARE(DriverAccess::Call(DriverB, "SetValue"), 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

void TestBusDriver::aClaimEndsWithItsHoldersDeath()
{
    QProcess Holder;
    Holder.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(HoldClaimOption), m_service->Name()});
    QVERIFY(Holder.waitForStarted(20000));
    QTRY_VERIFY_WITH_TIMEOUT(Holder.canReadLine() || Holder.state() != QProcess::Running, 20000);
    QCOMPARE(Holder.readLine().trimmed(), QByteArray("claimed"));

    const std::unique_ptr<QDBusInterface> Device = m_service->ConnectAs(QStringLiteral("after"));
    const QVariant Driver = QVariant::fromValue<QObject *>(Device.get());
    QCOMPARE(DriverAccess::GetText(Driver, "ClaimedFor"), QString::fromLatin1(HeldReason));
    DriverAccess::Put(Driver, "ValuePurpose", 60);
    QVERIFY_THROWS_EXCEPTION(Exception, DriverAccess::Call(Driver, "SetValue"));
    Holder.kill();
    QVERIFY(Holder.waitForFinished(20000));
    QTRY_COMPARE_WITH_TIMEOUT(DriverAccess::GetText(Driver, "ClaimedFor"), QString(), 20000);
    QCOMPARE(DriverAccess::Call(Driver, "SetValue"), 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("after"));
}

void TestBusDriver::anAcknowledgedWriteSurvivesAKill()
{
    const std::unique_ptr<QDBusInterface> Device = m_service->ConnectAs(QStringLiteral("writer"));
    const QVariant Driver = QVariant::fromValue<QObject *>(Device.get());
    // One write alone, and writes in a claim: acknowledged, the one by its answer, the others by
    // the answer to the release.
    DriverAccess::Put(Driver, "ValuePurpose", 60);
    DriverAccess::Put(Driver, "Value", 9.0);
    QCOMPARE(DriverAccess::Call(Driver, "SetValue"), 0);
    {
        TDeviceClaim Claim(Driver, QStringLiteral("two writes"));
        QCOMPARE(BusDriver::CallWith(BusDriver::Interface(Device.get()), "WriteValue", {61, 5.0}, "i").at(0).toInt(), 0);
        QCOMPARE(BusDriver::CallWith(BusDriver::Interface(Device.get()), "WriteCaption", {70, QStringLiteral("ДО СВИДАНИЯ")}, "i")
                     .at(0).toInt(), 0);
        Claim.Release();
    }
    QVERIFY(m_service->Kill());
    FpEmulator Saved;
    QString Error;
    QVERIFY2(Saved.loadState(m_service->StateFile(), &Error), qPrintable(Error));
    QCOMPARE(Saved.value(60), 9.0);
    QCOMPARE(Saved.value(61), 5.0);
    QCOMPARE(Saved.caption(70), QStringLiteral("ДО СВИДАНИЯ"));
    // Owner only, from its first byte on: it may hold the device's passwords.
    QCOMPARE(QFileInfo(m_service->StateFile()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    QDBusConnection::disconnectFromBus(QStringLiteral("writer"));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], HoldClaimOption) == 0)
        return HoldClaim(QString::fromLocal8Bit(argv[2]));
    TestBusDriver test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_busdriver.moc"
