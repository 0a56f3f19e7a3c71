/*
 * Drives a software fiscal printer through the string-named properties and methods a driver client
 * would use, then compares the answers with what its C++ accessors report. A typical test selects
 * a purpose by property, invokes a method, and checks the returned code, ResultCode or
 * ResultDescription, and whether the stored setting changed. Accessors such as value() and
 * caption() give an independent view that leaves the driver-side selection alone. Further tests
 * cover fault injection, picture transfers, saved state files, device address parsing and the byte
 * cost of the emulated link. Tests build their devices locally, so they do not depend on running
 * order.
 */
#include "FileSizeLimit.h"
#include "FpDeviceAddress.h"
#include "FpEmulator.h"
#include "FpStateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Driver members reached by name, as the product reaches them.
int Invoke(QObject &driver, const char *method)
{
    // INT_MIN marks a call that never ran. The tests expect no such code, so a misspelled method
    // name or a method that does not return int shows up as a failed comparison.
    int result = INT_MIN;
    // The direct connection runs the method in this thread before invokeMethod returns, so result
    // already holds the driver's code on the next line.
    if (!QMetaObject::invokeMethod(&driver, method, Qt::DirectConnection, Q_RETURN_ARG(int, result)))
        return INT_MIN;
    return result;
}

// Qt answers false for a property the class does not declare and then stores the value as a
// dynamic property on the object. Callers here drop the result and rely on the code of the
// following method call.
bool Put(QObject &driver, const char *property, const QVariant &value)
{
    return driver.setProperty(property, value);
}

// Selects the purpose, loads the value, then commits both with SetValue. The selection outlives
// the call, so a GetValue straight afterwards reads the same purpose back.
int WriteValue(FpEmulator &device, int purpose, double value)
{
    Put(device, "ValuePurpose", purpose);
    Put(device, "Value", value);
    return Invoke(device, "SetValue");
}

// The caption twin of WriteValue. After it returns, MaxCaptionLength and ResultDescription still
// describe this write, which captionProtocol relies on.
int WriteCaption(FpEmulator &device, int purpose, const QString &text)
{
    Put(device, "CaptionPurpose", purpose);
    Put(device, "Caption", text);
    return Invoke(device, "SetCaption");
}

// A function, not a global: a device made before main would run the emulator's code before its
// own unit is set up.
QList<QStringList> DefaultPictures()
{
    // A fresh device for each call, so the list is the factory content whatever a test has done to
    // its own emulator.
    return FpEmulator().pictures();
}

} // namespace

// Private slots are found and run by Qt Test through the meta-object. The class has no fields:
// nothing carries over from one test to the next.
class TestEmulator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A slot ending in _data fills a table, and the slot with the same name without that ending
    // then runs once per row, fetching the columns by name.
    void valueProtocol_data();
    void valueProtocol();
    void pageValueRanges_data();
    void pageValueRanges();
    void shiftLock();
    void captionProtocol_data();
    void captionProtocol();
    void defaultDevice();

    void purposeFaults_data();
    void purposeFaults();
    void memberAndNthCallFaults();
    void traceAndModes();

    void pictureRoundTrip();
    void pictureProtocolErrors();
    void pictureMemoryHasADevicesSize();
    void emulatorsShareOneDevice();
    void withoutPictureSupport_data();
    void withoutPictureSupport();

    void stateRoundTrip();
    void stateKeepsPasswordsToItsOwner();
    void stateOnAFullDisk();
    void damagedState_data();
    void damagedState();
    void stateThatIsNoPlainFileIsNotRead_data();
    void stateThatIsNoPlainFileIsNotRead();
    void deviceAddress_data();
    void deviceAddress();
    void stateFilePolicy_data();
    void stateFilePolicy();
    void linkChargesTheBytesOfEachExchange_data();
    void linkChargesTheBytesOfEachExchange();
    void describe_data();
    void describe();
};

// setCode and getCode differ where only the write is refused: an out-of-range or read-only setting
// still reads with 0. A purpose the device lacks answers the same code both ways.
void TestEmulator::valueProtocol_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("setCode");
    QTest::addColumn<int>("getCode");
    QTest::newRow("line spacing") << 60 << 7.0 << 0 << 0;
    // One above the maximum of 255. The purpose itself exists, so the read that follows succeeds
    // and must show the old value.
    QTest::newRow("line spacing above max") << 60 << 256.0 << -6 << 0;
    QTest::newRow("register number below min") << 0 << 0.0 << -6 << 0;
    QTest::newRow("register number max") << 0 << 9999.0 << 0 << 0;
    QTest::newRow("area of use 3 is no area") << 8 << 3.0 << -6 << 0;
    QTest::newRow("area of use 4") << 8 << 4.0 << 0 << 0;
    // 2.5 lies inside 0 to 255, so the refusal comes from the fraction. The amount in the next row
    // accepts cents, which shows that whole numbers are a rule of the setting and not of the
    // protocol.
    QTest::newRow("fraction for a whole setting") << 60 << 2.5 << -6 << 0;
    QTest::newRow("amount with cents") << 101 << 1234.56 << 0 << 0;
    QTest::newRow("amount below a cent") << 101 << 0.001 << -6 << 0;
    QTest::newRow("read-only") << 1 << 0.0 << -4056 << 0;
    QTest::newRow("not supported") << 15 << 0.0 << -12 << -12;
    QTest::newRow("no table") << 230 << 0.0 << -3839 << -3839;
    QTest::newRow("no row") << 26 << 0.0 << -3840 << -3840;
    QTest::newRow("no field") << 64 << 0.0 << -3841 << -3841;
    // Purposes end at 346, so 347 is the first one past the table. The row below tests the other
    // end with -1.
    QTest::newRow("beyond the table") << 347 << 0.0 << -3841 << -3841;
    QTest::newRow("negative purpose") << -1 << 0.0 << -3841 << -3841;
}

void TestEmulator::valueProtocol()
{
    QFETCH(int, purpose);
    QFETCH(double, value);
    QFETCH(int, setCode);
    QFETCH(int, getCode);
    FpEmulator device;
    // Taken through the C++ side, even for a purpose the device lacks, so that a refused write can
    // be compared with the state before it.
    const double before = device.value(purpose);

    QCOMPARE(WriteValue(device, purpose, value), setCode);
    QCOMPARE(device.property("ResultCode").toInt(), setCode);
    QCOMPARE(device.property("ResultDescription").toString(), FpEmulator::describe(setCode));
    // A refused write must leave the setting as it was. For line spacing and 256 the code is -6
    // and the value stays what it was before.
    QCOMPARE(device.value(purpose), setCode == 0 ? value : before);

    // A marker that no row stores. If GetValue fails and Value still reads -99, the failed read
    // has left the property alone.
    Put(device, "Value", -99.0);
    QCOMPARE(Invoke(device, "GetValue"), getCode);
    QCOMPARE(device.property("ResultCode").toInt(), getCode);
    // Only a successful read loads Value.
    QCOMPARE(device.property("Value").toDouble(), getCode == 0 ? device.value(purpose) : -99.0);
}

// One row per setting with its factory value and inclusive limits. The limits must differ in each
// row, because the test relies on the move from max to min being a visible change.
void TestEmulator::pageValueRanges_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("register number") << 0 << 1 << 1 << 9999;
    QTest::newRow("payment use 1") << 2 << 2 << 0 << 2;
    QTest::newRow("payment use 2") << 3 << 1 << 0 << 2;
    QTest::newRow("payment use 3") << 41 << 0 << 0 << 2;
    QTest::newRow("area of use") << 8 << 0 << 0 << 4;
    QTest::newRow("exchange speed") << 34 << 4 << 1 << 9;
    // Pairs of purpose and factory value. These settings share the range 0 to 1, so the loop
    // supplies the limits and builds the row name from the purpose.
    const int switches[][2] = {{45, 1}, {46, 1}, {52, 0}, {55, 0}, {73, 1}, {196, 0}, {213, 1}, {214, 0}, {253, 0}};
    for (const auto &s : switches)
        QTest::addRow("switch %d", s[0]) << s[0] << s[1] << 0 << 1;
    QTest::newRow("paper cut") << 51 << 1 << 1 << 2;
    QTest::newRow("line spacing") << 60 << 3 << 0 << 255;
    QTest::newRow("print method") << 198 << 0 << 0 << 1;
    QTest::newRow("extended report keeps more bits") << 207 << 0 << 0 << 3;
    QTest::newRow("default payment attribute") << 322 << 4 << 1 << 7;
}

void TestEmulator::pageValueRanges()
{
    QFETCH(int, purpose);
    QFETCH(int, defaultValue);
    QFETCH(int, min);
    QFETCH(int, max);
    FpEmulator device;
    // Makes the purpose answer 0 whatever the default device says about it, so that the test
    // reaches the range check instead of stopping at an unsupported code.
    device.setValueCode(purpose, 0);
    Put(device, "ValuePurpose", purpose);
    QCOMPARE(Invoke(device, "GetValue"), 0);
    QCOMPARE(device.property("Value").toDouble(), double(defaultValue));
    // Both neighbours just outside the range are refused. For exchange speed, with 1 to 9, these
    // are 0 and 10.
    QCOMPARE(WriteValue(device, purpose, min - 1), -6);
    QCOMPARE(WriteValue(device, purpose, max + 1), -6);
    // The upper limit goes first and the lower one second. Payment use 1 already starts at its
    // maximum of 2, so there the write of 0 is the one that proves a change.
    QCOMPARE(WriteValue(device, purpose, max), 0);
    QCOMPARE(device.value(purpose), double(max));
    QCOMPARE(WriteValue(device, purpose, min), 0);
    QCOMPARE(device.value(purpose), double(min));
}

// An open shift locks some settings and leaves others writable. The test tries the same writes in
// both states, so the shift flag is the one thing that can explain the different answers.
void TestEmulator::shiftLock()
{
    FpEmulator device;
    device.setShiftOpen(true);
    QCOMPARE(WriteValue(device, 0, 5), -3837);
    // The register number keeps its factory value 1, so the lock is checked before anything is
    // stored.
    QCOMPARE(device.value(0), 1.0);
    QCOMPARE(WriteCaption(device, 66, QStringLiteral("НАЛ")), -3837);
    QCOMPARE(device.caption(66), QStringLiteral("НАЛИЧНЫМИ"));
    // The text belongs to the caption write above. The caption() call in between is not a driver
    // call and does not overwrite the last result.
    QCOMPARE(device.property("ResultDescription").toString(),
             QStringLiteral("Операция невозможна при открытой смене"));
    // Reading and unlocked settings are not affected.
    Put(device, "ValuePurpose", 0);
    QCOMPARE(Invoke(device, "GetValue"), 0);
    // Line spacing is not among the locked settings, so this write passes while the shift is open.
    QCOMPARE(WriteValue(device, 60, 5), 0);

    device.setShiftOpen(false);
    QCOMPARE(WriteValue(device, 0, 5), 0);
    QCOMPARE(device.value(0), 5.0);
    QCOMPARE(WriteCaption(device, 66, QStringLiteral("НАЛ")), 0);
    QCOMPARE(device.caption(66), QStringLiteral("НАЛ"));
}

// maxLength is what MaxCaptionLength must say after the call. It is 0 where the device has no such
// caption, but a read-only caption still reports its real limit of 40.
void TestEmulator::captionProtocol_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("setCode");
    QTest::addColumn<int>("getCode");
    QTest::addColumn<int>("maxLength");
    const QString x = QStringLiteral("x");
    QTest::newRow("header line") << 70 << QStringLiteral("СПАСИБО") << 0 << 0 << 40;
    // The limit counts characters, not encoded bytes: 40 Cyrillic letters fit, although they take
    // 80 bytes in UTF-8. The next row adds a forty-first character and is refused.
    QTest::newRow("header line at max") << 78 << QString(40, u'Ж') << 0 << 0 << 40;
    QTest::newRow("header line too long") << 70 << QString(41, u'x') << -6 << 0 << 40;
    // A tab is legal inside a payment name and is stored as it is. The comparison after the write
    // would fail if it were stripped or turned into a space.
    QTest::newRow("payment name with tab") << 224 << QStringLiteral("ПО\tКАРТЕ") << 0 << 0 << 18;
    QTest::newRow("payment name too long") << 66 << QString(19, u'x') << -6 << 0 << 18;
    QTest::newRow("password") << 121 << QStringLiteral("12345678") << 0 << 0 << 8;
    QTest::newRow("password too long") << 121 << QStringLiteral("123456789") << -6 << 0 << 8;
    QTest::newRow("read-only") << 30 << x << -4056 << 0 << 40;
    QTest::newRow("missing text row") << 51 << x << -3840 << -3840 << 0;
    QTest::newRow("not supported") << 100 << x << -12 << -12 << 0;
    QTest::newRow("no row") << 59 << x << -3840 << -3840 << 0;
    QTest::newRow("no table") << 191 << x << -3839 << -3839 << 0;
    QTest::newRow("no field") << 250 << x << -3841 << -3841 << 0;
    QTest::newRow("beyond the table") << 303 << x << -3841 << -3841 << 0;
}

void TestEmulator::captionProtocol()
{
    QFETCH(int, purpose);
    QFETCH(QString, text);
    QFETCH(int, setCode);
    QFETCH(int, getCode);
    QFETCH(int, maxLength);
    FpEmulator device;
    const QString before = device.caption(purpose);

    QCOMPARE(WriteCaption(device, purpose, text), setCode);
    QCOMPARE(device.property("ResultDescription").toString(), FpEmulator::describe(setCode));
    // The limit is reported after a refused write too, so a client that sent 41 characters can
    // learn from the same call that 40 are allowed.
    QCOMPARE(device.property("MaxCaptionLength").toInt(), maxLength);
    QCOMPARE(device.caption(purpose), setCode == 0 ? text : before);

    // Overwrites the property left by the write. Without this, a GetCaption that loaded nothing
    // would look like one that returned the text just sent.
    Put(device, "Caption", QStringLiteral("stale"));
    QCOMPARE(Invoke(device, "GetCaption"), getCode);
    QCOMPARE(device.property("MaxCaptionLength").toInt(), maxLength);
    QCOMPARE(device.property("Caption").toString(),
             getCode == 0 ? device.caption(purpose) : QStringLiteral("stale"));

    // A value selected: no caption length.
    Put(device, "ValuePurpose", 60);
    QCOMPARE(Invoke(device, "GetValue"), 0);
    QCOMPARE(device.property("MaxCaptionLength").toInt(), 0);
}

// Walks the complete range of purposes on an untouched device, then spot-checks the identity,
// clock and captions it starts with.
void TestEmulator::defaultDevice()
{
    FpEmulator device;
    // Reads answer only codes that the reading side passes over as unsupported, and a
    // write of an unsupported setting answers what its read does.
    const QList<int> missing = {-12, -3839, -3840, -3841};
    int supportedValues = 0;
    for (int p = 0; p <= 346; ++p) {
        Put(device, "ValuePurpose", p);
        const int code = Invoke(device, "GetValue");
        QVERIFY2(code == 0 || missing.contains(code), qPrintable(QString::number(p)));
        // The write may add no code of its own: a purpose that reads as -12 must also refuse the
        // write with -12, not with a range error.
        if (code != 0)
            QCOMPARE(WriteValue(device, p, 0), code);
        // The comparison adds 1 for a supported purpose and 0 otherwise.
        supportedValues += code == 0;
    }
    int supportedCaptions = 0;
    for (int p = 0; p <= 302; ++p) {
        Put(device, "CaptionPurpose", p);
        const int code = Invoke(device, "GetCaption");
        QVERIFY2(code == 0 || missing.contains(code), qPrintable(QString::number(p)));
        if (code == 0) {
            QVERIFY(device.property("MaxCaptionLength").toInt() > 0);
            // A factory caption must respect its own limit, or a client could not write back what
            // it has just read.
            QVERIFY(device.caption(p).size() <= device.property("MaxCaptionLength").toInt());
        } else {
            // An empty text cannot exceed a length limit, so the code returned here comes from the
            // purpose alone.
            QCOMPARE(WriteCaption(device, p, QString()), code);
        }
        supportedCaptions += code == 0;
    }
    // There are 347 value purposes and 303 caption purposes. The strict upper bounds demand at
    // least one unsupported purpose of each kind, and the lower ones keep the default device from
    // becoming nearly empty.
    QVERIFY(supportedValues > 150 && supportedValues < 347);
    QVERIFY(supportedCaptions > 120 && supportedCaptions < 303);

    // The payment names. They share the 18-character limit and must not be blank on a new device.
    for (int p : {66, 67, 68, 223, 224, 225, 226, 227, 228}) {
        Put(device, "CaptionPurpose", p);
        QCOMPARE(Invoke(device, "GetCaption"), 0);
        QVERIFY(!device.caption(p).isEmpty());
        QCOMPARE(device.property("MaxCaptionLength").toInt(), 18);
    }
    QCOMPARE(device.caption(66), QStringLiteral("НАЛИЧНЫМИ"));
    QCOMPARE(device.caption(223), QStringLiteral("ТАРОЙ"));
    // At least one factory payment name has to contain a tab, so that clients meet this case
    // without any setup. Which one does is left open.
    bool tabbed = false;
    for (int p : {223, 224, 225, 226, 227, 228})
        tabbed = tabbed || device.caption(p).contains(u'\t');
    QVERIFY(tabbed);
    // The leading and trailing blanks are part of the text. The link cost test counts them too
    // when it charges for 19 characters.
    QCOMPARE(device.caption(69), QStringLiteral("   ООО \"РОМАШКА\"   "));
    QVERIFY(device.caption(121).size() >= 2 && device.caption(121).size() <= 8);

    QCOMPARE(device.property("Model").toInt(), 106);
    QCOMPARE(device.property("UCodePage").toInt(), 1251);
    QCOMPARE(device.property("ROMVersion").toString(), QStringLiteral("3.0"));
    QVERIFY(!device.property("UDescription").toString().isEmpty());
    QVERIFY(!device.property("SerialNumber").toString().isEmpty());
    const QDate date(device.property("Year").toInt(), device.property("Month").toInt(),
                     device.property("Day").toInt());
    // One day of tolerance, because midnight may pass between reading the device's date and asking
    // the system for today's.
    QVERIFY(qAbs(date.daysTo(QDate::currentDate())) <= 1);
    QVERIFY(QTime(device.property("Hour").toInt(), device.property("Minute").toInt(),
                  device.property("Second").toInt()).isValid());
    device.setModel(104);
    QCOMPARE(device.property("Model").toInt(), 104);
}

// Six rows: both kinds of setting crossed with the three access modes. The mode travels as an int
// and is cast back in the test.
void TestEmulator::purposeFaults_data()
{
    QTest::addColumn<bool>("caption");
    QTest::addColumn<int>("access");
    for (const bool caption : {false, true}) {
        const char *kind = caption ? "caption" : "value";
        QTest::addRow("%s read", kind) << caption << int(FpEmulator::Access::Read);
        QTest::addRow("%s write", kind) << caption << int(FpEmulator::Access::Write);
        QTest::addRow("%s both", kind) << caption << int(FpEmulator::Access::Both);
    }
}

// Runs one scenario for values and captions alike. Small lambdas hide which kind is in use, so the
// checks below them are written once.
void TestEmulator::purposeFaults()
{
    QFETCH(bool, caption);
    QFETCH(int, access);
    const auto on = FpEmulator::Access(access);
    // A code without a text of its own, which makes the description fall back to the general form
    // with the number in it.
    const int code = -1234;
    // A fault set for writing leaves reading at 0, and the next line states the reverse. With
    // Both, neither exception applies and both calls fail.
    const int expectRead = on == FpEmulator::Access::Write ? 0 : code;
    const int expectWrite = on == FpEmulator::Access::Read ? 0 : code;
    const int purpose = caption ? 70 : 60;
    FpEmulator device;
    if (caption)
        device.injectCaptionFault(purpose, code, on);
    else
        device.injectValueFault(purpose, code, on);
    const auto read = [&] {
        Put(device, caption ? "CaptionPurpose" : "ValuePurpose", purpose);
        return Invoke(device, caption ? "GetCaption" : "GetValue");
    };
    const auto write = [&](int n) {
        return caption ? WriteCaption(device, purpose, QString::number(n)) : WriteValue(device, purpose, n);
    };
    // Captions are written as decimal text, so they compare as numbers. The factory text of
    // caption 70 is no number and counts as 0, which still serves as the state before the write.
    const auto stored = [&] {
        return caption ? device.caption(purpose).toInt() : int(device.value(purpose));
    };

    for (int round = 1; round <= 2; ++round) { // a fault stays until cleared
        QCOMPARE(read(), expectRead);
        QCOMPARE(device.property("ResultCode").toInt(), expectRead);
        const int before = stored();
        // Writes 11 in the first round and 12 in the second. The numbers differ from each other
        // and from the initial state, so a write that got through cannot be mistaken for one that
        // was refused.
        QCOMPARE(write(10 + round), expectWrite);
        QCOMPARE(device.property("ResultDescription").toString(),
                 expectWrite ? QStringLiteral("Ошибка -1234") : QStringLiteral("Ошибок нет"));
        QCOMPARE(stored(), expectWrite ? before : 10 + round);
    }
    // Another purpose of the same kind is untouched.
    Put(device, caption ? "CaptionPurpose" : "ValuePurpose", caption ? 71 : 51);
    QCOMPARE(Invoke(device, caption ? "GetCaption" : "GetValue"), 0);

    // After clearing, reading and writing the purpose that failed both work again, without a new
    // device.
    device.clearFaults();
    QCOMPARE(read(), 0);
    QCOMPARE(write(20), 0);
    QCOMPARE(stored(), 20);
}

// Covers the two faults that are not tied to a purpose: one hits a named method whatever is
// selected, the other hits a call by its position.
void TestEmulator::memberAndNthCallFaults()
{
    FpEmulator device;
    device.injectMemberFault(QStringLiteral("SetValue"), -3838);
    QCOMPARE(WriteValue(device, 60, 9), -3838);
    // A different purpose gets the same code, since the fault belongs to the method. GetValue,
    // checked a few lines below, is not affected.
    QCOMPARE(WriteValue(device, 34, 5), -3838);
    QCOMPARE(device.property("ResultDescription").toString(), QStringLiteral("Нет связи с ККМ"));
    // The failed write has not reached the setting, which still holds its factory value 3.
    QCOMPARE(device.value(60), 3.0);
    Put(device, "ValuePurpose", 60);
    QCOMPARE(Invoke(device, "GetValue"), 0);
    device.clearFaults();
    QCOMPARE(WriteValue(device, 60, 9), 0);

    // Counted over method calls only; fires once.
    device.injectNthCallFault(2, -3838);
    QCOMPARE(WriteValue(device, 60, 10), 0);
    QCOMPARE(Invoke(device, "GetStatusPictureArray"), -3838);
    // A failing call must not load its result: PictureNumber stays 0 and becomes 2 when the call
    // is repeated.
    QCOMPARE(device.property("PictureNumber").toInt(), 0);
    QCOMPARE(Invoke(device, "GetStatusPictureArray"), 0);
    QCOMPARE(device.property("PictureNumber").toInt(), 2);
    // Position 1 is the very next call. The same write succeeds on the second try, because the
    // fault is used up.
    device.injectNthCallFault(1, -6);
    QCOMPARE(WriteCaption(device, 70, QStringLiteral("ПОКА")), -6);
    QCOMPARE(device.caption(70), QStringLiteral("г. Москва, ул. Лесная, д. 7"));
    QCOMPARE(WriteCaption(device, 70, QStringLiteral("ПОКА")), 0);
}

// Checks what the trace records for the three kinds of access, and that setting a mode takes a
// property and a call.
void TestEmulator::traceAndModes()
{
    FpEmulator device;
    QVERIFY(device.trace().isEmpty());
    Put(device, "ValuePurpose", 60);
    QCOMPARE(Invoke(device, "GetValue"), 0);
    QCOMPARE(device.property("Value").toDouble(), 3.0);
    Put(device, "ShowProgress", false);
    QCOMPARE(device.property("Model").toInt(), 106);
    device.value(60); // the C++ side is not a driver member
    const QList<FpEmulator::Call> &trace = device.trace();
    // Property writes and reads appear under the plain property name, in the order they happened.
    // The call to value() has left no entry.
    QCOMPARE(device.traceMembers(), (QStringList{QStringLiteral("ValuePurpose"), QStringLiteral("GetValue"),
                                                 QStringLiteral("Value"), QStringLiteral("ShowProgress"),
                                                 QStringLiteral("Model")}));
    // An entry's argument and result tell the kinds apart. A property write has an argument and no
    // result; a property read or a method call has a result and no argument.
    QCOMPARE(trace[0].argument, QVariant(60));
    QVERIFY(!trace[0].result.isValid());
    QVERIFY(!trace[1].argument.isValid());
    QCOMPARE(trace[1].result.toInt(), 0);
    QVERIFY(!trace[2].argument.isValid());
    QCOMPARE(trace[2].result.toDouble(), 3.0);
    QCOMPARE(trace[3].argument, QVariant(false));
    QCOMPARE(trace[4].result.toInt(), 106);

    // Empties the list, so the indices below start again at 0 for the mode calls.
    device.clearTrace();
    // Writing the property only prepares the mode; SetMode applies it. ResetMode needs no property
    // and brings the mode back to 0.
    Put(device, "Mode", 4);
    QCOMPARE(Invoke(device, "SetMode"), 0);
    QCOMPARE(device.mode(), 4);
    QCOMPARE(Invoke(device, "ResetMode"), 0);
    QCOMPARE(device.mode(), 0);
    Put(device, "CaptionTable", 0);
    QCOMPARE(device.traceMembers(), (QStringList{QStringLiteral("Mode"), QStringLiteral("SetMode"),
                                                 QStringLiteral("ResetMode"), QStringLiteral("CaptionTable")}));
    QCOMPARE(device.trace().at(0).argument.toInt(), 4);
    QCOMPARE(device.trace().at(2).result.toInt(), 0);
}

// Reads the stored pictures out record by record, erases the memory, loads the same records back
// and expects an identical list. This is the full order of calls a client needs in both
// directions.
void TestEmulator::pictureRoundTrip()
{
    FpEmulator device;
    QCOMPARE(Invoke(device, "GetStatusPictureArray"), 0);
    // The count has to be copied now: the same property returns the number of pictures here and
    // selects a picture in the loop below.
    const int count = device.property("PictureNumber").toInt();
    QCOMPARE(count, 2);
    QList<QStringList> read;
    for (int k = 1; k <= count; ++k) {
        // Pictures are numbered from 1, so the loop runs from 1 to count inclusive.
        Put(device, "PictureNumber", k);
        Put(device, "ReportType", 21);
        Put(device, "ShowProgress", false);
        QCOMPARE(Invoke(device, "BeginReport"), 0);
        QStringList records;
        int code = 0;
        // The loop stops at any code other than 0. The check after it makes sure that this was the
        // regular end of the report and not a failure midway.
        while ((code = Invoke(device, "GetRecord")) == 0)
            records << device.property("InboundStream").toString();
        QCOMPARE(code, -17);
        QCOMPARE(device.property("ResultCode").toInt(), -17);
        QCOMPARE(device.property("ResultDescription").toString(), QStringLiteral("Нет больше элементов отчета"));
        QCOMPARE(Invoke(device, "EndReport"), 0);
        read << records;
    }
    QCOMPARE(read.size(), 2);
    // The factory pictures have two records and one. With unequal sizes, records that slipped into
    // the wrong picture would show in the comparison.
    QCOMPARE(read[0].size(), 2);
    QCOMPARE(read[1].size(), 1);
    QCOMPARE(read, device.pictures());
    QCOMPARE(Invoke(device, "ClearOutput"), 0);

    QCOMPARE(Invoke(device, "ClearPictureArray"), 0);
    QVERIFY(device.pictures().isEmpty());
    QCOMPARE(Invoke(device, "GetStatusPictureArray"), 0);
    QCOMPARE(device.property("PictureNumber").toInt(), 0);

    // The record type is set once and holds for the whole loop; BeginAdd needs it before it will
    // open a transfer.
    Put(device, "RecordType", 3);
    for (const QStringList &picture : read) {
        // Each BeginAdd and EndAdd pair makes one picture. Loading them in the order they were
        // read is what lets the last comparison hold.
        QCOMPARE(Invoke(device, "BeginAdd"), 0);
        for (const QString &record : picture) {
            Put(device, "OutboundStream", record);
            QCOMPARE(Invoke(device, "SetRecord"), 0);
        }
        QCOMPARE(Invoke(device, "EndAdd"), 0);
    }
    QCOMPARE(Invoke(device, "ClearOutput"), 0);
    QCOMPARE(device.pictures(), read);
}

// Wrong arguments answer -6, and a record call with no transfer open answers -16. Between the
// steps the picture list is compared with the factory one, to see that a refused call has changed
// nothing.
void TestEmulator::pictureProtocolErrors()
{
    FpEmulator device;
    Put(device, "ReportType", 21);
    // The device holds two pictures, so 0 and 3 are the nearest numbers outside the valid 1 to 2.
    for (int k : {0, 3}) {
        Put(device, "PictureNumber", k);
        QCOMPARE(Invoke(device, "BeginReport"), -6);
    }
    // The picture number is now valid, which leaves the report type as the cause of the refusal.
    Put(device, "PictureNumber", 1);
    Put(device, "ReportType", 20);
    QCOMPARE(Invoke(device, "BeginReport"), -6);
    QCOMPARE(Invoke(device, "GetRecord"), -16);
    // Codes without their own text are described by a phrase beginning with this word, so the
    // check demands a proper text for -16.
    QVERIFY(!device.property("ResultDescription").toString().startsWith(QLatin1String("Ошибка")));

    Put(device, "OutboundStream", QStringLiteral("FF00"));
    QCOMPARE(Invoke(device, "SetRecord"), -16);
    QCOMPARE(Invoke(device, "EndAdd"), 0); // nothing open
    Put(device, "RecordType", 2);
    QCOMPARE(Invoke(device, "BeginAdd"), -6);
    QCOMPARE(device.pictures(), DefaultPictures());

    Put(device, "RecordType", 3);
    QCOMPARE(Invoke(device, "BeginAdd"), 0);
    // An empty record and one with a line break are refused, but the transfer stays open: the
    // EndAdd that follows still answers 0.
    for (const QString &bad : {QString(), QStringLiteral("FF\r\n00")}) {
        Put(device, "OutboundStream", bad);
        QCOMPARE(Invoke(device, "SetRecord"), -6);
    }
    QCOMPARE(Invoke(device, "EndAdd"), 0);
    QCOMPARE(device.pictures(), DefaultPictures()); // a picture without records is not kept

    // A transfer ended by ClearOutput keeps what was loaded.
    QCOMPARE(Invoke(device, "BeginAdd"), 0);
    Put(device, "OutboundStream", QStringLiteral("0102"));
    QCOMPARE(Invoke(device, "SetRecord"), 0);
    // ClearOutput closes the transfer as EndAdd would. SetRecord then answers -16, while the
    // record already sent has become a third picture.
    QCOMPARE(Invoke(device, "ClearOutput"), 0);
    QCOMPARE(Invoke(device, "SetRecord"), -16);
    QCOMPARE(device.pictures(), DefaultPictures() + QList<QStringList>{{QStringLiteral("0102")}});
}

// Two limits apply: 512 characters for one record, and 65536 for the memory, which 128 full
// records reach exactly.
void TestEmulator::pictureMemoryHasADevicesSize()
{
    FpEmulator device;
    // Starts from an empty memory, so the count of records that fit does not depend on the factory
    // pictures.
    device.setPictures({});
    Put(device, "RecordType", 3);
    QCOMPARE(Invoke(device, "BeginAdd"), 0);
    // One character over the record limit. This is a wrong value, -6, and not a full memory, and
    // it takes up no space: 128 full records still fit afterwards.
    Put(device, "OutboundStream", QString(513, u'F'));
    QCOMPARE(Invoke(device, "SetRecord"), -6);
    // Records up to the memory's end go in; the next one is told the memory is full.
    const QString Record(512, u'F');
    Put(device, "OutboundStream", Record);
    for (int I = 0; I < 128; ++I)
        QCOMPARE(Invoke(device, "SetRecord"), 0);
    // Record number 129 has no room left.
    QCOMPARE(Invoke(device, "SetRecord"), -4070);
    QCOMPARE(device.property("ResultDescription").toString(), QStringLiteral("Память картинок заполнена"));
    // A picture under way is another's to see only once it is loaded.
    QVERIFY(device.pictures().isEmpty());
    // Running out of memory does not spoil the transfer. Closing it keeps the 128 records that
    // were accepted.
    QCOMPARE(Invoke(device, "EndAdd"), 0);
    QCOMPARE(device.pictures().size(), 1);
    QCOMPARE(device.pictures().first().size(), 128);
}

void TestEmulator::emulatorsShareOneDevice()
{
    // Two clients of one device: the settings are the device's, the selection each one's own, and
    // a picture read stays whole while the other one clears the memory.
    FpEmulator first;
    // Built on the first one's device instead of a new one, so settings and pictures are common to
    // both.
    FpEmulator second(first.sharedDevice());
    Put(first, "ValuePurpose", 60);
    // The second client selects 61 before the first one commits. With a shared selection, the
    // SetValue below would write 9 to 61 instead of 60.
    Put(second, "ValuePurpose", 61);
    Put(first, "Value", 9.0);
    QCOMPARE(Invoke(first, "SetValue"), 0);
    QCOMPARE(second.value(60), 9.0);
    QCOMPARE(Invoke(second, "GetValue"), 0);
    QCOMPARE(second.property("Value").toDouble(), first.value(61));
    double read = 0;
    // This read names its purpose in the call. The last check of this block confirms that the
    // client's own selection is still 61.
    QCOMPARE(second.readValue(60, &read), 0);
    QCOMPARE(read, 9.0);
    QCOMPARE(second.property("ValuePurpose").toInt(), 61);

    Put(first, "PictureNumber", 1);
    Put(first, "ReportType", 21);
    // From here on the first client has a report open, and the other one empties the memory before
    // any record is fetched.
    QCOMPARE(Invoke(first, "BeginReport"), 0);
    QCOMPARE(Invoke(second, "ClearPictureArray"), 0);
    QStringList records;
    while (Invoke(first, "GetRecord") == 0)
        records << first.property("InboundStream").toString();
    // The reader still gets the complete first picture, while the shared device is already empty.
    QCOMPARE(records, DefaultPictures().first());
    QVERIFY(second.pictures().isEmpty());
}

void TestEmulator::withoutPictureSupport_data()
{
    QTest::addColumn<QByteArray>("method");
    for (const char *m : {"GetStatusPictureArray", "ClearPictureArray", "BeginReport", "GetRecord",
                          "EndReport", "BeginAdd", "SetRecord", "EndAdd"})
        QTest::newRow(m) << QByteArray(m);
}

// The properties hold values that would be accepted with pictures supported, so -12 can only come
// from the missing support. It also takes precedence over -16: GetRecord is called here with no
// report open.
void TestEmulator::withoutPictureSupport()
{
    QFETCH(QByteArray, method);
    FpEmulator device;
    device.setPictureSupport(false);
    Put(device, "PictureNumber", 1);
    Put(device, "ReportType", 21);
    Put(device, "RecordType", 3);
    Put(device, "OutboundStream", QStringLiteral("FF"));
    QCOMPARE(Invoke(device, method.constData()), -12);
    QCOMPARE(device.property("ResultDescription").toString(),
             QStringLiteral("Не поддерживается в данной версии оборудования"));
    QCOMPARE(device.pictures(), DefaultPictures());
}

// Changes a setting, an amount, a caption and the pictures, then loads the file into a second
// device, so nothing can pass between the two except through the file.
void TestEmulator::stateRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("device.json"));
    FpEmulator device;
    QCOMPARE(WriteValue(device, 60, 9), 0);
    QCOMPARE(WriteValue(device, 101, 0.25), 0);
    QCOMPARE(WriteCaption(device, 70, QStringLiteral("ЖДЕМ\tВАС")), 0);
    device.setPictures({{QStringLiteral("AA55")}});
    QString error;
    QVERIFY2(device.saveState(path, &error), qPrintable(error));

    FpEmulator other;
    QVERIFY2(other.loadState(path, &error), qPrintable(error));
    QCOMPARE(other.value(60), 9.0);
    QCOMPARE(other.value(101), 0.25);
    QCOMPARE(other.caption(70), QStringLiteral("ЖДЕМ\tВАС"));
    // A caption that was not changed comes out of the load with its factory text.
    QCOMPARE(other.caption(66), QStringLiteral("НАЛИЧНЫМИ"));
    QCOMPARE(other.pictures(), (QList<QStringList>{{QStringLiteral("AA55")}}));
    // A fixed clock is kept with the state.
    const auto stored = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    };
    // A device that follows the system clock writes no clock entry, so a later load does not
    // freeze the time.
    QVERIFY(!stored().contains(QStringLiteral("clock")));
    device.setDeviceTime(QDateTime(QDate(2026, 12, 25), QTime(9, 15, 0)));
    QVERIFY2(device.saveState(path, &error), qPrintable(error));
    QVERIFY2(other.loadState(path, &error), qPrintable(error));
    // The time is stored as ISO text without a zone offset and comes back as the same hour and
    // day.
    QCOMPARE(stored().value(QStringLiteral("clock")).toString(), QStringLiteral("2026-12-25T09:15:00"));
    QCOMPARE(other.property("Hour").toInt(), 9);
    QCOMPARE(other.property("Day").toInt(), 25);

    device.resetToDefaults();
    QCOMPARE(device.value(60), 3.0);
    QCOMPARE(device.pictures(), DefaultPictures());

    // Cleared first, so that a text found afterwards must come from the failing call.
    error.clear();
    QVERIFY(!device.loadState(dir.filePath(QStringLiteral("none.json")), &error));
    QVERIFY(!error.isEmpty());
    // A failed load must not leave an empty file behind under that name.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.json"))));
    error.clear();
    // Saving does not create missing folders; it fails and gives a reason.
    QVERIFY(!device.saveState(dir.filePath(QStringLiteral("no/such/folder/device.json")), &error));
    QVERIFY(!error.isEmpty());
}

// Captions 121 and 249 are kept out of the file while they hold their defaults. Once 121 is
// changed it has to be stored, and the file is then restricted to its owner.
void TestEmulator::stateKeepsPasswordsToItsOwner()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("device.json"));
    const auto stored = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    FpEmulator device;
    const QString defaultPassword = device.caption(121);
    QString error;
    QVERIFY2(device.saveState(path, &error), qPrintable(error));
    // The defaults need not be stored: the device has them anyway.
    const QJsonObject captions = QJsonDocument::fromJson(stored()).object().value(QStringLiteral("captions")).toObject();
    // Shows that the captions section is really there and holds other defaults, so the two missing
    // keys below mean something.
    QVERIFY(captions.contains(QStringLiteral("70")));
    QVERIFY(!captions.contains(QStringLiteral("121")));
    QVERIFY(!captions.contains(QStringLiteral("249")));
    // A changed one must be, for the next run; then only the owner may read the file.
    QCOMPARE(WriteCaption(device, 121, QStringLiteral("4711")), 0);
    QVERIFY2(device.saveState(path, &error), qPrintable(error));
    QVERIFY(stored().contains("4711"));
    // The mask removes Qt's bits for the current user, which restate that user's own access. What
    // remains are the owner, group and other bits, and these must be exactly read and write for
    // the owner.
    QCOMPARE(QFileInfo(path).permissions() & ~QFileDevice::Permissions(0x0F00),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    FpEmulator other;
    QVERIFY2(other.loadState(path, &error), qPrintable(error));
    QCOMPARE(other.caption(121), QStringLiteral("4711"));
    // This one was never changed, so after the load it must equal the text of a new device.
    QCOMPARE(other.caption(249), FpEmulator().caption(249));
    // Guards the test itself: if the default were the same text, finding it in the second device
    // would prove nothing.
    QVERIFY(defaultPassword != QStringLiteral("4711"));
}

// A save that fails partway must report the path, keep the previous file byte for byte and leave
// no other file in the folder.
void TestEmulator::stateOnAFullDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("device.json"));
    FpEmulator device;
    QString error;
    QVERIFY2(device.saveState(path, &error), qPrintable(error));
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    // The device now differs from the saved file, so a save that got through would change the
    // bytes compared below.
    QCOMPARE(WriteValue(device, 60, 9), 0);
    {
        // The limit object lives only inside this block. The checks after it read files once the
        // object is gone.
        const TFileSizeLimit full(1000);
        if (!full.Supported())
            QSKIP("no file size limit here");
        QVERIFY(!device.saveState(path, &error));
    }
    QVERIFY(error.contains(path));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), old);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("device.json")});
}

// Several rows pair the valid entry 5 for purpose 60 with something broken. A loader that applied
// entries as it went would leave that 5 behind, and the test would see it.
void TestEmulator::damagedState_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("{ \"version\": 1, ");
    QTest::newRow("a list") << QByteArray("[1, 2]");
    QTest::newRow("no version") << QByteArray(R"({"values": {"60": 5}})");
    // The content is well formed apart from the version number, so the refusal has to come from
    // the version check.
    QTest::newRow("other version") << QByteArray(R"({"version": 2, "values": {"60": 5}})");
    QTest::newRow("values not an object") << QByteArray(R"({"version": 1, "values": [5]})");
    QTest::newRow("value not a number") << QByteArray(R"({"version": 1, "values": {"60": "5"}})");
    QTest::newRow("value purpose out of range")
        << QByteArray(R"({"version": 1, "values": {"60": 5, "347": 1}})");
    QTest::newRow("negative purpose") << QByteArray(R"({"version": 1, "values": {"-1": 1}})");
    QTest::newRow("purpose not a number") << QByteArray(R"({"version": 1, "values": {"x": 1}})");
    QTest::newRow("caption not a text") << QByteArray(R"({"version": 1, "captions": {"70": 5}})");
    QTest::newRow("caption purpose out of range")
        << QByteArray(R"({"version": 1, "values": {"60": 5}, "captions": {"303": "x"}})");
    QTest::newRow("pictures not a list") << QByteArray(R"({"version": 1, "pictures": {"1": "AA"}})");
    QTest::newRow("record not a text") << QByteArray(R"({"version": 1, "pictures": [["AA", 1]]})");
    QTest::newRow("empty record") << QByteArray(R"({"version": 1, "pictures": [[""]]})");
    // 513 characters, one more than SetRecord accepts: a file must obey the same record limit as a
    // transfer.
    QTest::newRow("record longer than a device's")
        << QByteArray(R"({"version": 1, "pictures": [[")") + QByteArray(513, 'F') + QByteArray(R"("]]})");
    // 128 records of 512 characters fill the 65536 exactly, and the closing two-character record
    // goes over. No single record is too long, so the total is what gets refused.
    QTest::newRow("pictures beyond the picture memory")
        << QByteArray(R"({"version": 1, "pictures": [[")")
               + (QByteArray(512, 'F') + "\",\"").repeated(128) + QByteArray(R"(00"]]})");
    QTest::newRow("clock not a date") << QByteArray(R"({"version": 1, "values": {"60": 5}, "clock": "soon"})");
}

void TestEmulator::damagedState()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("device.json"));
    {
        // The inner block closes the file, which flushes the content to disk before the device
        // opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    FpEmulator device;
    // 9 is neither the factory value 3 nor the 5 found in some of the files. If it survives, the
    // failed load has neither reset the device nor applied a part of the file.
    QCOMPARE(WriteValue(device, 60, 9), 0);
    QString error;
    QVERIFY(!device.loadState(path, &error));
    QVERIFY(error.contains(path));
    QCOMPARE(device.value(60), 9.0);
    QCOMPARE(device.caption(70), QStringLiteral("г. Москва, ул. Лесная, д. 7"));
    QCOMPARE(device.pictures(), DefaultPictures());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A refused file is left exactly as it was, so its content can still be inspected or repaired.
    QCOMPARE(file.readAll(), content);
}

void TestEmulator::stateThatIsNoPlainFileIsNotRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each would be read for ever, waited on, or take its size in memory.
    QTest::newRow("an endless device") << QStringLiteral("/dev/zero") << QStringLiteral("not a regular file");
#ifdef Q_OS_UNIX
    QTest::newRow("a pipe without a writer") << QStringLiteral("fifo") << QStringLiteral("not a regular file");
#endif
    QTest::newRow("beyond the size limit") << QStringLiteral("huge") << QStringLiteral("larger than 16 MB");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("it is a folder");
}

// The kind column says what to put at the path. The error must name both the path and the specific
// reason, so a refusal for some other cause does not pass.
void TestEmulator::stateThatIsNoPlainFileIsNotRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("device.json"));
    // A kind that begins with a slash is itself the path to open, and nothing is created for it.
    if (kind.startsWith(QLatin1Char('/'))) {
        path = kind;
    } else if (kind == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else if (kind == QLatin1String("huge")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(R"({"version": 1})") > 0);
        // Extends a valid document to one byte over 16 MB. The beginning alone would load, so the
        // size is what causes the refusal.
        QVERIFY(file.resize(qint64(16) * 1024 * 1024 + 1));
    } else {
        path = dir.path();
    }
    FpEmulator device;
    QString error;
    QVERIFY(!device.loadState(path, &error));
    QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
}

// An address is a lower-case form name, a colon and a target. For invalid rows the kind and target
// columns are fillers that the test does not compare.
void TestEmulator::deviceAddress_data()
{
    using Kind = FpDeviceAddress::Address::Kind;
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("error"); // a part of the error; empty for a valid address

    QTest::newRow("state file") << QStringLiteral("state:device.json") << true << Kind::StateFile
                                << QStringLiteral("device.json") << QString();
    QTest::newRow("state file with a space") << QStringLiteral("state:/tmp/my device.json") << true
                                             << Kind::StateFile << QStringLiteral("/tmp/my device.json") << QString();
    // Only the first colon separates. What follows belongs to the path, even if it looks like the
    // other form.
    QTest::newRow("state file named like a bus") << QStringLiteral("state:dbus:x") << true << Kind::StateFile
                                                 << QStringLiteral("dbus:x") << QString();
    QTest::newRow("bus name") << QStringLiteral("dbus:org.ecrwizard.FpEmulator") << true << Kind::BusName
                              << QStringLiteral("org.ecrwizard.FpEmulator") << QString();
    // Unique bus names begin with a colon themselves, so the text has two in a row and the target
    // keeps the second one.
    QTest::newRow("unique bus name") << QStringLiteral("dbus::1.42") << true << Kind::BusName
                                     << QStringLiteral(":1.42") << QString();
    QTest::newRow("no state file") << QStringLiteral("state:") << false << Kind::StateFile << QString()
                                   << QStringLiteral("the device spec \"state:\" names no state file");
    QTest::newRow("no bus name") << QStringLiteral("dbus:") << false << Kind::StateFile << QString()
                                 << QStringLiteral("the device spec \"dbus:\" names no bus service");
    QTest::newRow("serial port") << QStringLiteral("com1") << false << Kind::StateFile << QString()
                                 << QStringLiteral("unknown device spec \"com1\": use state:PATH or dbus:NAME");
    QTest::newRow("path alone") << QStringLiteral("/tmp/device.json") << false << Kind::StateFile << QString()
                                << QStringLiteral("unknown device spec \"/tmp/device.json\"");
    // The form name is matched by case, so this is an unknown device and not a state file.
    QTest::newRow("upper-case form") << QStringLiteral("STATE:device.json") << false << Kind::StateFile << QString()
                                     << QStringLiteral("unknown device spec \"STATE:device.json\"");
    QTest::newRow("nothing") << QString() << false << Kind::StateFile << QString()
                             << QStringLiteral("unknown device spec \"\"");
}

void TestEmulator::deviceAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(FpDeviceAddress::Address::Kind, kind);
    QFETCH(QString, target);
    QFETCH(QString, error);

    QString reason;
    const std::optional<FpDeviceAddress::Address> address = FpDeviceAddress::parse(text, &reason);
    QCOMPARE(address.has_value(), valid);
    if (valid) {
        QCOMPARE(address->kind, kind);
        QCOMPARE(address->target, target);
        // A successful parse leaves no reason text behind.
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
    } else {
        QVERIFY2(reason.contains(error), qPrintable(reason));
        // The message stays on one line even when it quotes the given text.
        QVERIFY(!reason.contains(QLatin1Char('\n')));
    }
}

// Separates the three outcomes of a start-up load: a missing file is normal, a good one is loaded,
// and anything else is refused with a reason. An empty reason matches any message, so such rows
// check the outcome alone.
void TestEmulator::stateFilePolicy_data()
{
    using Outcome = FpStateFile::LoadResult::Outcome;
    QTest::addColumn<QString>("what");    // what the path is: a file, nothing, or another kind
    QTest::addColumn<QByteArray>("content"); // of a file
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("reason");  // a part of the message; empty for none

    QTest::newRow("missing") << QStringLiteral("nothing") << QByteArray() << Outcome::NotThereYet
                             << QStringLiteral("does not exist yet; the default device is used and saved there");
    QTest::newRow("valid") << QStringLiteral("file") << QByteArray(R"({"version": 1, "values": {"60": 9}})")
                           << Outcome::Loaded << QString();
    QTest::newRow("damaged JSON") << QStringLiteral("file") << QByteArray("{ \"version\": 1, ") << Outcome::Refused
                                  << QStringLiteral("not a JSON document");
    QTest::newRow("not a device's state") << QStringLiteral("file") << QByteArray(R"({"version": 2})")
                                          << Outcome::Refused << QString();
    QTest::newRow("folder") << QStringLiteral("folder") << QByteArray() << Outcome::Refused
                            << QStringLiteral("it is a folder");
    QTest::newRow("FIFO") << QStringLiteral("fifo") << QByteArray() << Outcome::Refused
                          << QStringLiteral("it is a FIFO");
    // /dev/null reads as an empty file: only the reason tells that it was not read.
    QTest::newRow("device") << QStringLiteral("device") << QByteArray() << Outcome::Refused
                            << QStringLiteral("it is a device");
    // Only a missing file is one not there yet.
    QTest::newRow("below a file") << QStringLiteral("below a file") << QByteArray() << Outcome::Refused << QString();
}

void TestEmulator::stateFilePolicy()
{
    using Outcome = FpStateFile::LoadResult::Outcome;
    QFETCH(QString, what);
    QFETCH(QByteArray, content);
    QFETCH(Outcome, outcome);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("device.json"));
    if (what == QLatin1String("file") || what == QLatin1String("below a file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        // The file is written first and then used as if it were a folder, by adding one more name
        // to its path.
        if (what == QLatin1String("below a file"))
            path += QStringLiteral("/device.json");
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("device.json")));
    } else if (what == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#else
        QSKIP("no FIFO here");
#endif
    } else if (what == QLatin1String("device")) {
        path = QStringLiteral("/dev/null");
        if (!QFileInfo::exists(path))
            QSKIP("no /dev/null here");
    }

    FpEmulator device;
    // Goes through the policy function and not through loadState, since the outcome and the
    // wording of the message are what is tested.
    const FpStateFile::LoadResult loaded = FpStateFile::load(device, path);
    QCOMPARE(loaded.outcome, outcome);
    // Holds for all three outcomes, so a message can be printed as a single line.
    QVERIFY(!loaded.message.contains(QLatin1Char('\n')));
    QVERIFY2(loaded.message.contains(reason), qPrintable(loaded.message));
    switch (outcome) {
    case Outcome::Loaded:
        QVERIFY2(loaded.message.isEmpty(), qPrintable(loaded.message));
        QCOMPARE(device.value(60), 9.0);
        break;
    case Outcome::NotThereYet:
        QVERIFY(loaded.message.startsWith(path));
        // Loading does not create the file. The device keeps its factory line spacing of 3.
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(device.value(60), 3.0);
        break;
    case Outcome::Refused:
        // A refusal has a fixed frame: it opens with the path, the specific reason comes in the
        // middle, and it closes with advice on what to do.
        QVERIFY2(loaded.message.startsWith(QStringLiteral("cannot load the device state from %1: ").arg(path)),
                 qPrintable(loaded.message));
        QVERIFY2(loaded.message.endsWith(QStringLiteral("; move it away or name another state file")),
                 qPrintable(loaded.message));
        QCOMPARE(device.value(60), 3.0);
        break;
    }
    // Whether loaded or refused, an existing file is not rewritten by a load.
    if (what == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
}

// The expected bytes are written as sums, to show their parts. 14 is the framing of request and
// answer together; reading a value adds 2 for the purpose, 2 for the code and 8 for the number, 26
// in total.
void TestEmulator::linkChargesTheBytesOfEachExchange_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("bytes"); // both frames: 7 bytes of framing each, then the payload
    // A purpose 2 bytes, a number 8, a code 2, a text its characters after a length byte.
    QTest::newRow("a value read") << QStringLiteral("GetValue 60") << 14 + 2 + 2 + 8;
    // A refused read sends a code but no number, so it costs 18 bytes instead of 26.
    QTest::newRow("a value the device lacks") << QStringLiteral("GetValue 15") << 14 + 2 + 2;
    QTest::newRow("a value written") << QStringLiteral("SetValue 60") << 14 + 2 + 8 + 2;
    // Caption 69 has 19 characters including its blanks, 20 with the length byte in front. The
    // last 1 is the byte for the length that the row's name mentions, which makes 39.
    QTest::newRow("a caption read, 19 characters and its length") << QStringLiteral("GetCaption 69") << 14 + 2 + 2 + 20 + 1;
    QTest::newRow("a caption written, 40 characters") << QStringLiteral("SetCaption 70") << 14 + 2 + 41 + 2;
    QTest::newRow("a caption read by purpose") << QStringLiteral("ReadCaption 69") << 14 + 2 + 2 + 20 + 1;
    QTest::newRow("a record of 512 characters") << QStringLiteral("SetRecord") << 14 + 513 + 2;
    QTest::newRow("a command") << QStringLiteral("ResetMode") << 14 + 1 + 2;
    // Property access stays inside the client and does not use the link.
    QTest::newRow("a property") << QStringLiteral("ValuePurpose") << 0;
}

// The emulated link costs each exchange its bytes at the link's speed, so a record or a caption
// costs more than a flag.
void TestEmulator::linkChargesTheBytesOfEachExchange()
{
    QFETCH(QString, call);
    QFETCH(int, bytes);
    constexpr int Baud = 1000000; // 10 µs a byte: short sleeps
    FpEmulator Device;
    Device.setTracing(false);
    Device.setLinkBaud(Baud);
    const QString Member = call.section(QLatin1Char(' '), 0, 0);
    // A call without a purpose, such as SetRecord, has no second word. The empty text converts to
    // 0, which that call does not use.
    const int Purpose = call.section(QLatin1Char(' '), 1, 1).toInt();
    // The inputs for every row are set up in advance, before the counter is read.
    Device.setProperty("ValuePurpose", Purpose);
    Device.setProperty("CaptionPurpose", Purpose);
    Device.setProperty("Value", 9.0);
    Device.setProperty("Caption", QString(40, u'Ж'));
    Device.setProperty("RecordType", FpEmulator::PictureRecordType);
    Device.setProperty("OutboundStream", QString(512, u'F'));
    // SetRecord needs an open transfer. It is opened before the counter is read, so the cost of
    // BeginAdd stays out of the result.
    if (Member == QLatin1String("SetRecord"))
        QCOMPARE(QMetaObject::invokeMethod(&Device, "BeginAdd"), true);
    // The counter runs on for the life of the device, so the test takes the difference around a
    // single call.
    const qint64 Before = Device.linkMicroseconds();
    if (Member == QLatin1String("ValuePurpose")) {
        Device.property("ValuePurpose");
    } else if (Member == QLatin1String("ReadCaption")) {
        QString Text;
        int Length = 0;
        QCOMPARE(Device.readCaption(Purpose, &Text, &Length), 0);
    } else {
        int Code = -1;
        // What is asserted is that the method exists and ran. The code is not compared, because
        // the row for purpose 15 is refused and still has to be charged.
        QVERIFY(QMetaObject::invokeMethod(&Device, Member.toLatin1().constData(), Q_RETURN_ARG(int, Code)));
    }
    // A byte takes ten bits on the line. At this speed the 26 bytes of a value read come to 26 ×
    // 10 × 1000000 / 1000000 = 260 microseconds.
    QCOMPARE(Device.linkMicroseconds() - Before, qint64(bytes) * 10 * 1000000 / Baud);
}

void TestEmulator::describe_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << QStringLiteral("Ошибок нет");
    QTest::newRow("-6") << -6 << QStringLiteral("Недопустимое значение");
    QTest::newRow("-12") << -12 << QStringLiteral("Не поддерживается в данной версии оборудования");
    QTest::newRow("-16") << -16 << QStringLiteral("Передача данных не начата");
    QTest::newRow("-17") << -17 << QStringLiteral("Нет больше элементов отчета");
    QTest::newRow("-3837") << -3837 << QStringLiteral("Операция невозможна при открытой смене");
    QTest::newRow("-3838") << -3838 << QStringLiteral("Нет связи с ККМ");
    QTest::newRow("-3839") << -3839 << QStringLiteral("Таблица не существует");
    QTest::newRow("-3840") << -3840 << QStringLiteral("Ряд не существует");
    QTest::newRow("-3841") << -3841 << QStringLiteral("Поле не существует");
    QTest::newRow("-3905") << -3905 << QStringLiteral("Неверный формат или значение");
    QTest::newRow("-4056") << -4056 << QStringLiteral("Параметр доступен только для чтения");
    // A code missing from the table still gets a readable text with its number in it.
    QTest::newRow("unknown") << -1234 << QStringLiteral("Ошибка -1234");
}

// Checks the text twice: from the static function, and as the driver property after a call forced
// to return that code. The row for 0 injects success and must read as no error.
void TestEmulator::describe()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(FpEmulator::describe(code), text);
    FpEmulator device;
    device.injectMemberFault(QStringLiteral("ResetMode"), code);
    QCOMPARE(Invoke(device, "ResetMode"), code);
    QCOMPARE(device.property("ResultDescription").toString(), text);
}

// Supplies main with an application object and runs the slots. The include after it brings in the
// generated meta-object code, which a Q_OBJECT class defined in a source file needs.
QTEST_MAIN(TestEmulator)
#include "tst_emulator.moc"
