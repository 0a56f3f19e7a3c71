/*
 * Checks that a driver reached over D-Bus behaves like the emulator used in process: the same
 * answers, errors, import results and saved state. Most tests talk to a service process that init
 * starts on a removed state file; two serve an emulator from a thread of this program, to set
 * answers that no state file gives. Clients are separate named connections: selection and last
 * result belong to the client, while settings, picture memory and the claim belong to the device.
 * The program can also run itself as a second process that holds a claim.
 */
#include "BusService.h"
#include "FpEmulator.h"
#include "driver/BusDriver.h"
#include "driver/DriverResults.h"
#include "driver/DeviceClaim.h"
#include "driver/DriverAccess.h"
#include "driver/QalDispatch.h"
#include "driver/SettingAccess.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsImport.h"
#include "FpBusContract.h"
#include "FpBusDevice.h"
#include "platform/Exception.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

// The placeholder takes the member's name, and the bus's own error text is appended after it.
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
            // The caption is fetched a second time through its dispatch id, so both ways of
            // getting a text are compared between emulator and bus.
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
        // The purpose selected by the first reading is still in force, so the data lands on the
        // same setting. A refused write is noted like a good one, and the reading after it shows
        // what the setting holds then.
        DriverAccess::Put(Driver, data, Written);
        answers << DriverAccess::Call(Driver, IsCaption ? "SetCaption" : "SetValue");
        read();
    }
    return answers;
}

// The members and their types as the interface file states them: "GetValue()i", "Value:d rw".
QStringList FileMembers()
{
    // A file that cannot be opened gives an empty list, which the caller has to rule out, since a
    // loop over no members would pass.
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
        // Arguments are children of their method, so its start clears the two type strings and its
        // end puts the member together. Input types are simply joined: inputs ai and ad with an
        // output ai make "WriteValues(aiad)ai". An argument without a direction counts as input.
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

// The methods of the interface file with what their ChangesDevice annotation says ("always",
// "while-loading-a-picture"; empty: it reads).
QMap<QString, QString> FileMethods()
{
    QFile File(QStringLiteral(FPEMULATOR_INTERFACE_FILE));
    if (!File.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader Reader(&File);
    QMap<QString, QString> Methods;
    QString Method;
    while (!Reader.atEnd()) {
        Reader.readNext();
        // Forgetting the method at its end keeps an annotation that stands elsewhere in the
        // interface from being credited to the method before it.
        if (Reader.isEndElement() && Reader.name() == QLatin1String("method"))
            Method.clear();
        if (!Reader.isStartElement())
            continue;
        const QString Name = Reader.attributes().value(QLatin1String("name")).toString();
        if (Reader.name() == QLatin1String("method")) {
            Method = Name;
            // Entered with an empty text at once, so a method without the annotation is still in
            // the map and counts as one that reads.
            Methods.insert(Method, QString());
        } else if (Reader.name() == QLatin1String("annotation") && !Method.isEmpty()
                   && Name == QLatin1String("org.ecrwizard.FiscalPrinter.ChangesDevice")) {
            Methods[Method] = Reader.attributes().value(QLatin1String("value")).toString();
        }
    }
    return Methods;
}

// What a device holds: every value and caption with its answer, and its pictures.
struct TDeviceDump
{
    // The answer codes are kept beside the data, so a purpose that starts or stops being refused
    // counts as a difference even if its value looks the same.
    QList<int> ValueCodes;
    QList<double> Values;
    QList<int> CaptionCodes;
    QStringList Captions;
    // Stays -1 until the pictures are counted, so a dump that was never filled cannot equal one
    // taken from a device.
    int Pictures = -1;

    bool operator==(const TDeviceDump &) const = default;
};

// Runs from 0 to Count - 1 without gaps. Purposes the device lacks are included on purpose: their
// codes are part of the dump.
QList<int> AllPurposes(int Count)
{
    QList<int> Purposes;
    for (int P = 0; P < Count; ++P)
        Purposes << P;
    return Purposes;
}

// As a client of the service reads it.
TDeviceDump BusDump(const QVariant &Driver)
{
    QDBusAbstractInterface *Bus = BusDriver::Interface(DriverAccess::DriverObject(Driver));
    // The last argument is the signature expected of the reply, here a list of codes and a list of
    // values. The captions' reply has a third list, which the dump leaves out.
    const QList<QVariant> V =
        BusDriver::CallWith(Bus, "ReadValues", {QVariant::fromValue(AllPurposes(FpDeviceModel::ValuePurposeCount))}, "aiad");
    const QList<QVariant> C = BusDriver::CallWith(
        Bus, "ReadCaptions", {QVariant::fromValue(AllPurposes(FpDeviceModel::CaptionPurposeCount))}, "aiasai");
    TDeviceDump Dump{qdbus_cast<QList<int>>(V.at(0)), qdbus_cast<QList<double>>(V.at(1)),
                     qdbus_cast<QList<int>>(C.at(0)), qdbus_cast<QStringList>(C.at(1))};
    // This call goes through the client's own members and changes its PictureNumber, so a dump is
    // taken over another connection than the one whose selection a test has prepared.
    DriverAccess::Call(Driver, "GetStatusPictureArray");
    Dump.Pictures = DriverAccess::GetInt(Driver, "PictureNumber");
    return Dump;
}

// The device in a state file, as the service would serve it.
TDeviceDump SavedDump(const QString &StateFile)
{
    FpEmulator Saved;
    // A file that does not load gives the empty dump, with no values and -1 pictures, so the
    // comparison with a live device fails.
    if (!Saved.loadState(StateFile, nullptr))
        return {};
    TDeviceDump Dump;
    for (int P = 0; P < FpDeviceModel::ValuePurposeCount; ++P) {
        double Value = 0;
        // Asks in the same order of purposes as the batch reading over the bus, so the lists can
        // be compared place by place.
        Dump.ValueCodes << Saved.readValue(P, &Value);
        Dump.Values << Value;
    }
    for (int P = 0; P < FpDeviceModel::CaptionPurposeCount; ++P) {
        QString Text;
        int Length = 0;
        Dump.CaptionCodes << Saved.readCaption(P, &Text, &Length);
        Dump.Captions << Text;
    }
    Dump.Pictures = int(Saved.pictures().size());
    return Dump;
}

// A D-Bus type of a Qt type, as the emulator's members have them.
QString Signature(QMetaType Type)
{
    // A type outside these four comes back under its Qt name, which matches nothing in the
    // interface file, so the failing check shows which type it was.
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

// Success gets a text of its own, so that one kind of comparison covers both outcomes and a
// failure prints what really came.
QString ErrorName(const QDBusMessage &Reply)
{
    return Reply.type() == QDBusMessage::ErrorMessage ? Reply.errorName() : QStringLiteral("(no error)");
}

QDBusMessage Request(const QDBusInterface &Device, const QString &Interface, const QString &Member,
                     const QList<QVariant> &Arguments)
{
    // Built by hand so that the arguments go out with exactly the types given, wrong ones
    // included, and the caller gets the raw reply with its error name.
    QDBusMessage Message = QDBusMessage::createMethodCall(Device.service(), Device.path(), Interface, Member);
    Message.setArguments(Arguments);
    return Device.connection().call(Message);
}

// The service's object served from a thread of the test, on a connection of its own, for a device
// that no state file makes: one whose settings answer as the test sets them.
class TServedInThread
{
public:
    explicit TServedInThread(FpEmulator &Device)
    {
        // The context object lives in the thread, so functions invoked on it run there. The
        // service needs a thread of its own because the test's calls block while waiting: served
        // from the test's thread, they would wait for themselves. The blocking invocation makes
        // sure that the name is known and the object registered when the constructor returns.
        FContext.moveToThread(&FThread);
        FThread.start();
        QMetaObject::invokeMethod(
            &FContext,
            [this, &Device] {
                // A connection under its own name is separate from the program's shared session
                // bus connection; its unique bus name serves as the address in Connect.
                QDBusConnection Bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("served"));
                // The callback reports success and stores nothing, as no state file stands behind
                // this device. The emulator is held by reference and has to outlive this object.
                FServed = std::make_unique<FpBusDevice>(Device, [](QString *) { return true; }, Bus);
                FName = Bus.baseService();
                Bus.registerVirtualObject(QStringLiteral("/FiscalPrinter"), FServed.get());
            },
            Qt::BlockingQueuedConnection);
    }
    ~TServedInThread()
    {
        // The object goes in the thread it was made in, and before its connection closes. This
        // must precede quit: a blocking invocation on a thread without a running event loop would
        // wait forever.
        QMetaObject::invokeMethod(
            &FContext,
            [this] {
                FServed.reset();
                QDBusConnection::disconnectFromBus(QStringLiteral("served"));
            },
            Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }
    TServedInThread(const TServedInThread &) = delete;
    TServedInThread &operator=(const TServedInThread &) = delete;

    // The interface uses the program's shared session bus connection, so its calls really cross
    // the bus to the other connection.
    std::unique_ptr<QDBusInterface> Connect() const
    {
        return std::make_unique<QDBusInterface>(FName, QStringLiteral("/FiscalPrinter"),
                                                QStringLiteral("org.ecrwizard.FiscalPrinter"), QDBusConnection::sessionBus());
    }

private:
    QThread FThread;
    QObject FContext;
    std::unique_ptr<FpBusDevice> FServed;
    QString FName;
};

// The test program itself, run as another program that claims the device and keeps it until it
// is killed.
constexpr char HoldClaimOption[] = "--hold-claim";
// The claim is recognised by this text: the helper process passes it on, and the test compares it
// with what another client reads.
constexpr char HeldReason[] = "a claim held by another program";

int HoldClaim(const QString &Service)
{
    QDBusInterface Device(Service, QStringLiteral("/FiscalPrinter"), QStringLiteral("org.ecrwizard.FiscalPrinter"));
    const QDBusMessage Reply = Device.call(QStringLiteral("Claim"), QString::fromLatin1(HeldReason));
    // The parent waits for this line to know that the claim stands. Output into a pipe is
    // buffered, so without the flush the line could stay here while the process sits in its event
    // loop.
    std::printf("%s\n", Reply.type() == QDBusMessage::ReplyMessage ? "claimed" : "refused");
    std::fflush(stdout);
    // Nothing ends this loop from inside. The process stays on the bus with its claim until the
    // parent kills it.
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
    void methodsThatChangeTheDeviceAreClaimedAndKept_data();
    void methodsThatChangeTheDeviceAreClaimedAndKept();
    void picturesOfSeveralClientsFitTheMemory();
    void noClaimOutlivesAClientThatGaveUp_data();
    void noClaimOutlivesAClientThatGaveUp();
    void aReadIsServedBesideABatch();
    void batchWritesStopAtTheFirstRefusal();
    void anImportStopsWhereItWouldInProcess();
    void purposeReadsJudgeAnAnswerAsInProcess_data();
    void purposeReadsJudgeAnAnswerAsInProcess();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TBusService> m_service;
};

void TestBusDriver::init()
{
    // Each test starts from the default device.
    QFile::remove(m_dir.filePath(QStringLiteral("device.json")));
    // The folder is shared by the tests of this class, so the path stays the same and just the
    // file is renewed.
    m_service = std::make_unique<TBusService>(m_dir.filePath(QStringLiteral("device.json")));
    QVERIFY(m_service->Start());
}

void TestBusDriver::cleanup()
{
    m_service.reset();
}

void TestBusDriver::introspectionTypesTheMembers_data()
{
    // For a method the type is that of its return value, and the writable column is not checked.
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
    // QDBusInterface builds this meta object from the service's introspection, so a member missing
    // there or typed wrongly shows up here as an index of -1 or another type.
    const QMetaObject *meta = device->metaObject();
    if (isMethod) {
        const int index = meta->indexOfMethod(QByteArray(member + "()").constData());
        QVERIFY(index >= 0);
        QCOMPARE(meta->method(index).returnMetaType().id(), type);
        // The name must not turn up as a property as well, so that a lookup by name has one
        // meaning.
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
    // An empty variant in the last column makes a row that just reads.
    QTest::newRow("value read") << false << 34 << QVariant();
    QTest::newRow("value written") << false << 2 << QVariant(3.0);
    QTest::newRow("value out of range") << false << 2 << QVariant(99.0);
    // The refused rows matter as much as the others: code and description of a refusal have to
    // come over the bus unchanged.
    QTest::newRow("no such value") << false << 9999 << QVariant(1);
    QTest::newRow("caption read") << true << 66 << QVariant();
    // Cyrillic letters, angle quotes and a tab show whether a text passes the bus and the saved
    // state unharmed; the next written caption adds leading blanks and straight quotes.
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
    // The same steps run on a default emulator in this process and on the service's default
    // device, so the two lists must agree entry by entry.
    const QVariantList expected = Exchange(QVariant::fromValue<QObject *>(&local), isCaption, purpose, written);
    const QVariantList answers = Exchange(QVariant::fromValue<QObject *>(device.get()), isCaption, purpose, written);
    QCOMPARE(answers, expected);
    // The number of answers of one reading, and so the index of the write's return code right
    // after it.
    const qsizetype readAnswers = isCaption ? 6 : 4;
    if (written.isValid() && expected.at(readAnswers).toInt() == 0) {
        // What the device took is there for the next one that asks, and in the saved state.
        const std::unique_ptr<QDBusInterface> other = m_service->Connect();
        const QVariantList again = Exchange(QVariant::fromValue<QObject *>(other.get()), isCaption, purpose, QVariant());
        // What follows the write's code is the second reading: from index 7 for a caption, from 5
        // for a value. A client that comes later must read the same.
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
    // The first name is unlike the driver's members, the second is one letter longer than a real
    // property, so a lookup by prefix would be caught too.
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
        // The text says how the member is used: a name with an equals sign is a property write,
        // "Caption direct" a reading through the dispatch id, the rest go through DriverAccess.
        // With the two states of the service this makes eight rows.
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

    // Becomes the name expected in the message: "ValuePurpose=" loses its last character, "Caption
    // direct" turns into Caption, and the other two stand as they are.
    QString member = use;
    // The use is prepared first and run later, so that the clock measures just the failing call.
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
    // Ten times 300 ms leaves room for a busy machine and still tells the given timeout from a far
    // longer default one.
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
    // Guards the loops below: with an unreadable interface file the list would be empty and the
    // first loop would check nothing.
    QVERIFY(File.size() > 40);
    // What the service answers to an introspection is the file's interface, member for member.
    const std::unique_ptr<QDBusInterface> Device = m_service->Connect();
    const QDBusMessage Introspection =
        Request(*Device, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
    QCOMPARE(ErrorName(Introspection), QStringLiteral("(no error)"));
    const QString Xml = Introspection.arguments().value(0).toString();
    for (const QString &Member : File) {
        // Cuts at the first bracket or colon, so "GetValue()i" gives GetValue and "Value:d
        // readwrite" gives Value.
        const QString Name = Member.section(QRegularExpression(QStringLiteral("[(:]")), 0, 0);
        QVERIFY2(Xml.contains(QStringLiteral("name=\"%1\"").arg(Name)), qPrintable(Member));
    }
    // No property sends a change, so none is announced.
    QVERIFY(!Xml.contains(QLatin1String("PropertiesChanged")));
    // Every member of the driver the emulator has stands in the file, with its type: the
    // service serves the emulator by the file.
    const QMetaObject &Emulator = FpEmulator::staticMetaObject;
    // Starting at the offset leaves out what the emulator inherits from QObject, which is no part
    // of the driver.
    for (int I = Emulator.propertyOffset(); I < Emulator.propertyCount(); ++I) {
        const QMetaProperty Property = Emulator.property(I);
        const QString Expected = QStringLiteral("%1:%2 %3").arg(QLatin1String(Property.name()), Signature(Property.metaType()),
                                                              Property.isWritable() ? QStringLiteral("readwrite") : QStringLiteral("read"));
        QVERIFY2(File.contains(Expected), qPrintable(Expected));
    }
    for (int I = Emulator.methodOffset(); I < Emulator.methodCount(); ++I) {
        const QMetaMethod Method = Emulator.method(I);
        // Signals and slots are passed over; the rest are the invokable members that the file has
        // to list.
        if (Method.methodType() != QMetaMethod::Method)
            continue;
        // The emulator's methods are expected without arguments, as "GetValue()i": they work on
        // the selected purpose. Methods that take arguments stand in the file without a
        // counterpart here.
        const QString Expected = QStringLiteral("%1()%2").arg(QLatin1String(Method.name()), Signature(Method.returnMetaType()));
        QVERIFY2(File.contains(Expected), qPrintable(Expected));
    }
}

void TestBusDriver::wrongCallsAreRefusedByName()
{
    const std::unique_ptr<QDBusInterface> Device = m_service->Connect();
    const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString Interface = QStringLiteral("org.ecrwizard.FiscalPrinter");
    // Goes straight to the standard Properties interface, past the type conversion a client
    // library may do. That call takes its value as a D-Bus variant, hence the QDBusVariant around
    // it.
    const auto Set = [&](const QString &Name, const QVariant &Value) {
        return ErrorName(Request(*Device, Properties, QStringLiteral("Set"), {Interface, Name, QVariant::fromValue(QDBusVariant(Value))}));
    };
    // Types are matched exactly: the text "34" does not pass for an int, nor the int 5 for a
    // double, while 5.0 for the same property is taken below.
    QCOMPARE(Set(QStringLiteral("ValuePurpose"), QStringLiteral("34")), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    QCOMPARE(Set(QStringLiteral("Value"), 5), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    QCOMPARE(Set(QStringLiteral("ResultCode"), 0), QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
    QCOMPARE(Set(QStringLiteral("ValuePurposes"), 0), QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"));
    QCOMPARE(Set(QStringLiteral("Caption"), QString(5000, u'x')), QStringLiteral("org.ecrwizard.FiscalPrinter.Error.TooLarge"));
    QCOMPARE(Set(QStringLiteral("Value"), 5.0), QStringLiteral("(no error)"));
    // A value of a type that arrives still marshalled is named by its own signature.
    qDBusRegisterMetaType<QList<int>>();
    const QDBusMessage Typed = Request(*Device, Properties, QStringLiteral("Set"),
                                       {Interface, QStringLiteral("Value"),
                                        QVariant::fromValue(QDBusVariant(QVariant::fromValue(QList<int>{1, 2})))});
    QCOMPARE(Typed.errorMessage(), QStringLiteral("Value takes the type \"d\", not \"ai\""));
    QCOMPARE(ErrorName(Request(*Device, Interface, QStringLiteral("ReadValue"), {QStringLiteral("34")})),
             QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    // The method exists but takes no argument, so a surplus one is an error and not ignored.
    QCOMPARE(ErrorName(Request(*Device, Interface, QStringLiteral("GetValue"), {1})),
             QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    QCOMPARE(ErrorName(Request(*Device, Interface, QStringLiteral("PrintReport"), {})),
             QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    // The method name alone is right here; the service must not answer it under a foreign
    // interface.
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
    // If the selection were shared, this would overwrite the 34 just chosen by the first client,
    // whose reading below would then give the value of 60.
    DriverAccess::Put(DriverB, "ValuePurpose", 60);
    DriverAccess::Put(DriverA, "CaptionPurpose", 66);
    DriverAccess::Put(DriverB, "CaptionPurpose", 9999);
    QCOMPARE(DriverAccess::Call(DriverA, "GetValue"), 0);
    // The refusal belongs to the client that asked. Its next call succeeds and sets its own result
    // back to 0, and the other client's result is unaffected throughout.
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
    // Both values are pending when the second client writes first. With one shared field, 34 would
    // end up holding 9 instead of 8.
    DriverAccess::Put(DriverB, "Value", 9.0);
    QCOMPARE(DriverAccess::Call(DriverB, "SetValue"), 0);
    QCOMPARE(DriverAccess::Call(DriverA, "SetValue"), 0);
    // A third client has selected nothing yet, so what it reads comes from the device and not from
    // what a writer's own connection remembers.
    const std::unique_ptr<QDBusInterface> C = m_service->ConnectAs(QStringLiteral("client-c"));
    const QVariant DriverC = QVariant::fromValue<QObject *>(C.get());
    for (const auto &[Purpose, Written] : {std::pair{34, 8.0}, std::pair{60, 9.0}}) {
        DriverAccess::Put(DriverC, "ValuePurpose", Purpose);
        QCOMPARE(DriverAccess::Call(DriverC, "GetValue"), 0);
        QCOMPARE(DriverAccess::GetDouble(DriverC, "Value"), Written);
    }
    // Connection names are global in the process, so they are given up here and a later test can
    // open the same name anew.
    for (const char *Client : {"client-a", "client-b", "client-c"})
        QDBusConnection::disconnectFromBus(QLatin1String(Client));
}

void TestBusDriver::aClaimKeepsOtherWritersOut()
{
    std::unique_ptr<QDBusInterface> A = m_service->ConnectAs(QStringLiteral("claimer"));
    const std::unique_ptr<QDBusInterface> B = m_service->ConnectAs(QStringLiteral("other"));
    const QVariant DriverA = QVariant::fromValue<QObject *>(A.get());
    const QVariant DriverB = QVariant::fromValue<QObject *>(B.get());
    // Kept in an optional so that the test can end the claim at a chosen moment and make another
    // one later.
    std::optional<TDeviceClaim> Claim(std::in_place, DriverA, QStringLiteral("the import of settings.xch"));
    QCOMPARE(DriverAccess::GetText(DriverB, "ClaimedFor"), QStringLiteral("the import of settings.xch"));

    // The other one reads on, but neither writes nor claims.
    DriverAccess::Put(DriverB, "ValuePurpose", 60);
    QCOMPARE(DriverAccess::Call(DriverB, "GetValue"), 0);
    // The refusal names the claim's reason, so that the user learns who holds the device. Just the
    // start is compared, as more text may follow.
    const QString Busy = QStringLiteral("ККМ занята другой программой: the import of settings.xch.");
    for (const char *Write : {"SetValue", "ClearPictureArray", "BeginAdd"}) {
        try {
            DriverAccess::Call(DriverB, Write);
            QFAIL(Write);
        } catch (const Exception &E) {
            QVERIFY2(E.message().startsWith(Busy), qPrintable(E.message()));
        }
    }
    // A second claim is refused in the constructor, so no object comes into being that would later
    // release the first one's claim.
    QVERIFY_THROWS_EXCEPTION(Exception, TDeviceClaim(DriverB, QStringLiteral("a second import")));
    // Its holder writes, and may claim again inside its own claim.
    DriverAccess::Put(DriverA, "ValuePurpose", 60);
    DriverAccess::Put(DriverA, "Value", 7.0);
    QCOMPARE(DriverAccess::Call(DriverA, "SetValue"), 0);
    {
        // A claim inside a claim by the same client neither replaces the reason nor ends the outer
        // one when released, as the reason read next shows.
        TDeviceClaim Inner(DriverA, QStringLiteral("a part of the import"));
        Inner.Release();
    }
    QCOMPARE(DriverAccess::GetText(DriverB, "ClaimedFor"), QStringLiteral("the import of settings.xch"));
    Claim->Release();
    Claim.reset();
    // An empty reason means that nobody holds the device.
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
    // Starts this very program with the option that main recognises, giving it the service's bus
    // name. A separate process is needed because its death is what the test is about.
    Holder.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(HoldClaimOption), m_service->Name()});
    QVERIFY(Holder.waitForStarted(20000));
    // Also stops waiting when the helper has ended, so a helper that fails at once is reported by
    // the next line without the full 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(Holder.canReadLine() || Holder.state() != QProcess::Running, 20000);
    QCOMPARE(Holder.readLine().trimmed(), QByteArray("claimed"));

    const std::unique_ptr<QDBusInterface> Device = m_service->ConnectAs(QStringLiteral("after"));
    const QVariant Driver = QVariant::fromValue<QObject *>(Device.get());
    QCOMPARE(DriverAccess::GetText(Driver, "ClaimedFor"), QString::fromLatin1(HeldReason));
    DriverAccess::Put(Driver, "ValuePurpose", 60);
    QVERIFY_THROWS_EXCEPTION(Exception, DriverAccess::Call(Driver, "SetValue"));
    // A kill leaves the holder no chance to release the claim, so the service has to notice that
    // it left the bus.
    Holder.kill();
    QVERIFY(Holder.waitForFinished(20000));
    // Asked repeatedly, since the news of the holder's end reaches the service some time after the
    // process is gone.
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
        // These calls name purpose and data in one request instead of going through the client's
        // selection.
        QCOMPARE(BusDriver::CallWith(BusDriver::Interface(Device.get()), "WriteValue", {61, 5.0}, "i").at(0).toInt(), 0);
        QCOMPARE(BusDriver::CallWith(BusDriver::Interface(Device.get()), "WriteCaption", {70, QStringLiteral("ДО СВИДАНИЯ")}, "i")
                     .at(0).toInt(), 0);
        // Released explicitly, because the answer to the release is what acknowledges the two
        // writes; after it they must be in the file.
        Claim.Release();
    }
    // Killed, not stopped: an orderly end could save the state and hide a write that was
    // acknowledged too early.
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

void TestBusDriver::methodsThatChangeTheDeviceAreClaimedAndKept_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("changes");
    // The rows come from the interface file, so a method added there is tested without a change
    // here.
    const QMap<QString, QString> Methods = FileMethods();
    QVERIFY(Methods.size() > 20);
    for (auto It = Methods.cbegin(); It != Methods.cend(); ++It) {
        // These two work on the claim itself and cannot be judged by whether a claim refuses them.
        // Either value of the annotation counts as changing the device, because the test calls the
        // method with a picture load under way.
        if (It.key() != QLatin1String("Claim") && It.key() != QLatin1String("Release"))
            QTest::addRow("%s", qPrintable(It.key())) << It.key() << !It.value().isEmpty();
    }
}

// Every method of the interface file, called by a client whose selection, buffers and picture
// load under way would change the device at any write: under another's claim, those the file
// marks as changing the device are refused and the others change nothing; once the claim is
// gone, a change is in the state file when its answer comes.
void TestBusDriver::methodsThatChangeTheDeviceAreClaimedAndKept()
{
    QFETCH(QString, method);
    QFETCH(bool, changes);
    const std::unique_ptr<QDBusInterface> Holder = m_service->ConnectAs(QStringLiteral("holder"));
    const std::unique_ptr<QDBusInterface> Writer = m_service->ConnectAs(QStringLiteral("writer"));
    const std::unique_ptr<QDBusInterface> Reader = m_service->ConnectAs(QStringLiteral("reader"));
    const QVariant W = QVariant::fromValue<QObject *>(Writer.get());
    const QVariant R = QVariant::fromValue<QObject *>(Reader.get());
    // Used for a value and for a caption alike, so one number serves whichever kind of setting the
    // method writes.
    const int Purpose = 70;
    const QString Text = QStringLiteral("ИЗМЕНЕНО");
    DriverAccess::Put(W, "ValuePurpose", Purpose);
    DriverAccess::Put(W, "Value", 9.0);
    DriverAccess::Put(W, "CaptionPurpose", Purpose);
    DriverAccess::Put(W, "Caption", Text);
    DriverAccess::Put(W, "ReportType", FpEmulator::PictureReportType);
    DriverAccess::Put(W, "PictureNumber", 1);
    DriverAccess::Put(W, "RecordType", FpEmulator::PictureRecordType);
    DriverAccess::Put(W, "OutboundStream", QStringLiteral("ЗАПИСЬ"));
    // Opens a picture load and adds a record to it, so that a call that ends the load would have
    // something to store.
    QCOMPARE(DriverAccess::Call(W, "BeginAdd"), 0);
    QCOMPARE(DriverAccess::Call(W, "SetRecord"), 0);
    // Arguments of the method's types that a write would take.
    QList<QVariant> Arguments;
    // Taken from the contract and not from a table of this test, so that the arguments fit the
    // method's declared types.
    const QString Signature = FpBusContract().methods().value(method).inSignature;
    qDBusRegisterMetaType<QList<int>>();
    qDBusRegisterMetaType<QList<double>>();
    // Walks the signature one argument at a time. An "a" marks a list and moves on to its element
    // type: "aiad" gives a list with one int, then a list with one double. A type that is not
    // covered fails the test instead of being left out.
    for (qsizetype At = 0; At < Signature.size(); ++At) {
        // A list of one, of a single type's value.
        const bool List = Signature.at(At) == u'a';
        const QChar Type = Signature.at(List ? ++At : At);
        if (Type == u'i')
            Arguments << (List ? QVariant::fromValue(QList<int>{Purpose}) : QVariant(Purpose));
        else if (Type == u'd')
            Arguments << (List ? QVariant::fromValue(QList<double>{9.0}) : QVariant(9.0));
        else if (Type == u's')
            Arguments << (List ? QVariant(QStringList{Text}) : QVariant(Text));
        else
            QFAIL(qPrintable(QStringLiteral("no argument of the type %1 in %2").arg(Type).arg(Signature)));
    }
    QCOMPARE(Arguments.size() == 0, Signature.isEmpty());

    // Taken by the third client, so that the dump does not disturb what the writer has selected
    // and prepared.
    const TDeviceDump Before = BusDump(R);
    // The load under way is not among the stored pictures yet, so finishing it would show as a
    // difference.
    QCOMPARE(Before.Pictures, int(FpEmulator().pictures().size()));
    TDeviceClaim Claim(QVariant::fromValue<QObject *>(Holder.get()), QStringLiteral("a claim of another program"));
    // Sent as a raw request, so that the error's name can be compared. The writer makes the call
    // while another client holds the claim.
    const QDBusMessage Refused = Request(*Writer, Writer->interface(), method, Arguments);
    QCOMPARE(ErrorName(Refused), changes ? QStringLiteral("org.ecrwizard.FiscalPrinter.Error.Busy") : QStringLiteral("(no error)"));
    QVERIFY(BusDump(R) == Before);
    Claim.Release();

    if (changes) {
        // The same request again, with the claim gone as the one thing that differs, so the
        // earlier refusal was due to the claim.
        QCOMPARE(ErrorName(Request(*Writer, Writer->interface(), method, Arguments)), QStringLiteral("(no error)"));
        // Read while the service still runs: it saved before it answered.
        QVERIFY(SavedDump(m_service->StateFile()) == BusDump(R));
    }
    for (const char *Client : {"holder", "writer", "reader"})
        QDBusConnection::disconnectFromBus(QLatin1String(Client));
}

void TestBusDriver::picturesOfSeveralClientsFitTheMemory()
{
    const FpEmulator Default;
    qsizetype Stored = 0;
    for (const QStringList &Picture : Default.pictures()) {
        for (const QString &Record : Picture)
            Stored += Record.size();
    }
    // What is left for new records is the device's capacity less the characters of the pictures it
    // starts with.
    const qsizetype Room = FpDeviceModel::PictureMemoryCapacity - Stored;
    // Records of the greatest length fill the memory in the fewest calls and keep the expected
    // count a simple division.
    const QString Record(FpDeviceModel::MaxRecordLength, u'Ж');
    QList<QVariant> Loaders;
    std::vector<std::unique_ptr<QDBusInterface>> Connections;
    for (int I = 0; I < 3; ++I) {
        Connections.push_back(m_service->ConnectAs(QStringLiteral("loader-%1").arg(I)));
        Loaders << QVariant::fromValue<QObject *>(Connections.back().get());
        DriverAccess::Put(Loaders.last(), "RecordType", FpEmulator::PictureRecordType);
        QCOMPARE(DriverAccess::Call(Loaders.last(), "BeginAdd"), 0);
    }
    // Interleaved, as three programs load at once: the memory is the device's, not each one's.
    qsizetype Accepted = 0;
    QList<int> Codes;
    // The 300 attempts are meant to outrun the memory, so that refusals happen and their code can
    // be checked.
    for (int Round = 0; Round < 100; ++Round) {
        for (const QVariant &Loader : std::as_const(Loaders)) {
            DriverAccess::Put(Loader, "OutboundStream", Record);
            const int Code = DriverAccess::Call(Loader, "SetRecord");
            if (Code == 0)
                ++Accepted;
            else if (!Codes.contains(Code))
                Codes << Code;
        }
    }
    // The division drops the remainder, since a rest shorter than a record cannot take one. If
    // each client had a memory of its own, up to three times as many would be accepted.
    QCOMPARE(Accepted, Room / Record.size());
    // Distinct refusal codes are collected, so this says both that some records were refused and
    // that the reason was the same throughout.
    QCOMPARE(Codes, QList<int>{-4070});
    for (const QVariant &Loader : std::as_const(Loaders))
        QCOMPARE(DriverAccess::Call(Loader, "EndAdd"), 0);
    QVERIFY(m_service->Stop());
    FpEmulator Saved;
    QString Error;
    QVERIFY2(Saved.loadState(m_service->StateFile(), &Error), qPrintable(Error));
    // Each client's load ends as one picture of its own; the interleaved records were not mixed
    // into one.
    QCOMPARE(Saved.pictures().size(), Default.pictures().size() + 3);
    for (int I = 0; I < 3; ++I)
        QDBusConnection::disconnectFromBus(QStringLiteral("loader-%1").arg(I));
}

void TestBusDriver::noClaimOutlivesAClientThatGaveUp_data()
{
    QTest::addColumn<bool>("leaves");
    QTest::newRow("and leaves the bus") << true;
    QTest::newRow("and stays on the bus") << false;
}

// A client asks for the claim while the service cannot answer, gives up waiting, and leaves or
// goes on without it: once the service gets to the call, nobody holds the claim.
void TestBusDriver::noClaimOutlivesAClientThatGaveUp()
{
    QFETCH(bool, leaves);
    const std::unique_ptr<QDBusInterface> Other = m_service->ConnectAs(QStringLiteral("other"));
    const QVariant O = QVariant::fromValue<QObject *>(Other.get());
    QCOMPARE(DriverAccess::GetText(O, "ClaimedFor"), QString());
    std::unique_ptr<QDBusInterface> Gone = m_service->ConnectAs(QStringLiteral("impatient"));
    // Shorter than the pause lasts, so the client gives up while its request is still waiting for
    // the service.
    Gone->setTimeout(500);
    m_service->Pause();
    if (leaves) {
        // As a program calls it and ends, nothing of its own to undo.
        QCOMPARE(ErrorName(Gone->call(QStringLiteral("Claim"), QStringLiteral("ghost"))),
                 QStringLiteral("org.freedesktop.DBus.Error.NoReply"));
        // The connection is closed while the service is still paused, so by the time the service
        // reads the request its sender is gone.
        Gone.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("impatient"));
    } else {
        // As the library claims: the claim it was not told of is given back.
        QVERIFY_THROWS_EXCEPTION(Exception, TDeviceClaim(QVariant::fromValue<QObject *>(Gone.get()), QStringLiteral("ghost")));
    }
    m_service->Resume();
    // Repeated until the service, running again, has worked through what piled up. An empty reason
    // then means that the late claim was not kept.
    QTRY_COMPARE_WITH_TIMEOUT(DriverAccess::GetText(O, "ClaimedFor"), QString(), 20000);
    DriverAccess::Put(O, "ValuePurpose", 60);
    QCOMPARE(DriverAccess::Call(O, "SetValue"), 0);
    { TDeviceClaim Mine(O, QStringLiteral("the next import")); }
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    // In the row that leaves, this name was given up earlier, and doing it again has no effect.
    QDBusConnection::disconnectFromBus(QStringLiteral("impatient"));
}

// One client's batch of the longest a call reads, on a slow link, and another's single reads:
// those are answered in a few exchanges, long before the batch ends.
void TestBusDriver::aReadIsServedBesideABatch()
{
    // Ends the service of init; the slow one gets a state file of its own.
    m_service.reset();
    m_service = std::make_unique<TBusService>(m_dir.filePath(QStringLiteral("slow.json")),
                                              QStringList{QStringLiteral("--link-baud"), QStringLiteral("9600")});
    QVERIFY(m_service->Start());
    const std::unique_ptr<QDBusInterface> Batcher = m_service->ConnectAs(QStringLiteral("batcher"));
    const std::unique_ptr<QDBusInterface> Single = m_service->ConnectAs(QStringLiteral("single"));
    QList<int> Purposes;
    // Fills the batch to the permitted length. The remainder starts again at purpose 0 after the
    // last one, so the numbers stay in range however long the batch is.
    while (Purposes.size() < FpBusDevice::MaxBatch)
        Purposes << int(Purposes.size() % FpDeviceModel::ValuePurposeCount);
    // Returns at once and leaves the request running, so that the other client's readings fall
    // into the middle of it.
    const QDBusPendingCall Batch = Batcher->asyncCall(QStringLiteral("ReadValues"), QVariant::fromValue(Purposes));
    // Through the library, whose calls give up after a few seconds.
    const QVariant S = QVariant::fromValue<QObject *>(Single.get());
    for (int Read = 0; Read < 5; ++Read) {
        const SettingAccess::TValueAnswer Answer = SettingAccess::ReadValue(S, 60, TResultUse::ExportRead);
        QVERIFY(Answer.Succeeded());
    }
    // The batch is still open after five complete readings, so none of them had to wait for its
    // end.
    QVERIFY(!Batch.isFinished());
    QDBusConnection::disconnectFromBus(QStringLiteral("batcher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("single"));
}

void TestBusDriver::batchWritesStopAtTheFirstRefusal()
{
    const std::unique_ptr<QDBusInterface> Device = m_service->Connect();
    qDBusRegisterMetaType<QList<int>>();
    qDBusRegisterMetaType<QList<double>>();
    const QString Interface = Device->interface();
    // 15 the device lacks: the writing stops there, 61 is not written.
    const QDBusMessage Reply = Request(*Device, Interface, QStringLiteral("WriteValues"),
                                       {QVariant::fromValue(QList<int>{60, 15, 61}), QVariant::fromValue(QList<double>{9, 1, 8})});
    QCOMPARE(ErrorName(Reply), QStringLiteral("(no error)"));
    // Two codes for three purposes: the reply ends with the refusal, and its length tells the
    // client how far the writing got.
    QCOMPARE(qdbus_cast<QList<int>>(Reply.arguments().at(0)), (QList<int>{0, -12}));
    const QDBusMessage Texts = Request(*Device, Interface, QStringLiteral("WriteCaptions"),
                                       {QVariant::fromValue(QList<int>{70, 71}), QStringList{QStringLiteral("А"), QStringLiteral("Б")}});
    QCOMPARE(qdbus_cast<QList<int>>(Texts.arguments().at(0)), (QList<int>{0, 0}));
    QVERIFY(m_service->Stop());
    FpEmulator Saved;
    QVERIFY(Saved.loadState(m_service->StateFile(), nullptr));
    QCOMPARE(Saved.value(60), 9.0);
    // Still the default value, so the 8 that stood behind the refused entry was not written.
    QCOMPARE(Saved.value(61), FpEmulator().value(61));
    QCOMPARE(Saved.caption(71), QStringLiteral("Б"));
    // The service was stopped so that its state file could be examined; the malformed requests
    // below need it running again.
    QVERIFY(m_service->Start());
    const std::unique_ptr<QDBusInterface> Again = m_service->Connect();
    QCOMPARE(ErrorName(Request(*Again, Interface, QStringLiteral("WriteValues"),
                               {QVariant::fromValue(QList<int>{60, 61}), QVariant::fromValue(QList<double>{9})})),
             QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    // One more than a call may carry. The parentheses matter: they make a list of that many 60s,
    // while braces would make a list of two numbers.
    QList<int> Many(FpBusDevice::MaxBatch + 1, 60);
    QCOMPARE(ErrorName(Request(*Again, Interface, QStringLiteral("WriteValues"),
                               {QVariant::fromValue(Many), QVariant::fromValue(QList<double>(Many.size(), 9))})),
             QStringLiteral("org.ecrwizard.FiscalPrinter.Error.TooLarge"));
}

// An import over the bus writes in batches, and stops where it would in process, one entry after
// another: the same entries written, the same message.
void TestBusDriver::anImportStopsWhereItWouldInProcess()
{
    // The order is the point. 60 is written, 15 is not on the device and does not stop the import,
    // 62 is written, and 61 fails because of the code set below. 63 and the caption come after the
    // failure and must stay as they were.
    const QByteArray File("[Values]\r\n60=9\r\n15=1\r\n62=4\r\n61=1\r\n63=2\r\n[Captions]\r\n70=\"ИЗМЕНЕНО\"\r\n");
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("broken.xch"));
    QFile Out(Path);
    QVERIFY(Out.open(QIODevice::WriteOnly) && Out.write(File) == File.size());
    Out.close();
    const auto Import = [&Path](const QVariant &Driver, int *Written, int *PassedOver) {
        const TIniFile Ini(Path);
        // Stands outside the try block, so that the counts can be read after a failure as well. An
        // import that runs through gives an empty message.
        TSettingsImporter Importer(Driver, Ini);
        QString Message;
        try {
            Importer.Run(nullptr);
        } catch (const Exception &Error) {
            Message = Error.message();
        }
        *Written = Importer.Written();
        *PassedOver = Importer.PassedOver();
        return Message;
    };
    FpEmulator Alone;
    // Makes this purpose answer with an error, which the default device does not do.
    Alone.setValueCode(61, -3838);
    int WrittenAlone = 0;
    int PassedAlone = 0;
    const QString Expected = Import(QVariant::fromValue<QObject *>(&Alone), &WrittenAlone, &PassedAlone);
    // Makes sure that the reference run stopped at the intended entry; two empty messages would
    // also be equal.
    QVERIFY2(Expected.contains(QLatin1String("\"61\"")), qPrintable(Expected));

    FpEmulator Served;
    Served.setValueCode(61, -3838);
    // Declared after the emulator it serves, so that it is destroyed first and the thread does not
    // outlive the device it uses.
    const TServedInThread Service(Served);
    const std::unique_ptr<QDBusInterface> Bus = Service.Connect();
    int Written = 0;
    int PassedOver = 0;
    QCOMPARE(Import(QVariant::fromValue<QObject *>(Bus.get()), &Written, &PassedOver), Expected);
    QCOMPARE(Written, WrittenAlone);
    QCOMPARE(PassedOver, PassedAlone);
    // The served emulator is looked at directly: 62 was written although its number is higher than
    // 61, which shows that the file's order counts, and 63 kept its default.
    QCOMPARE(QList<double>({Served.value(60), Served.value(62), Served.value(63)}), QList<double>({9, 4, FpEmulator().value(63)}));
    QCOMPARE(Served.caption(70), FpEmulator().caption(70));
}

void TestBusDriver::purposeReadsJudgeAnAnswerAsInProcess_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<bool>("tolerated");
    // The numbers sit on both sides of the limits: 65 is tolerated and 66 not, 68 not and 69 is,
    // 88 is and 89 not, and so on up to 248 and 249. A limit moved by one changes the outcome of a
    // row.
    for (int P : {69, 88, 39, 65, 122, 190, 229, 248})
        QTest::addRow("%d tolerated", P) << P << true;
    for (int P : {66, 68, 89, 121, 191, 228, 249})
        QTest::addRow("%d an error", P) << P << false;
}

// A caption answering "wrong format" is judged by its purpose, read in process, over the bus one
// by one, or over the bus in a batch.
void TestBusDriver::purposeReadsJudgeAnAnswerAsInProcess()
{
    QFETCH(int, purpose);
    QFETCH(bool, tolerated);
    FpEmulator Device;
    Device.setCaptionCode(purpose, -3905);
    const TServedInThread Served(Device);
    const std::unique_ptr<QDBusInterface> Bus = Served.Connect();
    const QVariant Remote = QVariant::fromValue<QObject *>(Bus.get());
    // Without batch readings on the remote side, the list reading below would not exercise the way
    // this test is meant to cover.
    QVERIFY(SettingAccess::HasBatchReads(Remote));
    // The first driver is the emulator itself, the second the same emulator over the bus, so a
    // difference between the two can only come from the way it is read.
    for (const QVariant &Driver : {QVariant::fromValue<QObject *>(&Device), Remote}) {
        const SettingAccess::TCaptionAnswer Page = SettingAccess::ReadCaption(Driver, purpose, TResultUse::ControlRead);
        QCOMPARE(Page.Code, -3905);
        QCOMPARE(Page.Class, tolerated ? TResultClass::PassedOver : TResultClass::Error);
        QVERIFY(Page.Text.isEmpty());
        // The tolerance holds for a page's control reading alone; for an export the same answer is
        // an error whatever the purpose.
        QCOMPARE(SettingAccess::ReadCaption(Driver, purpose, TResultUse::ExportRead).Class, TResultClass::Error);
        // The second purpose answers normally: a refused caption must not end the batch or shift
        // the answers behind it.
        const QList<SettingAccess::TCaptionAnswer> Batch = SettingAccess::ReadCaptions(Driver, {purpose, 70}, TResultUse::ControlRead);
        QCOMPARE(Batch.size(), 2);
        QCOMPARE(Batch.at(0).Class, Page.Class);
        QCOMPARE(Batch.at(1).Text, Device.caption(70));
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // This test has a main of its own because the program plays two parts. With the option and a
    // service name it becomes the holder of a claim and runs no tests; other arguments go on to Qt
    // Test. The application object comes first, as both parts use the bus and the holder its event
    // loop.
    if (argc == 3 && qstrcmp(argv[1], HoldClaimOption) == 0)
        return HoldClaim(QString::fromLocal8Bit(argv[2]));
    TestBusDriver test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_busdriver.moc"
