/*
 * Tests a device driver reached over D-Bus against an FpEmulator living in the test process. A
 * service keeping its state in a temporary directory is started before the test body, and the
 * bodies connect to it through a QDBusInterface. That interface is wrapped as a QObject pointer in
 * a QVariant, the form DriverAccess takes for either kind of driver, so the same code can question
 * both. The checks cover member types from introspection, equal answers, persistence of accepted
 * writes, and the error text for unknown members and a silent or dead service.
 */
#include "BusService.h"
#include "FpEmulator.h"
#include "driver/DriverAccess.h"
#include "driver/QalDispatch.h"
#include "platform/Exception.h"

#include <QDBusInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

const QString BusErrorPrefix = QStringLiteral("Ошибка связи с драйвером при обращении к «%1»: ");

// One setting read, and written when Written is valid, then read again; every answer noted.
QVariantList Exchange(const QVariant &Driver, bool IsCaption, int Purpose, const QVariant &Written)
{
    const char *purpose = IsCaption ? "CaptionPurpose" : "ValuePurpose";
    const char *data = IsCaption ? "Caption" : "Value";
    // The order here is relied on by answersAsTheEmulatorDoes. A read adds 4 entries for a value
    // and 6 for a caption; a write adds the setter's result and a second read, giving 9 or 13 in
    // all.
    QVariantList answers;
    const auto read = [&] {
        DriverAccess::Put(Driver, purpose, Purpose);
        // The chain is evaluated left to right, so the description and code are fetched after the
        // call they report on.
        answers << DriverAccess::Call(Driver, IsCaption ? "GetCaption" : "GetValue")
                << DriverAccess::GetText(Driver, "ResultDescription") << DriverAccess::GetInt(Driver, "ResultCode");
        if (IsCaption) {
            QObject *object = DriverAccess::DriverObject(Driver);
            QString direct;
            // The same text is fetched again by dispatch ID, so that both access paths enter the
            // comparison.
            GetDispPropertyText(object, GetDispID(object, data), direct);
            answers << DriverAccess::GetText(Driver, data) << direct
                    << DriverAccess::GetInt(Driver, "MaxCaptionLength");
        } else {
            answers << DriverAccess::GetDouble(Driver, data);
        }
    };
    read();
    if (Written.isValid()) {
        // The setter works on the purpose that the preceding read has just put; without that read
        // the write would have no purpose chosen here.
        DriverAccess::Put(Driver, data, Written);
        answers << DriverAccess::Call(Driver, IsCaption ? "SetCaption" : "SetValue");
        read();
    }
    return answers;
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

private:
    // Declared before the service, so destroyed after it: the directory outlasts the process state
    // kept in it.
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
    // Some rows pause, stop or kill the service, so the next one gets a new object from init.
    m_service.reset();
}

void TestBusDriver::introspectionTypesTheMembers_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<bool>("isMethod");
    QTest::addColumn<int>("type");
    // Compared for properties alone; in the method rows the value is a filler.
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
        // Qt looks methods up by full signature, so GetValue has to be searched as GetValue() with
        // its empty argument list.
        const int index = meta->indexOfMethod(QByteArray(member + "()").constData());
        QVERIFY(index >= 0);
        QCOMPARE(meta->method(index).returnMetaType().id(), type);
        // A method must not be published as a property of the same name too.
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
    // An invalid QVariant makes Exchange read without writing.
    QTest::addColumn<QVariant>("written");
    QTest::newRow("value read") << false << 34 << QVariant();
    QTest::newRow("value written") << false << 2 << QVariant(3.0);
    QTest::newRow("value out of range") << false << 2 << QVariant(99.0);
    QTest::newRow("no such value") << false << 9999 << QVariant(1);
    QTest::newRow("caption read") << true << 66 << QVariant();
    // The caption rows carry Cyrillic, quotation marks, a tab and leading spaces, so text altered
    // on its way over the bus shows up as a difference.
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
    // A refused write passes as well, provided both drivers refuse it with the same results and
    // texts.
    QCOMPARE(answers, expected);
    // Also the index of the setter's result: for a value, 0 to 3 are the first read, 4 the setter
    // and 5 to 8 the second read.
    const qsizetype readAnswers = isCaption ? 6 : 4;
    // Validity is tested first because a list without a write ends at readAnswers, and at() would
    // then run past its end.
    if (written.isValid() && expected.at(readAnswers).toInt() == 0) {
        // What the device took is there for the next one that asks, and in the saved state.
        const std::unique_ptr<QDBusInterface> other = m_service->Connect();
        const QVariantList again = Exchange(QVariant::fromValue<QObject *>(other.get()), isCaption, purpose, QVariant());
        QCOMPARE(again, answers.mid(readAnswers + 1));
        // The file is loaded only after Stop has succeeded, and the result is compared with the
        // local emulator, which took the same write.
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
    // The second name is a real property plus one letter, so a lookup matching by prefix would be
    // caught.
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
        // These are labels that busErrorsNameTheMember decodes: a trailing equals sign means a
        // write, and "direct" means access by dispatch ID.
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

    // The name expected in the message, which differs from the label for two of the uses.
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
        // Takes whatever label is left, now ResultCode; a new use in the data needs its own branch
        // above.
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
    // The limit is 3000 ms for a 300 ms timeout: slack for a slow machine, yet well below the 25
    // seconds D-Bus waits by default.
    QVERIFY2(clock.elapsed() < 10 * TimeoutMs, "the interface's timeout must apply");
    // The bus's own text of the error, as a plain call meets it.
    const QDBusMessage plain = device->call(QStringLiteral("GetValue"));
    // This call comes after the clock check, since with a paused service it may wait out the
    // timeout again.
    QCOMPARE(plain.type(), QDBusMessage::ErrorMessage);
    QVERIFY(!plain.errorMessage().isEmpty());
    // The bus text is appended after arg has run, so a percent sign in it is not taken for a
    // placeholder.
    QCOMPARE(message, BusErrorPrefix.arg(member) + plain.errorMessage());
}

// Provides the QCoreApplication that Qt D-Bus needs, without requiring a display.
QTEST_GUILESS_MAIN(TestBusDriver)
#include "tst_busdriver.moc"
