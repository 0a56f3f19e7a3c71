// ecr-xch's JSON writer held against QJsonDocument, which wrote its documents before it: the same
// values give the same bytes, strings and numbers of every kind, so that nothing that reads the
// program's JSON sees a change. And its numbers in the text form against the exchange format's.
#include "FileNames.h"
#include "JsonWriter.h"
#include "NumberText.h"
#include "exchange/ExchangeFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A value as QJsonDocument writes it: in an array of its own, the brackets left out.
QByteArray QtText(const QJsonValue &Value)
{
    const QByteArray Text = QJsonDocument(QJsonArray{Value}).toJson(QJsonDocument::Compact);
    return Text.sliced(1, Text.size() - 2);
}

QByteArray StringText(const QString &Text, TJsonWriter::TStrings Strings = TJsonWriter::TStrings::AsTheyAre)
{
    TJsonWriter Writer(Strings);
    Writer.String(Text);
    return Writer.Text().toByteArray();
}

QByteArray JsonNumber(double Value)
{
    TJsonWriter Writer;
    Writer.Number(Value);
    return Writer.Text().toByteArray();
}

// Shown(Text).toUtf8() as ecr-xch writes it, without a string of its own.
QByteArray ShownUtf8(const QString &Text)
{
    QByteArray Out(FileNames::ShownUtf8Room(Text), Qt::Uninitialized);
    Out.truncate(FileNames::ShownUtf8(Out.data(), Text) - Out.constData());
    return Out;
}

QString Units(std::initializer_list<char16_t> Units)
{
    return QString(reinterpret_cast<const QChar *>(Units.begin()), qsizetype(Units.size()));
}

// What a number is, for a failure's message.
QByteArray Spelled(double Value)
{
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.17g", Value);
    return Text;
}

// Numbers of every form: whole ones about the places where the forms change (1E15, 2^53),
// decimals of a few places, tiny and huge ones, and any 64 bits taken as a double.
QList<double> NumberSweep()
{
    QList<double> Numbers;
    for (int I = -2000; I <= 2000; ++I) {
        Numbers << I / 8.0 << I / 100.0 << I / 1000.0 << I * 0.001 << I * 1e-5 << I * 1e12 << I * 1e13 + 0.5;
    }
    for (const double Edge : {1e15, 9007199254740992.0, 1e16, 1e-3, 1e-5, 1e17, 1e21, 1e22}) {
        for (int Step = -3; Step <= 3; ++Step)
            Numbers << std::nextafter(Edge, Step < 0 ? 0.0 : 2 * Edge) << Edge + Step << Edge * (1 + Step * 1e-15);
    }
    QRandomGenerator Random(20261225);
    for (int I = 0; I < 40000; ++I) {
        // Decimals of up to 17 digits with up to 20 places, and any bits at all.
        const double Digits = double(Random.bounded(quint64(1), quint64(100000000000000000)));
        Numbers << Digits / std::pow(10.0, Random.bounded(21)) << Digits * std::pow(10.0, Random.bounded(8));
        Numbers << double(Random.bounded(1000000)) / std::pow(10.0, Random.bounded(1, 9));
        const quint64 Bits = Random.generate64();
        double Any = 0;
        std::memcpy(&Any, &Bits, sizeof Any);
        Numbers << Any;
    }
    const qsizetype Count = Numbers.size();
    for (qsizetype I = 0; I < Count; ++I)
        Numbers << -Numbers.at(I);
    return Numbers;
}

} // namespace

class TestJsonWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stringsAsQtWritesThem_data();
    void stringsAsQtWritesThem();
    void numbersAsQtWritesThem_data();
    void numbersAsQtWritesThem();
    void everyNumberAsQtWritesIt();
    void fileFormAsTheExchangeFormat();
    void integersAsQtWritesThem();
    void documentsAsQtWritesThem();
    // Last: the paths that stand for names are the process's for the rest of its life.
    void namesStoodForAsMessagesShowThem();
};

void TestJsonWriter::stringsAsQtWritesThem_data()
{
    QTest::addColumn<QString>("text");
    QString Controls;
    for (char16_t U = 0; U < 0x20; ++U)
        Controls += QChar(U);
    QTest::newRow("empty") << QString();
    QTest::newRow("ASCII") << QStringLiteral("Кассир 1, (ККМ) ~!@#$%^&*()_+{}|:<>?/");
    QTest::newRow("quotes and backslashes") << QStringLiteral("\"a\\\"b\\\\c\" \\");
    QTest::newRow("control characters") << Controls;
    QTest::newRow("DEL and C1 controls") << Units({0x7F, 0x80, 0x85, 0x9F, 0xA0});
    QTest::newRow("Latin-1") << QStringLiteral("section \u00e9\u00ff~\u007f key");
    QTest::newRow("two and three bytes") << QStringLiteral("é ß ФИСКАЛ № € ☃ \uFFFD");
    QTest::newRow("line and paragraph separators") << Units({u'a', 0x2028, u'b', 0x2029});
    QTest::newRow("noncharacters") << Units({0xFFFE, 0xFFFF, 0xFDD0});
    QTest::newRow("surrogate pairs") << Units({0xD83D, 0xDE00, u' ', 0xDBFF, 0xDFFF, 0xD800, 0xDC00});
    QTest::newRow("a pair whose low half is a name's byte") << Units({0xD800, 0xDC80, 0xDBFF, 0xDCFF});
    QTest::newRow("unpaired high surrogates") << Units({0xD800, u'x', 0xDBFF, 0xD83D, 0xD83D, 0xDE00, 0xD801});
    QTest::newRow("unpaired low surrogates") << Units({0xDC00, u'x', 0xDFFF, 0xDE00, 0xD83D});
    QTest::newRow("bytes of a name that is not UTF-8") << Units({u'c', u'a', u'f', 0xDCE9, u'.', 0xDC80, 0xDCFF, 0xDC7F, 0xDD00});
    QTest::newRow("long") << QString(5000, QChar(0x0416)) + Controls + QString(3000, QLatin1Char('"'));
}

void TestJsonWriter::stringsAsQtWritesThem()
{
    QFETCH(QString, text);
    QCOMPARE(StringText(text), QtText(text));
    // The same as a member's name.
    TJsonWriter Writer;
    Writer.BeginObject();
    Writer.Key(QStringView(text));
    Writer.Integer(1);
    Writer.EndObject();
    QCOMPARE(Writer.Text(), QJsonDocument(QJsonObject{{text, 1}}).toJson(QJsonDocument::Compact));
    // Text that Latin-1 holds, as Latin-1 (names and keys are).
    if (std::all_of(text.begin(), text.end(), [](QChar C) { return C.unicode() < 0x100; })) {
        const QByteArray Latin1 = text.toLatin1();
        TJsonWriter Latin1Writer;
        Latin1Writer.BeginObject();
        Latin1Writer.Key(QLatin1StringView(Latin1));
        Latin1Writer.String(QLatin1StringView(Latin1));
        Latin1Writer.EndObject();
        QCOMPARE(Latin1Writer.Text(), QJsonDocument(QJsonObject{{text, text}}).toJson(QJsonDocument::Compact));
    }
    // As messages show names: what QJsonDocument wrote of the text FileNames::Shown() made; in a
    // line of text, its UTF-8.
    QCOMPARE(StringText(text, TJsonWriter::TStrings::NamesShown), QtText(FileNames::Shown(text)));
    QCOMPARE(ShownUtf8(text), FileNames::Shown(text).toUtf8());
}

void TestJsonWriter::numbersAsQtWritesThem_data()
{
    QTest::addColumn<double>("number");
    const double Infinity = std::numeric_limits<double>::infinity();
    const QList<std::pair<const char *, double>> Rows = {
        {"0", 0.0}, {"-0", -0.0}, {"1", 1}, {"-1", -1}, {"12.5", 12.5}, {"-12.375", -12.375}, {"0.1", 0.1},
        {"0.1 + 0.2", 0.1 + 0.2}, {"1/3", 1.0 / 3}, {"100000", 100000}, {"1e9 + 5", 1e9 + 5}, {"1e15 - 1", 1e15 - 1},
        {"1e15", 1e15}, {"1e15 + 0.5", 1e15 + 0.5}, {"1.5e15", 1.5e15}, {"1e16", 1e16}, {"2^53 - 1", 9007199254740991.0},
        {"2^53", 9007199254740992.0}, {"2^53 + 2", 9007199254740994.0}, {"-2^53", -9007199254740992.0},
        {"123456789012345678", 123456789012345678.0}, {"1e21", 1e21}, {"1e300", 1e300}, {"0.001", 0.001},
        {"0.009", 0.009}, {"0.0012", 0.0012}, {"0.0001", 0.0001}, {"1e-7", 1e-7}, {"99999999999999.9", 99999999999999.9},
        {"999999999999999.9", 999999999999999.9}, {"0.999999999999999", 0.999999999999999},
        {"smallest", std::numeric_limits<double>::denorm_min()}, {"least normal", std::numeric_limits<double>::min()},
        {"largest", std::numeric_limits<double>::max()}, {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"infinity", Infinity}, {"-infinity", -Infinity}};
    for (const auto &[Name, Number] : Rows)
        QTest::newRow(Name) << Number;
}

void TestJsonWriter::numbersAsQtWritesThem()
{
    QFETCH(double, number);
    QCOMPARE(JsonNumber(number), QtText(number));
    char Text[NumberText::MaxLength];
    QCOMPARE(QByteArray(Text, NumberText::FileForm(number, Text)), ExchangeFormat::FormatValue(number, QLocale::c()));
}

void TestJsonWriter::everyNumberAsQtWritesIt()
{
    int Differing = 0;
    for (const double Number : NumberSweep()) {
        const QByteArray Written = JsonNumber(Number);
        const QByteArray Expected = QtText(Number);
        if (Written != Expected && ++Differing <= 10)
            qWarning("%s: written %s, QJsonDocument %s", Spelled(Number).constData(), Written.constData(), Expected.constData());
    }
    QCOMPARE(Differing, 0);
}

void TestJsonWriter::fileFormAsTheExchangeFormat()
{
    int Differing = 0;
    for (const double Number : NumberSweep()) {
        char Text[NumberText::MaxLength];
        const QByteArray Written(Text, NumberText::FileForm(Number, Text));
        const QByteArray Expected = ExchangeFormat::FormatValue(Number, QLocale::c());
        if (Written != Expected && ++Differing <= 10)
            qWarning("%s: written %s, the file's form %s", Spelled(Number).constData(), Written.constData(),
                     Expected.constData());
    }
    QCOMPARE(Differing, 0);
}

void TestJsonWriter::integersAsQtWritesThem()
{
    for (const qint64 Number : {qint64(0), qint64(-1), qint64(7), qint64(-12345), qint64(9007199254740993),
                                std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}) {
        TJsonWriter Integer;
        Integer.Integer(Number);
        QCOMPARE(Integer.Text(), QtText(QJsonValue(Number)));
        // And held in a QJsonValue, as a document's member is.
        TJsonWriter Held;
        Held.Value(QJsonValue(Number));
        QCOMPARE(Held.Text(), QtText(QJsonValue(Number)));
    }
}

void TestJsonWriter::documentsAsQtWritesThem()
{
    const QJsonObject Document{
        {QStringLiteral("command"), QStringLiteral("diff")},
        {QStringLiteral("changed"), true},
        {QStringLiteral("writesChecked"), false},
        {QStringLiteral("backup"), QJsonValue()},
        {QStringLiteral("counts"), QJsonObject{{QStringLiteral("same"), 3}, {QStringLiteral("differs"), 0}}},
        {QStringLiteral("empty"), QJsonObject()},
        {QStringLiteral("none"), QJsonArray()},
        {QStringLiteral("files"), QJsonArray{QStringLiteral("a.xch"), 12.5, -0.0, 1e15, QJsonArray{QJsonArray{}, QJsonObject{}}}},
        {QStringLiteral("\"odd\\ name\n"), QStringLiteral("Файл")}};
    TJsonWriter Whole;
    Whole.Value(Document);
    QCOMPARE(Whole.Text(), QJsonDocument(Document).toJson(QJsonDocument::Compact));

    // Written member by member, in the order of the members' names, as an entry is; printed part
    // by part, as a list's items are.
    TJsonWriter Writer;
    QByteArray Out;
    Writer.BeginArray();
    for (int I = 0; I < 3; ++I) {
        Writer.BeginObject();
        Writer.Member(QLatin1StringView("device"), QJsonValue(I * 0.25));
        Writer.Member(QLatin1StringView("file"), QStringLiteral("\"Кассир\"\t%1").arg(I));
        Writer.Member(QLatin1StringView("key"), QLatin1StringView("60"));
        Writer.Member(QLatin1StringView("password"), I == 1);
        Writer.Member(QLatin1StringView("purpose"), 60);
        Writer.Member(QLatin1StringView("value"), I / 8.0);
        Writer.EndObject();
        Out += Writer.Text().toByteArray();
        Writer.ClearText();
    }
    Writer.Raw("{\"kept\":[]}");
    Writer.Null();
    Writer.EndArray();
    Out += Writer.Text().toByteArray();
    QJsonArray Expected;
    for (int I = 0; I < 3; ++I) {
        Expected.append(QJsonObject{{QStringLiteral("value"), I / 8.0},
                                    {QStringLiteral("purpose"), 60},
                                    {QStringLiteral("password"), I == 1},
                                    {QStringLiteral("key"), QStringLiteral("60")},
                                    {QStringLiteral("file"), QStringLiteral("\"Кассир\"\t%1").arg(I)},
                                    {QStringLiteral("device"), I * 0.25}});
    }
    Expected.append(QJsonObject{{QStringLiteral("kept"), QJsonArray()}});
    Expected.append(QJsonValue());
    QCOMPARE(Out, QJsonDocument(Expected).toJson(QJsonDocument::Compact));
}

void TestJsonWriter::namesStoodForAsMessagesShowThem()
{
    FileNames::StandsFor(QStringLiteral("/proc/self/fd/99"), Units({u'c', u'a', u'f', 0xDCE9, u'.', u'x', u'c', u'h'}));
    QVERIFY(FileNames::HasStandIns());
    for (const QString &Text : {QStringLiteral("/proc/self/fd/99"), QStringLiteral("File /proc/self/fd/99, key 1"),
                                QStringLiteral("/proc/self/fd/9"), Units({0xDCE9, u'/', 0xD800, 0xDC80})}) {
        QCOMPARE(StringText(Text, TJsonWriter::TStrings::NamesShown), QtText(FileNames::Shown(Text)));
    }
    TJsonWriter Latin1(TJsonWriter::TStrings::NamesShown);
    Latin1.String(QLatin1StringView("/proc/self/fd/99"));
    QCOMPARE(Latin1.Text(), QByteArray("\"caf\\\\xE9.xch\""));
    // As they are, they stay as they are.
    QCOMPARE(StringText(QStringLiteral("/proc/self/fd/99")), QByteArray("\"/proc/self/fd/99\""));
}

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"
