// The exchange files' own Windows-1251 table, held against Qt's converter for the same code page
// (ICU's windows-1251 in Debian's Qt): every byte decoded, every character encoded.

#include "exchange/Cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

class TestCp1251 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyByteDecodesAsQtDecodes();
    void everyCharacterEncodesAsQtEncodes();
    void undefinedByte();
    void withoutFormOneQuestionMarkEach_data();
    void withoutFormOneQuestionMarkEach();
};

namespace {

constexpr char CodePage[] = "windows-1251";
// What Qt's converter writes for a character without a form; the table writes "?".
constexpr char QtSubstitute = '\x1a';

QString CodePoint(char32_t Code)
{
    return QStringLiteral("U+%1").arg(uint(Code), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void TestCp1251::initTestCase()
{
    if (!QStringDecoder(CodePage).isValid() || !QStringEncoder(CodePage).isValid())
        QSKIP("this Qt has no windows-1251 converter (built without ICU): nothing to hold the table against");
}

void TestCp1251::everyByteDecodesAsQtDecodes()
{
    QByteArray all;
    QStringList differences;
    for (int value = 0; value < 256; ++value) {
        const QByteArray byte(1, char(value));
        QStringDecoder qt(CodePage);
        const QString expected = qt.decode(byte);
        if (qt.hasError() || FromCp1251(byte) != expected)
            differences << QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0'));
        all += byte;
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char(' '))));

    // All at once too: neither keeps any state between bytes.
    QStringDecoder qt(CodePage);
    QCOMPARE(FromCp1251(all), qt.decode(all));
}

// Every character of the Basic Multilingual Plane but the surrogates, one at a time: those Qt
// encodes the table encodes to the same byte, the others become "?". There are exactly 256 that
// encode, one for each byte.
void TestCp1251::everyCharacterEncodesAsQtEncodes()
{
    int encodable = 0;
    QStringList differences;
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        if (QChar::isSurrogate(code))
            continue;
        const QString text = QChar(char16_t(code));
        QStringEncoder qt(CodePage);
        const QByteArray expected = qt.encode(text);
        const QByteArray ours = ToCp1251(text);
        if (!qt.hasError())
            ++encodable;
        if (qt.hasError() ? ours != QByteArrayLiteral("?") : ours != expected)
            differences << CodePoint(code);
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char(' '))));
    QCOMPARE(encodable, 256);
}

// Windows-1251 leaves byte 0x98 without a character. Qt (ICU's table) decodes it to the C1 control
// U+0098 and encodes U+0098 back to 0x98, neither as an error; the table does the same, so that
// every byte sequence survives a decode and an encode.
void TestCp1251::undefinedByte()
{
    const QByteArray byte("\x98");
    const QString control(QChar(0x98));

    QStringDecoder decoder(CodePage);
    QCOMPARE(decoder.decode(byte), control);
    QVERIFY(!decoder.hasError());
    QCOMPARE(FromCp1251(byte), control);

    QStringEncoder encoder(CodePage);
    QCOMPARE(QByteArray(encoder.encode(control)), byte);
    QVERIFY(!encoder.hasError());
    QCOMPARE(ToCp1251(control), byte);
}

void TestCp1251::withoutFormOneQuestionMarkEach_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("beyond the Basic Multilingual Plane") << QString::fromUcs4(U"a\U0001F600b");
    QTest::newRow("first and last beyond it") << QString::fromUcs4(U"\U00010000\U0010FFFF");
    QTest::newRow("high surrogate alone") << QString(QChar(0xD83D)) + QLatin1Char('x');
    QTest::newRow("low surrogate alone") << QLatin1Char('x') + QString(QChar(0xDE00));
    QTest::newRow("among letters") << QStringLiteral("Чек №1 — 中 ä");
}

// Where Qt writes its substitute, once for each character (a surrogate pair is one), the table
// writes "?".
void TestCp1251::withoutFormOneQuestionMarkEach()
{
    QFETCH(QString, text);
    QStringEncoder qt(CodePage);
    QByteArray expected = qt.encode(text);
    QVERIFY(qt.hasError());
    expected.replace(QtSubstitute, '?');
    QCOMPARE(ToCp1251(text), expected);
}

QTEST_APPLESS_MAIN(TestCp1251)
#include "tst_cp1251.moc"
