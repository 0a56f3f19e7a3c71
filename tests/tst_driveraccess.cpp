/*
 * Checks how driver members are reached by name and how the driver's result codes are sorted into
 * success, passed over and error. One half runs DriverAccess against small QObject classes whose
 * methods and properties give chosen answers, and against a proxy whose meta-object is rebuilt in
 * place. The other half runs SettingAccess against FpEmulator: a fault is injected or a value set,
 * a read or write goes through DriverOf, and the answer's class, the device and the recorded
 * driver calls are compared. The test class itself holds no state; drivers and emulators are built
 * inside the test functions.
 */
#include "FpEmulator.h"
#include "TestSupport.h"
#include "driver/DriverAccess.h"
#include "driver/DriverResults.h"
#include "driver/SettingAccess.h"
#include "platform/Exception.h"

#include <QtTest>

#include <tuple>

// A driver whose members answer with the wrong kinds of value.
class OddDriver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ValuePurpose READ valuePurpose WRITE setValuePurpose)
    Q_PROPERTY(QString ResultDescription READ resultDescription)
    Q_PROPERTY(int Both READ bothProperty)

public:
    // A text where GetInt needs a number: unexpectedResultTypeIsNamed expects an exception that
    // carries this method's name.
    Q_INVOKABLE QString GetValue() { return QStringLiteral("zero"); }
    // The method answers 7 and the property of the same name 1, so the number alone tells which of
    // the two was reached.
    Q_INVOKABLE int Both() { return 7; }
    // A void method gives no value at all, and GetInt on it has to raise just the same.
    Q_INVOKABLE void ResetMode() {}
    int valuePurpose() const { return m_purpose; }
    // ReadValue puts ValuePurpose before it calls GetValue, so the property must be writable for
    // the test to get as far as the odd answer.
    void setValuePurpose(int p) { m_purpose = p; }
    // ResultDescription exists as a property and not as an invokable of that name, so reading it
    // tries the way to a property.
    QString resultDescription() const { return QStringLiteral("описание"); }
    int bothProperty() const { return 1; }

private:
    int m_purpose = 0;
};

// Two driver classes with the same member names at other places: in the first "Value" is a
// property, in the second a method, which a get prefers.
class TFirstDriver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Value READ value)

public:
    // The numbers differ from TSecondDriver's for the same names (1 and 30, 2 and 20, 10 and 40),
    // so an index resolved for the wrong class shows up as a wrong number.
    Q_INVOKABLE int GetValue() { return 1; }
    Q_INVOKABLE int SetValue() { return 2; }
    int value() const { return 10; }
};

class TSecondDriver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Before READ before)
    Q_PROPERTY(int Purpose READ purpose)

public:
    // SetValue is the first invokable here and GetValue the third, where TFirstDriver has GetValue
    // first and SetValue second.
    Q_INVOKABLE int SetValue() { return 20; }
    Q_INVOKABLE int Other() { return 0; }
    Q_INVOKABLE int GetValue() { return 30; }
    Q_INVOKABLE int Value() { return 40; }
    // The tests do not read Before. It takes the first property index, the one Value has in
    // TFirstDriver, and moves Purpose to the next.
    int before() const { return -1; }
    int purpose() const { return 50; }
};

// A driver object whose meta-object is made at run time, as a D-Bus interface's or an automation
// wrapper's is: a copy of its target class's, held in the proxy, with every meta call passed on to
// the target. Retargeting makes the new class's meta-object in the same place, as a freed one may
// be made anew at the same address.
class TRuntimeProxy : public QObject
{
public:
    explicit TRuntimeProxy(QObject *Target) { Retarget(Target); }

    // The target is neither owned nor copied, so it has to live as long as calls go through the
    // proxy.
    void Retarget(QObject *Target)
    {
        FTarget = Target;
        // The assignment overwrites FMeta where it lies: the address stays and the contents
        // change, which is the case that something remembered by address alone would get wrong.
        FMeta = *Target->metaObject();
        // Calls go through qt_metacall, as for any meta-object without a static call function.
        FMeta.d.static_metacall = nullptr;
    }

    const QMetaObject *metaObject() const override { return &FMeta; }
    // Ids are passed on unchanged. The copied meta-object keeps its superclass link, so it counts
    // methods and properties, inherited ones included, exactly as the target's own does.
    int qt_metacall(QMetaObject::Call Call, int Id, void **Arguments) override
    {
        return FTarget->qt_metacall(Call, Id, Arguments);
    }

private:
    QObject *FTarget = nullptr;
    QMetaObject FMeta{};
};

class TestDriverAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot whose name ends in _data to fill the table, then runs the slot without
    // that ending once for each row.
    void badDriverVariants_data();
    void badDriverVariants();
    void missingMemberIsNamed();
    void unexpectedResultTypeIsNamed();
    void methodWinsOverProperty();
    void sameNamesInTwoClasses();
    void missingMemberRaisesAsBefore();
    void runtimeMetaObjectAtOneAddress();

    void resultClassification_data();
    void resultClassification();
    void readValueResultClasses_data();
    void readValueResultClasses();
    void readCaptionWrongFormat_data();
    void readCaptionWrongFormat();
    void writeResultClasses_data();
    void writeResultClasses();
    void writeSendsPurposeValueThenSets();
    void lengthIsReadBetweenTheGetAndTheText();
};

void TestDriverAccess::badDriverVariants_data()
{
    QTest::addColumn<QVariant>("driver");
    QTest::newRow("empty") << QVariant();
    // This variant is valid and of a pointer type, so a check of isValid() alone would let it
    // through to a null object.
    QTest::newRow("null object") << QVariant::fromValue<QObject *>(nullptr);
    QTest::newRow("not an object") << QVariant(42);
    QTest::newRow("text") << QVariant(QStringLiteral("FprnM1C.FprnM45"));
}

void TestDriverAccess::badDriverVariants()
{
    QFETCH(QVariant, driver);
    QVERIFY_THROWS_EXCEPTION(Exception, DriverAccess::Get(driver, "GetValue"));
    QVERIFY_THROWS_EXCEPTION(Exception, DriverAccess::Put(driver, "ValuePurpose", 1));
}

void TestDriverAccess::missingMemberIsNamed()
{
    // A bare QObject has neither member. QObject::setProperty makes a dynamic property of an
    // unknown name without raising, so a put that merely called it would pass unnoticed; hence the
    // look at the property at the end.
    QObject plain;
    const QVariant driver = QVariant::fromValue(&plain);
    try {
        DriverAccess::Put(driver, "CaptionPurpose", 5);
        QFAIL("a put of a missing property must raise");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(QLatin1String("CaptionPurpose")), qPrintable(e.message()));
    }
    try {
        DriverAccess::Get(driver, "GetCaption");
        QFAIL("a call of a missing member must raise");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(QLatin1String("GetCaption")), qPrintable(e.message()));
    }
    // No dynamic property sneaks in.
    QVERIFY(!plain.property("CaptionPurpose").isValid());
}

void TestDriverAccess::unexpectedResultTypeIsNamed()
{
    OddDriver odd;
    const QVariant driver = QVariant::fromValue<QObject *>(&odd);
    try {
        DriverAccess::GetInt(driver, "GetValue");
        QFAIL("a text where a number is due must raise");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(QLatin1String("GetValue")), qPrintable(e.message()));
    }
    QVERIFY_THROWS_EXCEPTION(Exception, DriverAccess::GetInt(driver, "ResetMode"));
    // Through the setting's reading: an error, not a crash.
    QVERIFY_THROWS_EXCEPTION(Exception, SettingAccess::ReadValue(driver, 1, TResultUse::ControlRead));
}

void TestDriverAccess::methodWinsOverProperty()
{
    OddDriver odd;
    QCOMPARE(DriverAccess::GetInt(QVariant::fromValue<QObject *>(&odd), "Both"), 7);
    QCOMPARE(DriverAccess::GetText(QVariant::fromValue<QObject *>(&odd), "ResultDescription"),
             QStringLiteral("описание"));
}

namespace {

// What each member answers in a first, second and third round of uses, alternating between the
// objects, so that nothing one object's class resolved is taken for another's.
void CompareAnswersInRounds(const QList<std::tuple<QObject *, const char *, int>> &Answers)
{
    for (int round = 1; round <= 3; ++round) {
        for (const auto &[object, member, expected] : Answers) {
            const QVariant driver = QVariant::fromValue(object);
            // A failed QVERIFY2 returns from this helper and not from the test that called it: the
            // test is marked as failed but goes on with its next line.
            QVERIFY2(DriverAccess::GetInt(driver, member) == expected,
                     qPrintable(QStringLiteral("round %1: %2 of %3").arg(round).arg(QLatin1String(member),
                                                                              QLatin1String(object->metaObject()->className()))));
        }
    }
}

// Returns the text of the error so that it can be compared whole. A Get that succeeds gives "no
// error", which equals none of the messages expected here.
QString MissingMessage(QObject *Object, const char *Member)
{
    try {
        DriverAccess::Get(QVariant::fromValue(Object), Member);
    } catch (const Exception &e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

} // namespace

void TestDriverAccess::sameNamesInTwoClasses()
{
    TFirstDriver first;
    TSecondDriver second;
    // The names sit at other indices in the two classes, or the test would prove nothing.
    QVERIFY(first.metaObject()->indexOfMethod("GetValue()") != second.metaObject()->indexOfMethod("GetValue()"));
    QVERIFY(first.metaObject()->indexOfMethod("SetValue()") != second.metaObject()->indexOfMethod("SetValue()"));
    // Value gives 10 through the first class's property and 40 through the second's method, so the
    // kind of member must be resolved for each class as well as its index.
    CompareAnswersInRounds({{&first, "GetValue", 1},
                            {&second, "GetValue", 30},
                            {&first, "SetValue", 2},
                            {&second, "SetValue", 20},
                            {&first, "Value", 10},
                            {&second, "Value", 40},
                            {&second, "Purpose", 50}});
}

void TestDriverAccess::missingMemberRaisesAsBefore()
{
    TFirstDriver first;
    TSecondDriver second;
    QObject plain;
    // The whole sentence is fixed here, not just the member's name in it as in
    // missingMemberIsNamed.
    const QString otherMissing = QStringLiteral("Объект драйвера не имеет члена «Other».");
    QCOMPARE(MissingMessage(&first, "Other"), otherMissing);
    // Found on another class, and on this one used before: still missing here, every time.
    QCOMPARE(DriverAccess::Call(QVariant::fromValue<QObject *>(&second), "Other"), 0);
    QCOMPARE(DriverAccess::Call(QVariant::fromValue<QObject *>(&first), "GetValue"), 1);
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(MissingMessage(&first, "Other"), otherMissing);
        QCOMPARE(MissingMessage(&plain, "GetValue"), QStringLiteral("Объект драйвера не имеет члена «GetValue»."));
        // Purpose is a property of the other class where Other is a method of it: neither kind may
        // be carried over to this one.
        QCOMPARE(MissingMessage(&first, "Purpose"), QStringLiteral("Объект драйвера не имеет члена «Purpose»."));
    }
}

void TestDriverAccess::runtimeMetaObjectAtOneAddress()
{
    TFirstDriver first;
    TSecondDriver second;
    TRuntimeProxy proxy(&first);
    // Kept for the comparison after Retarget. If the address changed, the test would say nothing
    // about a new meta-object at an old place.
    const QMetaObject *place = proxy.metaObject();
    CompareAnswersInRounds({{&proxy, "GetValue", 1}, {&proxy, "Value", 10}});
    proxy.Retarget(&second);
    QCOMPARE(proxy.metaObject(), place);
    CompareAnswersInRounds({{&proxy, "GetValue", 30}, {&proxy, "Value", 40}, {&proxy, "SetValue", 20}});
    QCOMPARE(MissingMessage(&proxy, "Missing"), QStringLiteral("Объект драйвера не имеет члена «Missing»."));
    // Back to the first class: what was resolved for the second must not outlive the switch
    // either, and SetValue has to give 2 again and not 20.
    proxy.Retarget(&first);
    CompareAnswersInRounds({{&proxy, "GetValue", 1}, {&proxy, "Value", 10}, {&proxy, "SetValue", 2}});
    QCOMPARE(MissingMessage(&proxy, "Other"), QStringLiteral("Объект драйвера не имеет члена «Other»."));
}

void TestDriverAccess::resultClassification_data()
{
    // What each answer is in each use: the page's reading (of a value, and of a caption whose
    // "wrong format" means "no such text"), the page's writing, the export's reading and the
    // import's writing.
    QTest::addColumn<int>("code");
    // The joined string is compared whole, so the five words must stand in the order in which
    // resultClassification builds its list, one space apart.
    QTest::addColumn<QString>("classes"); // "read caption-read write export import"
    QTest::newRow("success") << 0 << "done done done done done";
    QTest::newRow("invalid value") << -6 << "over over over over over";
    QTest::newRow("not supported") << -12 << "over over over over over";
    QTest::newRow("no more records") << -17 << "error error error error error";
    // With an open shift the page passes the setting over, reading or writing, while an export's
    // reading and an import's writing take the same code as an error.
    QTest::newRow("shift open") << -3837 << "over over over error error";
    QTest::newRow("-3838") << -3838 << "error error error error error";
    QTest::newRow("no table") << -3839 << "over over over over over";
    QTest::newRow("no row") << -3840 << "over over over over over";
    QTest::newRow("no field") << -3841 << "over over over over over";
    // The one row where the first two words differ: reading a value fails, reading a caption of a
    // listed purpose is passed over.
    QTest::newRow("wrong format") << -3905 << "error over error error error";
    // An import skips a setting that the device calls read-only; the other four uses take the code
    // as an error.
    QTest::newRow("read-only") << -4056 << "error error error error over";
    QTest::newRow("other") << -1 << "error error error error error";
    // A positive code is no success either, which a test for negative codes alone would miss.
    QTest::newRow("positive") << 1 << "error error error error error";
}

void TestDriverAccess::resultClassification()
{
    QFETCH(int, code);
    QFETCH(QString, classes);
    // The switch has no default, so a compiler that warns of unhandled enumerators points here
    // when TResultClass gains one. The "?" after it matches no row.
    const auto Name = [](TResultClass Class) {
        switch (Class) {
        case TResultClass::Success:
            return QStringLiteral("done");
        case TResultClass::PassedOver:
            return QStringLiteral("over");
        case TResultClass::Error:
            return QStringLiteral("error");
        }
        return QStringLiteral("?");
    };
    // 69 is among the purposes that readCaptionWrongFormat_data calls tolerated, and 66, used
    // further down, is among those it does not.
    constexpr int ListedCaption = 69;
    const QStringList Found{Name(ClassifyResult(code, TResultUse::ControlRead)),
                            Name(ClassifyCaptionRead(code, ListedCaption)),
                            Name(ClassifyResult(code, TResultUse::ControlWrite)),
                            Name(ClassifyResult(code, TResultUse::ExportRead)),
                            Name(ClassifyResult(code, TResultUse::ImportWrite))};
    QCOMPARE(Found.join(QLatin1Char(' ')), classes);
    // Outside the listed purposes, and for any other use, a caption reads as a value does.
    QCOMPARE(ClassifyCaptionRead(code, 66), ClassifyResult(code, TResultUse::ControlRead));
    QCOMPARE(ClassifyCaptionRead(code, ListedCaption, TResultUse::ExportRead), ClassifyResult(code, TResultUse::ExportRead));
    // A strict write takes nothing but success.
    QCOMPARE(ClassifyResult(code, TResultUse::StrictWrite) == TResultClass::Success, code == 0);
}

void TestDriverAccess::readValueResultClasses_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("supportedClass"); // not an error
    QTest::newRow("no field") << -3841 << true;
    QTest::newRow("no row") << -3840 << true;
    QTest::newRow("no table") << -3839 << true;
    QTest::newRow("shift open") << -3837 << true;
    QTest::newRow("not supported") << -12 << true;
    QTest::newRow("invalid value") << -6 << true;
    QTest::newRow("-3838 is an error") << -3838 << false;
    QTest::newRow("wrong format") << -3905 << false;
    QTest::newRow("read-only") << -4056 << false;
    QTest::newRow("other") << -1 << false;
}

void TestDriverAccess::readValueResultClasses()
{
    QFETCH(int, code);
    QFETCH(bool, supportedClass);
    FpEmulator device;
    // The device holds 4, so an answer of 0.0 shows that the value was left alone and not that the
    // setting was zero anyway.
    device.setDeviceValue(34, 4);
    device.injectValueFault(34, code, FpEmulator::Access::Read);
    // The set-up must not count: the trace compared below has to consist of the put of the purpose
    // and the one get, with no call after the failure.
    device.clearTrace();
    const SettingAccess::TValueAnswer answer = SettingAccess::ReadValue(DriverOf(device), 34, TResultUse::ControlRead);
    QCOMPARE(answer.Code, code);
    QCOMPARE(answer.Class, supportedClass ? TResultClass::PassedOver : TResultClass::Error);
    // Nothing is taken of a setting that was not read.
    QCOMPARE(answer.Value, 0.0);
    QCOMPARE(DriverCalls(device), (QStringList{QStringLiteral("ValuePurpose"), QStringLiteral("GetValue")}));
    if (!supportedClass) {
        try {
            SettingAccess::RaiseOnError(answer, DriverOf(device));
            QFAIL("an error answer must raise");
        } catch (const Exception &e) {
            QCOMPARE(e.message(), FpEmulator::describe(code));
        }
    }
    // An untouched purpose reads its value.
    device.setDeviceValue(60, 5);
    const SettingAccess::TValueAnswer other = SettingAccess::ReadValue(DriverOf(device), 60, TResultUse::ControlRead);
    QVERIFY(other.Succeeded());
    QCOMPARE(other.Value, 5.0);
}

void TestDriverAccess::readCaptionWrongFormat_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<bool>("tolerated");
    // The two lists meet at their edges: 65 is tolerated and 66 not, 68 not and 69 is, 88 is and
    // 89 not, and likewise 121 and 122, 190 and 191, 228 and 229, 248 and 249. A bound moved by
    // one fails a row.
    for (int p : {69, 88, 39, 65, 122, 190, 229, 248})
        QTest::addRow("%d tolerated", p) << p << true;
    for (int p : {66, 68, 89, 121, 191, 228, 249})
        QTest::addRow("%d error", p) << p << false;
}

void TestDriverAccess::readCaptionWrongFormat()
{
    QFETCH(int, purpose);
    QFETCH(bool, tolerated);
    FpEmulator device;
    device.injectCaptionFault(purpose, -3905, FpEmulator::Access::Read);
    const SettingAccess::TCaptionAnswer page = SettingAccess::ReadCaption(DriverOf(device), purpose, TResultUse::ControlRead);
    QCOMPARE(page.Class, tolerated ? TResultClass::PassedOver : TResultClass::Error);
    QVERIFY(page.Text.isEmpty());
    // An export never tolerates it.
    QCOMPARE(SettingAccess::ReadCaption(DriverOf(device), purpose, TResultUse::ExportRead).Class, TResultClass::Error);
}

void TestDriverAccess::writeResultClasses_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("raises");
    QTest::newRow("success") << 0 << false;
    // The six codes whose word for writing in resultClassification_data is "over".
    for (int code : {-3841, -3840, -3839, -3837, -12, -6})
        QTest::addRow("%d passed over", code) << code << false;
    QTest::newRow("-3905 is an error when writing") << -3905 << true;
    QTest::newRow("-3838") << -3838 << true;
    QTest::newRow("-4056") << -4056 << true;
}

void TestDriverAccess::writeResultClasses()
{
    QFETCH(int, code);
    QFETCH(bool, raises);
    FpEmulator device;
    // For code 0 no fault is injected, and both writes must really arrive in the device.
    if (code != 0) {
        device.injectValueFault(60, code, FpEmulator::Access::Write);
        device.injectCaptionFault(70, code, FpEmulator::Access::Write);
    }
    const QVariant driver = DriverOf(device);
    const SettingAccess::TAnswer value = SettingAccess::WriteValue(driver, 60, 7, TResultUse::ControlWrite);
    const SettingAccess::TAnswer caption = SettingAccess::WriteCaption(driver, 70, QStringLiteral("x"), TResultUse::ControlWrite);
    for (const SettingAccess::TAnswer &answer : {value, caption}) {
        QCOMPARE(answer.Code, code);
        QCOMPARE(answer.Class == TResultClass::Error, raises);
        // An answer that was passed over has to go through RaiseOnError without an exception, so
        // callers can hand it any answer.
        if (raises)
            QVERIFY_THROWS_EXCEPTION(Exception, SettingAccess::RaiseOnError(answer, driver));
        else
            SettingAccess::RaiseOnError(answer, driver);
    }
    if (code == 0) {
        QCOMPARE(device.value(60), 7.0);
        QCOMPARE(device.caption(70), QStringLiteral("x"));
    }
}

void TestDriverAccess::writeSendsPurposeValueThenSets()
{
    FpEmulator device;
    device.clearTrace();
    SettingAccess::WriteValue(DriverOf(device), 34, 8, TResultUse::ControlWrite);
    SettingAccess::WriteCaption(DriverOf(device), 121, QStringLiteral("1234"), TResultUse::ControlWrite);
    // The order matters: the purpose selects the setting, then the value is put, and the Set call
    // comes last, when both are in place. In the trace, entry 0 is the purpose 34 and entry 1 the
    // value 8.
    QCOMPARE(DriverCalls(device),
             (QStringList{QStringLiteral("ValuePurpose"), QStringLiteral("Value"), QStringLiteral("SetValue"),
                          QStringLiteral("CaptionPurpose"), QStringLiteral("Caption"),
                          QStringLiteral("SetCaption")}));
    QCOMPARE(device.trace().at(0).argument.toInt(), 34);
    QCOMPARE(device.trace().at(1).argument.toDouble(), 8.0);
    QCOMPARE(device.value(34), 8.0);
    QCOMPARE(device.caption(121), QStringLiteral("1234"));
}

void TestDriverAccess::lengthIsReadBetweenTheGetAndTheText()
{
    FpEmulator device;
    device.setDeviceCaption(70, QStringLiteral("СПАСИБО"));
    // The text has 7 characters and the limit is 24, so the length read cannot be mistaken for the
    // text's own.
    device.setMaxCaptionLength(70, 24);
    const QStringList WithLength{QStringLiteral("CaptionPurpose"), QStringLiteral("GetCaption"),
                                 QStringLiteral("MaxCaptionLength"), QStringLiteral("Caption")};
    // DirectCaption may change how the text is fetched, but not which driver members are used nor
    // their order.
    for (const bool direct : {false, true}) {
        device.clearTrace();
        SettingAccess::TReadOptions options;
        options.MaxLength = true;
        options.DirectCaption = direct;
        const SettingAccess::TCaptionAnswer answer =
            SettingAccess::ReadCaption(DriverOf(device), 70, TResultUse::ControlRead, options);
        QCOMPARE(answer.Text, QStringLiteral("СПАСИБО"));
        QCOMPARE(answer.MaxLength, 24);
        QCOMPARE(DriverCalls(device), WithLength);
    }
    // Not asked for, not read.
    device.clearTrace();
    // The device's limit is still 24 here, so the 0 shows that the length was not fetched.
    QCOMPARE(SettingAccess::ReadCaption(DriverOf(device), 70, TResultUse::ExportRead).MaxLength, 0);
    QVERIFY(!DriverCalls(device).contains(QStringLiteral("MaxCaptionLength")));
}

QTEST_MAIN(TestDriverAccess)
#include "tst_driveraccess.moc"
