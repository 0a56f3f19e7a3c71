#include "exchange/Cp1251.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/IniFile.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cfloat>
#include <cmath>

using namespace ExchangeFormat;

class Test_exchangeformat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escape_data();
    void escape();
    void unescape_data();
    void unescape();
    void escapeRoundTripOfEveryByte();
    void captionEntry_data();
    void captionEntry();
    void formatValue_data();
    void formatValue();
    void parseValue_data();
    void parseValue();
    void valueRoundTrip_data();
    void valueRoundTrip();
    void parsePurpose_data();
    void parsePurpose();
    void cp1251Characters_data();
    void cp1251Characters();
    void cp1251EveryByteRoundTrips();
    void cp1251WithoutForm_data();
    void cp1251WithoutForm();
};

namespace {

const QLocale Russian(QLocale::Russian, QLocale::Russia);
const QString Ru = QStringLiteral("ru");
const QString C = QStringLiteral("c");

QLocale LocaleNamed(const QString &Name)
{
    return Name == Ru ? Russian : QLocale::c();
}

} // namespace

void Test_exchangeformat::escape_data()
{
    QTest::addColumn<QByteArray>("Text");
    QTest::addColumn<QByteArray>("Escaped");

    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("plain") << QByteArray("abc 12") << QByteArray("abc 12");
    QTest::newRow("CR LF") << QByteArray("ab\r\ncd") << QByteArray("ab\x7F-\x7F*cd");
    QTest::newRow("tab") << QByteArray("\t") << QByteArray("\x7F)");
    QTest::newRow("NUL") << QByteArrayLiteral("\x00") << QByteArray("\x7F ");
    QTest::newRow("byte 31") << QByteArray("\x1F") << QByteArray("\x7F?");
    QTest::newRow("byte 127") << QByteArray("\x7F") << QByteArray("\x7F\x9F");
    QTest::newRow("high bytes") << QByteArray("\x80\x98\xA0\xC0\xFF") << QByteArray("\x80\x98\xA0\xC0\xFF");
    QTest::newRow("quotes") << QByteArray("\"'") << QByteArray("\"'");
}

void Test_exchangeformat::escape()
{
    QFETCH(QByteArray, Text);
    QFETCH(QByteArray, Escaped);
    QCOMPARE(EscapeCaption(Text), Escaped);
    QCOMPARE(UnescapeCaption(Escaped), Text);
}

void Test_exchangeformat::unescape_data()
{
    QTest::addColumn<QByteArray>("Escaped");
    QTest::addColumn<QByteArray>("Text");

    QTest::newRow("lone 127 at the end") << QByteArray("ab\x7F") << QByteArray("ab\x7F");
    QTest::newRow("only 127") << QByteArray("\x7F") << QByteArray("\x7F");
    QTest::newRow("pair, then lone 127") << QByteArray("\x7F-\x7F") << QByteArray("\r\x7F");
    QTest::newRow("127 127") << QByteArray("\x7F\x7F") << QByteArray("_");
    QTest::newRow("wraps below 32") << QByteArrayLiteral("\x7F\x00\x7F\x1F") << QByteArray("\xE0\xFF");
    QTest::newRow("scanning goes on after a pair") << QByteArray("\x7F\x7F\x7F*") << QByteArray("_\n");
}

void Test_exchangeformat::unescape()
{
    QFETCH(QByteArray, Escaped);
    QFETCH(QByteArray, Text);
    QCOMPARE(UnescapeCaption(Escaped), Text);
}

void Test_exchangeformat::escapeRoundTripOfEveryByte()
{
    QByteArray All;
    for (int B = 0; B < 256; ++B)
        All += static_cast<char>(B);
    const QByteArray Escaped = EscapeCaption(All);
    for (const char Byte : Escaped)
        QVERIFY(static_cast<unsigned char>(Byte) >= 32);
    QCOMPARE(UnescapeCaption(Escaped), All);
}

void Test_exchangeformat::captionEntry_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QByteArray>("Entry");

    QTest::newRow("blanks at both ends") << QStringLiteral("  ab  ") << QByteArray("\"  ab  \"");
    QTest::newRow("CR LF inside") << QStringLiteral("ab\r\ncd") << QByteArray("\"ab\x7F-\x7F*cd\"");
    QTest::newRow("tab at the end") << QStringLiteral("ab\t") << QByteArray("\"ab\x7F)\"");
    QTest::newRow("empty") << QString() << QByteArray("\"\"");
    QTest::newRow("inner double quotes") << QStringLiteral("a \"b\" c") << QByteArray("\"a \"b\" c\"");
    QTest::newRow("double quotes around") << QStringLiteral("\"ab\"") << QByteArray("\"\"ab\"\"");
    QTest::newRow("single quotes around") << QStringLiteral("'ab'") << QByteArray("\"'ab'\"");
    QTest::newRow("Cyrillic") << QStringLiteral("Касса №1 ёЁ") << QByteArray("\"\xCA\xE0\xF1\xF1\xE0 \xB9" "1 \xB8\xA8\"");
    QTest::newRow("euro sign") << QStringLiteral("5 €") << QByteArray("\"5 \x88\"");
    QTest::newRow("semicolon and equals") << QStringLiteral(";a=b") << QByteArray("\";a=b\"");
}

void Test_exchangeformat::captionEntry()
{
    QFETCH(QString, Text);
    QFETCH(QByteArray, Entry);
    QCOMPARE(CaptionEntry(Text), Entry);

    // Through the file: written as an entry, read back by the layer that strips blanks and quotes.
    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    const QString Path = Dir.filePath(QStringLiteral("captions.xch"));
    TIniFile(Path).WriteString(CaptionsSection(), "7", Entry);
    QFile File(Path);
    QVERIFY(File.open(QIODevice::ReadOnly));
    QCOMPARE(File.readAll(), "[Captions]\r\n7=" + Entry + "\r\n");
    const QString Back = CaptionFromEntry(TIniFile(Path).ReadString(CaptionsSection(), "7", "<default>"));
    QCOMPARE(Back, Text);
}

void Test_exchangeformat::formatValue_data()
{
    QTest::addColumn<double>("Value");
    QTest::addColumn<QByteArray>("InRussian");
    QTest::addColumn<QByteArray>("InC");

    QTest::newRow("zero") << 0.0 << QByteArray("0") << QByteArray("0");
    QTest::newRow("negative zero") << -0.0 << QByteArray("0") << QByteArray("0");
    QTest::newRow("12.5") << 12.5 << QByteArray("12,5") << QByteArray("12.5");
    QTest::newRow("250") << 250.0 << QByteArray("250") << QByteArray("250");
    QTest::newRow("-3") << -3.0 << QByteArray("-3") << QByteArray("-3");
    QTest::newRow("no group separators") << 1234567.0 << QByteArray("1234567") << QByteArray("1234567");
    QTest::newRow("1E15") << 1E15 << QByteArray("1E15") << QByteArray("1E15");
    QTest::newRow("below 1E15") << 999999999999999.0 << QByteArray("999999999999999") << QByteArray("999999999999999");
    QTest::newRow("rounds up to 1E15") << 999999999999999.9 << QByteArray("1E15") << QByteArray("1E15");
    QTest::newRow("1.5E15") << 1.5E15 << QByteArray("1,5E15") << QByteArray("1.5E15");
    QTest::newRow("-1.5E15") << -1.5E15 << QByteArray("-1,5E15") << QByteArray("-1.5E15");
    QTest::newRow("1E100") << 1E100 << QByteArray("1E100") << QByteArray("1E100");
    QTest::newRow("0.00001") << 0.00001 << QByteArray("0,00001") << QByteArray("0.00001");
    QTest::newRow("0.000001") << 0.000001 << QByteArray("1E-6") << QByteArray("1E-6");
    QTest::newRow("just below 0.00001") << 0.0000099999 << QByteArray("9,9999E-6") << QByteArray("9.9999E-6");
    QTest::newRow("-1.5E-7") << -1.5E-7 << QByteArray("-1,5E-7") << QByteArray("-1.5E-7");
    QTest::newRow("1/3") << 1.0 / 3 << QByteArray("0,333333333333333") << QByteArray("0.333333333333333");
    QTest::newRow("2/3 rounded") << 2.0 / 3 << QByteArray("0,666666666666667") << QByteArray("0.666666666666667");
    QTest::newRow("-0.25") << -0.25 << QByteArray("-0,25") << QByteArray("-0.25");
    QTest::newRow("-1234.5") << -1234.5 << QByteArray("-1234,5") << QByteArray("-1234.5");
    QTest::newRow("0.1") << 0.1 << QByteArray("0,1") << QByteArray("0.1");
    QTest::newRow("15 digits") << 123456.789012345 << QByteArray("123456,789012345") << QByteArray("123456.789012345");
    QTest::newRow("16th digit rounded") << 1.0000000000000049 << QByteArray("1") << QByteArray("1");
    QTest::newRow("largest") << DBL_MAX << QByteArray("1,79769313486232E308") << QByteArray("1.79769313486232E308");
    QTest::newRow("smallest") << 4.9406564584124654E-324 << QByteArray("4,94065645841247E-324") << QByteArray("4.94065645841247E-324");
}

void Test_exchangeformat::formatValue()
{
    QFETCH(double, Value);
    QFETCH(QByteArray, InRussian);
    QFETCH(QByteArray, InC);
    QCOMPARE(FormatValue(Value, Russian), InRussian);
    QCOMPARE(FormatValue(Value, QLocale::c()), InC);
}

void Test_exchangeformat::parseValue_data()
{
    QTest::addColumn<QByteArray>("Text");
    QTest::addColumn<QString>("Locale");
    QTest::addColumn<bool>("Accepted");
    QTest::addColumn<double>("Value");

    QTest::newRow("0") << QByteArray("0") << Ru << true << 0.0;
    QTest::newRow("12,5 ru") << QByteArray("12,5") << Ru << true << 12.5;
    QTest::newRow("12.5 C") << QByteArray("12.5") << C << true << 12.5;
    QTest::newRow("-3") << QByteArray("-3") << Ru << true << -3.0;
    QTest::newRow("+4") << QByteArray("+4") << C << true << 4.0;
    QTest::newRow("blanks around") << QByteArray(" \t250 \t") << Ru << true << 250.0;
    QTest::newRow("1E15") << QByteArray("1E15") << Ru << true << 1E15;
    QTest::newRow("1,5E15 ru") << QByteArray("1,5E15") << Ru << true << 1.5E15;
    QTest::newRow("1.5E15 C") << QByteArray("1.5E15") << C << true << 1.5E15;
    QTest::newRow("1e-6") << QByteArray("1e-6") << Ru << true << 1E-6;
    QTest::newRow("1E+3") << QByteArray("1E+3") << C << true << 1000.0;
    QTest::newRow("-0,00001") << QByteArray("-0,00001") << Ru << true << -0.00001;
    QTest::newRow(",5") << QByteArray(",5") << Ru << true << 0.5;
    QTest::newRow("smallest") << QByteArray("4,94065645841247E-324") << Ru << true << 4.9406564584124654E-324;

    QTest::newRow("empty") << QByteArray("") << Ru << false << 0.0;
    QTest::newRow("blanks only") << QByteArray("  \t ") << Ru << false << 0.0;
    QTest::newRow("abc") << QByteArray("abc") << C << false << 0.0;
    // Either separator, whatever the locale: the format has no group separators.
    QTest::newRow("12.5 ru") << QByteArray("12.5") << Ru << true << 12.5;
    QTest::newRow("12,5 C") << QByteArray("12,5") << C << true << 12.5;
    QTest::newRow("-,25 C") << QByteArray("-,25") << C << true << -0.25;
    QTest::newRow("1,234 C") << QByteArray("1,234") << C << true << 1.234;
    QTest::newRow("1,2,3") << QByteArray("1,2,3") << Ru << false << 0.0;
    QTest::newRow("1.2,3") << QByteArray("1.2,3") << C << false << 0.0;
    QTest::newRow("1E") << QByteArray("1E") << Ru << false << 0.0;
    QTest::newRow("1E-") << QByteArray("1E-") << C << false << 0.0;
    QTest::newRow("E5") << QByteArray("E5") << C << false << 0.0;
    QTest::newRow("1E400") << QByteArray("1E400") << Ru << false << 0.0;
    QTest::newRow("-1E400") << QByteArray("-1E400") << C << false << 0.0;
    QTest::newRow("group blank") << QByteArray("1 234") << Ru << false << 0.0;
    QTest::newRow("group no-break blank") << QByteArray("1\xA0" "234") << Ru << false << 0.0;
    QTest::newRow("trailing junk") << QByteArray("12,5x") << Ru << false << 0.0;
    QTest::newRow("sign only") << QByteArray("-") << Ru << false << 0.0;
    QTest::newRow("separator only") << QByteArray(",") << Ru << false << 0.0;
    QTest::newRow("two signs") << QByteArray("--1") << C << false << 0.0;
    QTest::newRow("hex") << QByteArray("0x10") << C << false << 0.0;
    QTest::newRow("INF") << QByteArray("INF") << C << false << 0.0;
    QTest::newRow("NAN") << QByteArray("NAN") << C << false << 0.0;
    QTest::newRow("fractional exponent") << QByteArray("1E5,5") << Ru << false << 0.0;
    QTest::newRow("NUL inside") << QByteArrayLiteral("1\x00" "2") << C << false << 0.0;
}

void Test_exchangeformat::parseValue()
{
    QFETCH(QByteArray, Text);
    QFETCH(QString, Locale);
    QFETCH(bool, Accepted);
    QFETCH(double, Value);
    const double Untouched = 42.0;
    double Result = Untouched;
    QCOMPARE(ParseValue(Text, LocaleNamed(Locale), &Result), Accepted);
    QCOMPARE(Result, Accepted ? Value : Untouched);
}

void Test_exchangeformat::valueRoundTrip_data()
{
    QTest::addColumn<double>("Value");
    const double Values[] = {0,      1,      -1,        250,     12.5,        -0.25,     0.1,      0.00001,
                             1E-6,   1E15,   1.5E15,    -3E20,   123456.789,  1234567,   999999999999999,
                             1E-300, 1E300,  1.0 / 3,   3.14159265358979323846,    -2.0 / 3e7,  6.02214076E23, DBL_MIN,
                             4.9406564584124654E-324};
    for (const double V : Values)
        QTest::addRow("%.17g", V) << V;
}

void Test_exchangeformat::valueRoundTrip()
{
    QFETCH(double, Value);
    for (const QLocale &Locale : {Russian, QLocale::c()}) {
        const QByteArray Text = FormatValue(Value, Locale);
        double Back = std::nan("");
        QVERIFY2(ParseValue(Text, Locale, &Back), Text.constData());
        // Fifteen significant digits keep the value to its last few bits.
        QVERIFY2(std::fabs(Back - Value) <= std::fabs(Value) * 1E-14, Text.constData());
        QCOMPARE(FormatValue(Back, Locale), Text);
    }
}

void Test_exchangeformat::parsePurpose_data()
{
    QTest::addColumn<QByteArray>("Key");
    QTest::addColumn<bool>("Accepted");
    QTest::addColumn<int>("Purpose");

    QTest::newRow("12") << QByteArray("12") << true << 12;
    QTest::newRow("blanks around") << QByteArray(" 7 ") << true << 7;
    QTest::newRow("0") << QByteArray("0") << true << 0;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    QTest::newRow("plus sign") << QByteArray("+7") << true << 7;
    QTest::newRow("negative") << QByteArray("-1") << true << -1;
    QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("blank") << QByteArray(" ") << false << 0;
    QTest::newRow("x") << QByteArray("x") << false << 0;
    QTest::newRow("1.5") << QByteArray("1.5") << false << 0;
    QTest::newRow("1,5") << QByteArray("1,5") << false << 0;
    QTest::newRow("1E3") << QByteArray("1E3") << false << 0;
    QTest::newRow("too large") << QByteArray("99999999999") << false << 0;
    QTest::newRow("just too large") << QByteArray("2147483648") << false << 0;
    QTest::newRow("inner blank") << QByteArray("1 2") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("hex") << QByteArray("0x10") << false << 0;
    QTest::newRow("NUL inside") << QByteArrayLiteral("1\x00" "2") << false << 0;
}

void Test_exchangeformat::parsePurpose()
{
    QFETCH(QByteArray, Key);
    QFETCH(bool, Accepted);
    QFETCH(int, Purpose);
    const int Untouched = 4242;
    int Result = Untouched;
    QCOMPARE(ParsePurpose(Key, &Result), Accepted);
    QCOMPARE(Result, Accepted ? Purpose : Untouched);
}

void Test_exchangeformat::cp1251Characters_data()
{
    QTest::addColumn<QByteArray>("Byte");
    QTest::addColumn<QString>("Char");

    QTest::newRow("ASCII") << QByteArray("A") << QStringLiteral("A");
    QTest::newRow("Ђ") << QByteArray("\x80") << QStringLiteral("Ђ");
    QTest::newRow("€") << QByteArray("\x88") << QStringLiteral("€");
    QTest::newRow("unassigned 0x98") << QByteArray("\x98") << QString(QChar(0x98));
    QTest::newRow("™") << QByteArray("\x99") << QStringLiteral("™");
    QTest::newRow("no-break space") << QByteArray("\xA0") << QString(QChar(0xA0));
    QTest::newRow("Ё") << QByteArray("\xA8") << QStringLiteral("Ё");
    QTest::newRow("ё") << QByteArray("\xB8") << QStringLiteral("ё");
    QTest::newRow("№") << QByteArray("\xB9") << QStringLiteral("№");
    QTest::newRow("А") << QByteArray("\xC0") << QStringLiteral("А");
    QTest::newRow("Я") << QByteArray("\xDF") << QStringLiteral("Я");
    QTest::newRow("а") << QByteArray("\xE0") << QStringLiteral("а");
    QTest::newRow("я") << QByteArray("\xFF") << QStringLiteral("я");
}

void Test_exchangeformat::cp1251Characters()
{
    QFETCH(QByteArray, Byte);
    QFETCH(QString, Char);
    QCOMPARE(FromCp1251(Byte), Char);
    QCOMPARE(ToCp1251(Char), Byte);
}

void Test_exchangeformat::cp1251EveryByteRoundTrips()
{
    QByteArray All;
    for (int B = 0; B < 256; ++B)
        All += static_cast<char>(B);
    const QString Text = FromCp1251(All);
    QCOMPARE(Text.size(), All.size());
    QCOMPARE(QSet<QChar>(Text.cbegin(), Text.cend()).size(), All.size());
    QCOMPARE(ToCp1251(Text), All);
}

void Test_exchangeformat::cp1251WithoutForm_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QByteArray>("Bytes");

    QTest::newRow("emoji is one character") << QStringLiteral("a😀b") << QByteArray("a?b");
    QTest::newRow("CJK") << QStringLiteral("中") << QByteArray("?");
    QTest::newRow("Latin letter") << QStringLiteral("ä") << QByteArray("?");
    QTest::newRow("C1 control") << QString(QChar(0x80)) << QByteArray("?");
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + QLatin1Char('x') << QByteArray("?x");
    QTest::newRow("beyond the table") << QString(QChar(0xFFFD)) << QByteArray("?");
}

void Test_exchangeformat::cp1251WithoutForm()
{
    QFETCH(QString, Text);
    QFETCH(QByteArray, Bytes);
    QCOMPARE(ToCp1251(Text), Bytes);
}

QTEST_MAIN(Test_exchangeformat)
#include "tst_exchangeformat.moc"
