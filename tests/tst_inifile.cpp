#include "exchange/Cp1251.h"
#include "exchange/IniFile.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include "TestFiles.h"

#include <QtTest>

#include <functional>
#include <optional>

class Test_inifile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readString_data();
    void readString();
    void readSection_data();
    void readSection();
    void cyrillicNamesIgnoreCase_data();
    void cyrillicNamesIgnoreCase();
    void write_data();
    void write();
    void everyWriteIsInTheFile();
    void readingDoesNotCreateTheFile();
    void unwritablePlace_data();
    void unwritablePlace();
    void failedWriteIsTakenBack_data();
    void failedWriteIsTakenBack();
    void refusedWrite_data();
    void refusedWrite();
    void oddContent_data();
    void oddContent();
    void tooLarge_data();
    void tooLarge();
    void everyListedKeyReadsItsFirstEntry_data();
    void everyListedKeyReadsItsFirstEntry();
    void deferredWrite_data() { write_data(); }
    void deferredWrite();
    void deferredRefusedWrite_data() { refusedWrite_data(); }
    void deferredRefusedWrite();
    void tooLargeWrite_data();
    void tooLargeWrite();

private:
    std::optional<QTemporaryDir> Dir;
    QString Path;
};

namespace {

const QByteArray Default = QByteArrayLiteral("<default>");
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Source text (UTF-8) as the Windows-1251 bytes of an exchange file.
QByteArray Cp(const char *Text)
{
    return ToCp1251(QString::fromUtf8(Text));
}

// "a|b" as the lines "a" and "b", each ended by CR LF.
QByteArray Lines(const char *Spec)
{
    QByteArray Result;
    for (const QByteArray &Line : Cp(Spec).split('|'))
        Result += Line + "\r\n";
    return Result;
}

QByteArrayList Keys(const char *Spec)
{
    return *Spec ? Cp(Spec).split('|') : QByteArrayList();
}

struct TWrite
{
    QByteArray Section, Key, Value;
};

// "s/k=v|t/x=1": section up to "/", key up to the first "=", then the value.
QList<TWrite> Writes(const char *Spec)
{
    QList<TWrite> Result;
    for (const QByteArray &Item : Cp(Spec).split('|')) {
        const qsizetype Slash = Item.indexOf('/');
        const qsizetype Equals = Item.indexOf('=', Slash);
        Result.append({Item.left(Slash), Item.mid(Slash + 1, Equals - Slash - 1), Item.mid(Equals + 1)});
    }
    return Result;
}

// Whether writing into Folder works for this process despite its permissions (as root).
bool PermissionsIgnored(const QString &Folder)
{
    QFile Probe(Folder + QStringLiteral("/probe"));
    const bool Written = Probe.open(QIODevice::WriteOnly);
    if (Written)
        Probe.remove();
    return Written;
}

} // namespace

void Test_inifile::init()
{
    Dir.emplace();
    QVERIFY(Dir->isValid());
    Path = Dir->filePath(QStringLiteral("settings.xch"));
}

void Test_inifile::readString_data()
{
    QTest::addColumn<QByteArray>("File");
    QTest::addColumn<QByteArray>("Section");
    QTest::addColumn<QByteArray>("Key");
    QTest::addColumn<QByteArray>("Expected");

    const QByteArray Listed = Lines("[s]|name1=val1|name2=|name3|name4=val4");
    QTest::newRow("2 empty value") << Listed << QByteArray("s") << QByteArray("name2") << QByteArray("");
    QTest::newRow("3 line without =") << Listed << QByteArray("s") << QByteArray("name3") << Default;
    QTest::newRow("4 case") << Lines("[section1]|name1=val1") << QByteArray("SECTION1") << QByteArray("NaMe1") << QByteArray("val1");
    QTest::newRow("5 blanks around value") << QByteArray("[s]\r\nk= \t\v\fval \t\f\v\r\n") << QByteArray("s") << QByteArray("k") << QByteArray("val");
    QTest::newRow("6 blanks around key") << Lines("[s]|  k \t=v") << QByteArray("s") << QByteArray("k") << QByteArray("v");
    QTest::newRow("7 blanks in brackets") << Lines("[ s ]|k=v") << QByteArray("s") << QByteArray("k") << QByteArray("v");
    QTest::newRow("8 quotes") << Lines("[s]|k=\"val2\"") << QByteArray("s") << QByteArray("k") << QByteArray("val2");
    QTest::newRow("9 blanks then quotes") << Lines("[s]|k=  \" a \"  ") << QByteArray("s") << QByteArray("k") << QByteArray(" a ");
    QTest::newRow("10 single quotes") << Lines("[s]|k='x'") << QByteArray("s") << QByteArray("k") << QByteArray("x");
    QTest::newRow("11 one pair only") << Lines("[s]|k=''x''") << QByteArray("s") << QByteArray("k") << QByteArray("'x'");
    QTest::newRow("12 lone quote") << Lines("[s]|k=\"") << QByteArray("s") << QByteArray("k") << QByteArray("\"");
    QTest::newRow("12 lone single quote") << Lines("[s]|k='") << QByteArray("s") << QByteArray("k") << QByteArray("'");
    QTest::newRow("12 empty quotes") << Lines("[s]|k=\"\"") << QByteArray("s") << QByteArray("k") << QByteArray("");
    QTest::newRow("13 mixed quotes") << Lines("[s]|k=\"abc'") << QByteArray("s") << QByteArray("k") << QByteArray("\"abc'");
    QTest::newRow("14 no comments after value") << Lines("[s]|k=v ;note") << QByteArray("s") << QByteArray("k") << QByteArray("v ;note");
    QTest::newRow("15 comment line") << Lines("[s]|;k=v|a=b") << QByteArray("s") << QByteArray("k") << Default;
    QTest::newRow("15 indented comment") << Lines("[s]|  ;k=v") << QByteArray("s") << QByteArray("k") << Default;
    QTest::newRow("16 first wins") << Lines("[s]|k=1|k=2") << QByteArray("s") << QByteArray("k") << QByteArray("1");
    QTest::newRow("16 first wins, any case") << Lines("[s]|K=1|k=2") << QByteArray("s") << QByteArray("k") << QByteArray("1");
    QTest::newRow("17 first section") << Lines("[s]|a=1|[s]|a=2|b=2") << QByteArray("s") << QByteArray("b") << Default;
    QTest::newRow("17 first section, any case") << Lines("[s]|a=1|[S]|a=2") << QByteArray("s") << QByteArray("a") << QByteArray("1");
    QTest::newRow("18 trailing text") << Lines("[s] trailing|k=v") << QByteArray("s") << QByteArray("k") << QByteArray("v");
    QTest::newRow("18 up to the last ]") << Lines("[a]b] x|k=v") << QByteArray("a]b") << QByteArray("k") << QByteArray("v");
    QTest::newRow("19 LF") << QByteArray("[section1]\nname1=val1\n") << QByteArray("section1") << QByteArray("name1") << QByteArray("val1");
    QTest::newRow("19 CR") << QByteArray("[section1]\rname1=val1") << QByteArray("section1") << QByteArray("name1") << QByteArray("val1");
    QTest::newRow("19 blank lines") << QByteArray("\r\n\n[section1]\r\r\n\n\rname1=val1\n\n") << QByteArray("section1") << QByteArray("name1") << QByteArray("val1");
    QTest::newRow("20 before any section") << Lines("k=v|[s]|a=b") << QByteArray("s") << QByteArray("k") << Default;
    QTest::newRow("20 no empty section") << Lines("k=v|[s]|a=b") << QByteArray("") << QByteArray("k") << Default;
    QTest::newRow("21 missing section") << Lines("[s]|k=v") << QByteArray("t") << QByteArray("k") << Default;
    QTest::newRow("21 missing key") << Lines("[s]|k=v") << QByteArray("s") << QByteArray("x") << Default;
    QTest::newRow("21 missing file") << QByteArray() << QByteArray("s") << QByteArray("k") << Default;
    QTest::newRow("UTF-8 BOM") << Bom + Lines("[s]|k=v") << QByteArray("s") << QByteArray("k") << QByteArray("v");
    QTest::newRow("BOM only at the start") << Lines("[s]") + Bom + Lines("k=v") << QByteArray("s") << QByteArray("k") << Default;
    QTest::newRow("bytes unchanged") << QByteArray("[s]\r\nk=\x80\x98\xFF\x7F\r\n") << QByteArray("s") << QByteArray("k") << QByteArray("\x80\x98\xFF\x7F");
    QTest::newRow("= inside value") << Lines("[s]|k=a=b") << QByteArray("s") << QByteArray("k") << QByteArray("a=b");
}

void Test_inifile::readString()
{
    QFETCH(QByteArray, File);
    QFETCH(QByteArray, Section);
    QFETCH(QByteArray, Key);
    QFETCH(QByteArray, Expected);
    if (!File.isNull())
        StoreFile(Path, File);
    const TIniFile Ini(Path);
    QCOMPARE(Ini.ReadString(Section, Key, Default), Expected);
}

void Test_inifile::readSection_data()
{
    QTest::addColumn<QByteArray>("File");
    QTest::addColumn<QByteArray>("Section");
    QTest::addColumn<QByteArrayList>("Expected");

    QTest::newRow("1 lines without =") << Lines("[s]|name1=val1|name2=|name3|name4=val4") << QByteArray("s") << Keys("name1|name2|name4");
    QTest::newRow("4 case, spelling kept") << Lines("[section1]|NaMe1=val1") << QByteArray("SECTION1") << Keys("NaMe1");
    QTest::newRow("6 blanks around keys") << Lines("[s]|  a  =1| b=2") << QByteArray("s") << Keys("a|b");
    QTest::newRow("15 comments") << Lines("[s]|;k=v|a=b") << QByteArray("s") << Keys("a");
    QTest::newRow("16 duplicates listed") << Lines("[s]|k=1|k=2") << QByteArray("s") << Keys("k|k");
    QTest::newRow("17 first section") << Lines("[s]|a=1|[s]|b=2") << QByteArray("s") << Keys("a");
    QTest::newRow("19 LF and blank lines") << QByteArray("[s]\n\na=1\n\rb=2\r") << QByteArray("s") << Keys("a|b");
    QTest::newRow("20 before any section") << Lines("k=v|[s]|a=b") << QByteArray("s") << Keys("a");
    QTest::newRow("21 missing section") << Lines("[s]|a=b") << QByteArray("t") << Keys("");
    QTest::newRow("21 empty section") << Lines("[s]|[t]|a=b") << QByteArray("s") << Keys("");
    QTest::newRow("21 missing file") << QByteArray() << QByteArray("s") << Keys("");
    QTest::newRow("empty key") << Lines("[s]|=v") << QByteArray("s") << QByteArrayList{QByteArray("")};
}

void Test_inifile::readSection()
{
    QFETCH(QByteArray, File);
    QFETCH(QByteArray, Section);
    QFETCH(QByteArrayList, Expected);
    if (!File.isNull())
        StoreFile(Path, File);
    const TIniFile Ini(Path);
    QCOMPARE(Ini.ReadSection(Section), Expected);
}

void Test_inifile::cyrillicNamesIgnoreCase_data()
{
    QTest::addColumn<QString>("Written");
    QTest::addColumn<QString>("Asked");
    QTest::addColumn<bool>("Matches");

    QTest::newRow("А-Я") << QStringLiteral("Раздел") << QStringLiteral("рАЗДЕЛ") << true;
    QTest::newRow("Я") << QStringLiteral("Я") << QStringLiteral("я") << true;
    QTest::newRow("Ё") << QStringLiteral("Ёлка") << QStringLiteral("ёЛКА") << true;
    QTest::newRow("Ukrainian") << QStringLiteral("ЇІЄҐ") << QStringLiteral("їієґ") << true;
    QTest::newRow("Belarusian") << QStringLiteral("Ў") << QStringLiteral("ў") << true;
    QTest::newRow("Serbian") << QStringLiteral("ЂЃЉЊЌЋЏЈЅ") << QStringLiteral("ђѓљњќћџјѕ") << true;
    QTest::newRow("Е is not Ё") << QStringLiteral("Елка") << QStringLiteral("Ёлка") << false;
    QTest::newRow("other letter") << QStringLiteral("Раздел") << QStringLiteral("Разден") << false;
}

void Test_inifile::cyrillicNamesIgnoreCase()
{
    QFETCH(QString, Written);
    QFETCH(QString, Asked);
    QFETCH(bool, Matches);
    const QByteArray Name = ToCp1251(Written);
    StoreFile(Path, '[' + Name + "]\r\n" + Name + "=v\r\n");
    {
        const TIniFile Ini(Path);
        QCOMPARE(Ini.ReadString(ToCp1251(Asked), ToCp1251(Asked), Default), Matches ? QByteArray("v") : Default);
    }
    // A write by the other spelling replaces the entry in place, or else adds its own.
    TIniFile Ini(Path);
    Ini.WriteString(ToCp1251(Asked), ToCp1251(Asked), "w");
    const QByteArray Other = ToCp1251(Asked);
    QCOMPARE(FileBytes(Path), Matches ? '[' + Name + "]\r\n" + Name + "=w\r\n"
                                  : '[' + Name + "]\r\n" + Name + "=v\r\n[" + Other + "]\r\n" + Other + "=w\r\n");
}

void Test_inifile::write_data()
{
    QTest::addColumn<QByteArray>("Start");
    QTest::addColumn<QByteArray>("Written");
    QTest::addColumn<QByteArray>("Expected");

    QTest::newRow("22 new file") << QByteArray() << QByteArray("App1/key1=string1|App1/key2=string2|App2/key4=string4|App3/key5=string5")
                                 << Lines("[App1]|key1=string1|key2=string2|[App2]|key4=string4|[App3]|key5=string5");
    QTest::newRow("23 replaced in place") << Lines("[s]|a=1|b=2") << QByteArray("s/a=9") << Lines("[s]|a=9|b=2");
    QTest::newRow("24 end of its section") << Lines("[s]|a=1|[t]|x=1") << QByteArray("s/c=3") << Lines("[s]|a=1|c=3|[t]|x=1");
    QTest::newRow("25 empty value") << QByteArray() << QByteArray("App/key=") << Lines("[App]|key=");
    QTest::newRow("26 spelling kept") << Lines("[s]|K=1") << QByteArray("s/k=2") << Lines("[s]|K=2");
    QTest::newRow("section matched by any case") << Lines("[ App ]|a=1") << QByteArray("APP/b=2") << Lines("[ App ]|a=1|b=2");
    QTest::newRow("names trimmed") << QByteArray() << QByteArray(" App / key =v") << Lines("[App]|key=v");
    QTest::newRow("value unchanged") << QByteArray() << QByteArray("s/k=  \"a ;b\" ") << Lines("[s]|k=  \"a ;b\" ");
    QTest::newRow("first of two keys") << Lines("[s]|k=1|k=2") << QByteArray("s/k=3") << Lines("[s]|k=3|k=2");
    QTest::newRow("first of two sections") << Lines("[s]|a=1|[s]|b=2") << QByteArray("s/b=3") << Lines("[s]|a=1|b=3|[s]|b=2");
    QTest::newRow("new key after the last, twice") << Lines("[s]|a=1") << QByteArray("s/b=2|s/c=3|s/b=4") << Lines("[s]|a=1|b=4|c=3");
    QTest::newRow("blank lines and comments kept") << Lines("; note|[s]|a=1|;x||[t]|x=1") << QByteArray("s/b=2")
                                                   << Lines("; note|[s]|a=1|;x|b=2||[t]|x=1");
    QTest::newRow("lines before any section kept") << Lines("k=v") << QByteArray("s/k=1") << Lines("k=v|[s]|k=1");
    QTest::newRow("LF and CR become CR LF") << QByteArray("[s]\na=1\rb=2") << QByteArray("s/c=3") << Lines("[s]|a=1|b=2|c=3");
    QTest::newRow("BOM not written") << Bom + Lines("[s]|a=1") << QByteArray("s/a=2") << Lines("[s]|a=2");
    QTest::newRow("Cyrillic bytes") << QByteArray() << QByteArray("Раздел/Ключ=Значение №1|РАЗДЕЛ/КЛЮЧ=Ёж")
                                    << Lines("[Раздел]|Ключ=Ёж");
}

void Test_inifile::write()
{
    QFETCH(QByteArray, Start);
    QFETCH(QByteArray, Written);
    QFETCH(QByteArray, Expected);
    if (!Start.isNull())
        StoreFile(Path, Start);
    TIniFile Ini(Path);
    const QList<TWrite> Items = Writes(Written.constData());
    for (const TWrite &W : Items) {
        Ini.WriteString(W.Section, W.Key, W.Value);
        // Another reader of the file sees what the writer holds.
        QCOMPARE(TIniFile(Path).ReadString(W.Section, W.Key, Default), Ini.ReadString(W.Section, W.Key, Default));
    }
    QCOMPARE(FileBytes(Path), Expected);
    const TIniFile Reader(Path);
    for (const TWrite &W : Items)
        QCOMPARE(Reader.ReadSection(W.Section), Ini.ReadSection(W.Section));
}

void Test_inifile::everyWriteIsInTheFile()
{
    TIniFile Ini(Path);
    Ini.WriteString("App1", "key1", "string1");
    QCOMPARE(FileBytes(Path), Lines("[App1]|key1=string1"));
    Ini.WriteString("App2", "key2", "string2");
    QCOMPARE(FileBytes(Path), Lines("[App1]|key1=string1|[App2]|key2=string2"));
    Ini.WriteString("app1", "KEY1", "x");
    QCOMPARE(FileBytes(Path), Lines("[App1]|key1=x|[App2]|key2=string2"));
    Ini.WriteString("App1", "key3", "");
    QCOMPARE(FileBytes(Path), Lines("[App1]|key1=x|key3=|[App2]|key2=string2"));
}

void Test_inifile::readingDoesNotCreateTheFile()
{
    const TIniFile Ini(Path);
    QCOMPARE(Ini.ReadString("s", "k", Default), Default);
    QVERIFY(Ini.ReadSection("s").isEmpty());
    QVERIFY(!QFile::exists(Path));
}

void Test_inifile::unwritablePlace_data()
{
    QTest::addColumn<QString>("Place");
    QTest::newRow("missing folder") << QStringLiteral("missing/settings.xch");
    QTest::newRow("directory") << QStringLiteral("folder");
    QTest::newRow("read-only folder") << QStringLiteral("readonly/settings.xch");
    QTest::newRow("read-only file") << QStringLiteral("settings.xch");
}

void Test_inifile::unwritablePlace()
{
    QFETCH(QString, Place);
    const QString Target = Dir->filePath(Place);
    const QString Tag = QString::fromLatin1(QTest::currentDataTag());
    QByteArray Before;
    QString Locked;
    if (Tag == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(Target));
    } else if (Tag.startsWith(QLatin1String("read-only"))) {
        QVERIFY(QDir().mkpath(QFileInfo(Target).path()));
        Before = Lines("[s]|a=1");
        StoreFile(Target, Before);
        Locked = Tag.endsWith(QLatin1String("folder")) ? QFileInfo(Target).path() : Target;
        QVERIFY(QFile::setPermissions(Locked, QFile::ReadOwner | QFile::ReadUser | QFile::ExeOwner | QFile::ExeUser));
    }
    const auto Unlock = qScopeGuard([&] {
        if (!Locked.isEmpty())
            QFile::setPermissions(Locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (Tag == QLatin1String("read-only folder") && PermissionsIgnored(QFileInfo(Target).path())) {
        if (RanAsUnprivilegedUser())
            return;
        QSKIP("permissions do not apply to this user");
    }
    if (Tag == QLatin1String("read-only file") && QFile(Target).open(QIODevice::Append)) {
        if (RanAsUnprivilegedUser())
            return;
        QSKIP("permissions do not apply to this user");
    }

    TIniFile Ini(Target);
    try {
        Ini.WriteString("s", "a", "2");
        QFAIL("the write was reported as done");
    } catch (const Exception &E) {
        QVERIFY2(E.message().contains(QDir::toNativeSeparators(Target)), qPrintable(E.message()));
    }
    if (Tag == QLatin1String("directory"))
        return;
    QCOMPARE(FileBytes(Target), Before);
    QCOMPARE(Ini.ReadString("s", "a", Default), Before.isNull() ? Default : QByteArray("1"));
}

void Test_inifile::failedWriteIsTakenBack_data()
{
    QTest::addColumn<QByteArray>("Failed");
    QTest::newRow("replaced key") << QByteArray("s/a=9");
    QTest::newRow("new key") << QByteArray("s/c=3");
    QTest::newRow("new section") << QByteArray("t/x=1");
}

void Test_inifile::failedWriteIsTakenBack()
{
    QFETCH(QByteArray, Failed);
    const QString Folder = Dir->filePath(QStringLiteral("sub"));
    const QString Target = Folder + QStringLiteral("/settings.xch");
    QVERIFY(QDir().mkpath(Folder));
    StoreFile(Target, Lines("[s]|a=1|b=2"));
    TIniFile Ini(Target);
    QCOMPARE(Ini.ReadString("s", "a", Default), QByteArray("1"));

    // The folder goes away under the loaded file, so the write cannot be made.
    QVERIFY(QDir(Folder).removeRecursively());
    const TWrite W = Writes(Failed.constData()).constFirst();
    QVERIFY_THROWS_EXCEPTION(Exception, Ini.WriteString(W.Section, W.Key, W.Value));
    QCOMPARE(Ini.ReadString("s", "a", Default), QByteArray("1"));
    QCOMPARE(Ini.ReadSection("s"), Keys("a|b"));
    QVERIFY(Ini.ReadSection("t").isEmpty());

    QVERIFY(QDir().mkpath(Folder));
    Ini.WriteString("u", "y", "5");
    QCOMPARE(FileBytes(Target), Lines("[s]|a=1|b=2|[u]|y=5"));
}

void Test_inifile::refusedWrite_data()
{
    QTest::addColumn<QByteArray>("Section");
    QTest::addColumn<QByteArray>("Key");
    QTest::addColumn<QByteArray>("Value");

    QTest::newRow("CR in value") << QByteArray("s") << QByteArray("k") << QByteArray("a\rb");
    QTest::newRow("LF in value") << QByteArray("s") << QByteArray("k") << QByteArray("a\nb");
    QTest::newRow("CR LF in value") << QByteArray("s") << QByteArray("k") << QByteArray("a\r\n[t]");
    QTest::newRow("line break in section") << QByteArray("s\nt") << QByteArray("k") << QByteArray("v");
    QTest::newRow("line break in key") << QByteArray("s") << QByteArray("k\rx") << QByteArray("v");
    QTest::newRow("= in key") << QByteArray("s") << QByteArray("a=b") << QByteArray("v");
    QTest::newRow("comment key") << QByteArray("s") << QByteArray(";k") << QByteArray("v");
    QTest::newRow("section-like key") << QByteArray("s") << QByteArray("[k") << QByteArray("v]");
}

void Test_inifile::refusedWrite()
{
    QFETCH(QByteArray, Section);
    QFETCH(QByteArray, Key);
    QFETCH(QByteArray, Value);
    TIniFile Ini(Path);
    try {
        Ini.WriteString(Section, Key, Value);
        QFAIL("the entry was written");
    } catch (const Exception &E) {
        QVERIFY2(E.message().contains(QDir::toNativeSeparators(Path)), qPrintable(E.message()));
    }
    QVERIFY(!QFile::exists(Path));
    Ini.WriteString("s", "k", "v");
    QCOMPARE(FileBytes(Path), Lines("[s]|k=v"));
}

void Test_inifile::oddContent_data()
{
    QTest::addColumn<QByteArray>("File");
    QTest::addColumn<QByteArray>("Section");
    QTest::addColumn<QByteArray>("Key");
    QTest::addColumn<QByteArray>("Expected");

    QByteArray Junk(256 * 1024, Qt::Uninitialized);
    QRandomGenerator Random(20240101);
    for (char &C : Junk)
        C = static_cast<char>(Random.bounded(256));
    const QByteArray Huge(8 * 1024 * 1024, 'x');
    const QByteArray Nul("\0", 1);

    QTest::newRow("empty file") << QByteArray("") << QByteArray("s") << QByteArray("k") << Default;
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r\r") << QByteArray("s") << QByteArray("k") << Default;
    QTest::newRow("only a BOM") << Bom << QByteArray("s") << QByteArray("k") << Default;
    // Both are marks, before and after a rewrite (which writes none).
    QTest::newRow("two BOMs") << Bom + Bom + "[s]\r\nk=v\r\n" << QByteArray("s") << QByteArray("k") << QByteArray("v");
    QTest::newRow("NUL bytes only") << QByteArray(4096, '\0') << QByteArray("s") << QByteArray("k") << Default;
    QTest::newRow("NUL in value") << "[s]\r\nk=a" + Nul + "b\r\n" << QByteArray("s") << QByteArray("k") << "a" + Nul + "b";
    QTest::newRow("NUL in names") << "[s" + Nul + "]\r\nk" + Nul + "=v\r\n" << "s" + Nul << "k" + Nul << QByteArray("v");
    QTest::newRow("binary junk, then entries") << Junk + "\r\n[s]\r\nk=v\r\n" << QByteArray("s") << QByteArray("k") << QByteArray("v");
    QTest::newRow("binary junk") << Junk << QByteArray("s") << QByteArray("k") << Default;
    QTest::newRow("huge line") << "[s]\r\nk=" + Huge + "\r\nn=v" << QByteArray("s") << QByteArray("k") << Huge;
    QTest::newRow("after a huge line") << "[s]\r\nk=" + Huge + "\r\nn=v" << QByteArray("s") << QByteArray("n") << QByteArray("v");
    QTest::newRow("huge section name") << '[' + Huge + "]\r\nk=v" << Huge << QByteArray("k") << QByteArray("v");
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0v\0", 18) << QByteArray("s") << QByteArray("k") << Default;
    QTest::newRow("unclosed brackets") << Lines("[s]|k=v|[t|k=w|[|k=x") << QByteArray("s") << QByteArray("k") << QByteArray("v");
    QTest::newRow("bracket alone") << Lines("]|[|[]|=v") << QByteArray("") << QByteArray("") << QByteArray("v");
}

void Test_inifile::oddContent()
{
    QFETCH(QByteArray, File);
    QFETCH(QByteArray, Section);
    QFETCH(QByteArray, Key);
    QFETCH(QByteArray, Expected);
    StoreFile(Path, File);
    TIniFile Ini(Path);
    QCOMPARE(Ini.ReadString(Section, Key, Default), Expected);
    QCOMPARE(Ini.ReadSection(Section).contains(Key), Expected != Default);
    // The file stays writable through the layer.
    Ini.WriteString("new", "k", "v");
    QCOMPARE(TIniFile(Path).ReadString("new", "k", Default), QByteArray("v"));
    QCOMPARE(TIniFile(Path).ReadString(Section, Key, Default), Expected);
}

void Test_inifile::tooLarge_data()
{
    QTest::addColumn<bool>("Endless");
    QTest::newRow("sparse file") << false;
    QTest::newRow("endless device") << true;
}

void Test_inifile::tooLarge()
{
    QFETCH(bool, Endless);
    QString Target = Path;
    if (Endless) {
        Target = QStringLiteral("/dev/zero");
        if (!QFile::exists(Target))
            QSKIP("no endless device here");
    } else {
        QFile File(Target);
        QVERIFY(File.open(QIODevice::WriteOnly));
        QVERIFY(File.resize(TIniFile::MaxFileSize + 1));
    }
    const auto Refused = [&Target](const std::function<void()> &Call) {
        try {
            Call();
        } catch (const Exception &E) {
            return E.message().contains(QDir::toNativeSeparators(Target));
        }
        return false;
    };
    const TIniFile Reader(Target);
    QVERIFY(Refused([&] { Reader.ReadString("s", "k", Default); }));
    QVERIFY(Refused([&] { Reader.ReadSection("s"); }));
    if (Endless)
        return;
    TIniFile Writer(Target);
    QVERIFY(Refused([&] { Writer.WriteString("s", "k", "v"); }));
    QCOMPARE(QFileInfo(Target).size(), TIniFile::MaxFileSize + 1);
}

void Test_inifile::everyListedKeyReadsItsFirstEntry_data()
{
    QTest::addColumn<QByteArray>("File");
    QTest::addColumn<QByteArray>("Written"); // writes made first; empty for none
    QTest::addColumn<QByteArrayList>("Values"); // what each listed key of [s] reads, in order

    QTest::newRow("duplicates") << Lines("[s]|k=1|K=2|a=3|k=4") << QByteArray() << Keys("1|1|3|1");
    QTest::newRow("blank and comment lines between") << Lines("[s]|a=1||;b=2|b=3|  |c=4") << QByteArray() << Keys("1|3|4");
    QTest::newRow("section again") << Lines("[s]|a=1|b=2|[t]|x=1|[S]|a=5") << QByteArray() << Keys("1|2");
    QTest::newRow("duplicate of a later key") << Lines("[s]|a=1|b=2|a=3|b=4|c=5") << QByteArray() << Keys("1|2|1|2|5");
    QTest::newRow("after new keys") << Lines("[s]|a=1|a=2||[t]|x=1") << QByteArray("s/b=3|s/A=4|s/c=5") << Keys("4|4|3|5");
    QTest::newRow("after a new section") << Lines("[t]|x=1") << QByteArray("s/a=1|s/b=2|s/a=3") << Keys("3|2");
}

void Test_inifile::everyListedKeyReadsItsFirstEntry()
{
    QFETCH(QByteArray, File);
    QFETCH(QByteArray, Written);
    QFETCH(QByteArrayList, Values);
    StoreFile(Path, File);
    TIniFile Ini(Path);
    if (!Written.isEmpty()) {
        for (const TWrite &W : Writes(Written.constData()))
            Ini.WriteString(W.Section, W.Key, W.Value);
    }
    // In file order, as an import reads, and backwards; in the layer that wrote and in a new one.
    const TIniFile Reader(Path);
    for (const TIniFile *Layer : {static_cast<const TIniFile *>(&Ini), &Reader}) {
        const QByteArrayList Listed = Layer->ReadSection("s");
        QByteArrayList Forward, Backward;
        for (const QByteArray &Key : Listed)
            Forward << Layer->ReadString("s", Key, Default);
        for (qsizetype I = Listed.size() - 1; I >= 0; --I)
            Backward.prepend(Layer->ReadString("s", Listed.at(I), Default));
        QCOMPARE(Forward, Values);
        QCOMPARE(Backward, Values);
    }
}

void Test_inifile::deferredWrite()
{
    QFETCH(QByteArray, Start);
    QFETCH(QByteArray, Written);
    QFETCH(QByteArray, Expected);
    if (!Start.isNull())
        StoreFile(Path, Start);
    TIniFile Ini(Path, QString(), TIniFile::TWriteMode::Deferred);
    const QList<TWrite> Items = Writes(Written.constData());
    for (const TWrite &W : Items)
        Ini.WriteString(W.Section, W.Key, W.Value);
    // Nothing reaches the file; the layer holds what writing through would have written.
    QCOMPARE(QFile::exists(Path), !Start.isNull());
    QCOMPARE(FileBytes(Path), Start);
    QCOMPARE(Ini.Content(), Expected);
    const QString Other = Dir->filePath(QStringLiteral("expected.xch"));
    StoreFile(Other, Expected);
    const TIniFile Reader(Other);
    for (const TWrite &W : Items) {
        QCOMPARE(Ini.ReadString(W.Section, W.Key, Default), Reader.ReadString(W.Section, W.Key, Default));
        QCOMPARE(Ini.ReadSection(W.Section), Reader.ReadSection(W.Section));
    }
}

void Test_inifile::deferredRefusedWrite()
{
    QFETCH(QByteArray, Section);
    QFETCH(QByteArray, Key);
    QFETCH(QByteArray, Value);
    const auto Refusal = [&](TIniFile::TWriteMode Mode) {
        TIniFile Ini(Path, QString(), Mode);
        try {
            Ini.WriteString(Section, Key, Value);
        } catch (const Exception &E) {
            return E.message();
        }
        return QString();
    };
    const QString Deferred = Refusal(TIniFile::TWriteMode::Deferred);
    QVERIFY(!Deferred.isEmpty());
    QCOMPARE(Deferred, Refusal(TIniFile::TWriteMode::WriteThrough));
    QVERIFY(!QFile::exists(Path));
}

void Test_inifile::tooLargeWrite_data()
{
    QTest::addColumn<bool>("Deferred");
    QTest::addColumn<QByteArray>("Section");
    QTest::addColumn<QByteArray>("Key");
    QTest::addColumn<qint64>("Size"); // of the value

    const qint64 Alone = TIniFile::MaxFileSize;
    const qint64 WithTheFile = TIniFile::MaxFileSize - 8;
    for (const bool Deferred : {false, true}) {
        const char *Mode = Deferred ? "deferred" : "written through";
        QTest::addRow("%s, new section", Mode) << Deferred << QByteArray("t") << QByteArray("k") << Alone;
        QTest::addRow("%s, new key", Mode) << Deferred << QByteArray("s") << QByteArray("c") << Alone;
        QTest::addRow("%s, replaced key", Mode) << Deferred << QByteArray("s") << QByteArray("a") << Alone;
        QTest::addRow("%s, new key with the file", Mode) << Deferred << QByteArray("s") << QByteArray("c") << WithTheFile;
        QTest::addRow("%s, new section with the file", Mode) << Deferred << QByteArray("t") << QByteArray("k") << WithTheFile;
    }
}

void Test_inifile::tooLargeWrite()
{
    QFETCH(bool, Deferred);
    QFETCH(QByteArray, Section);
    QFETCH(QByteArray, Key);
    QFETCH(qint64, Size);
    const QByteArray Before = Lines("[s]|a=1|b=2");
    StoreFile(Path, Before);
    TIniFile Ini(Path, QString(), Deferred ? TIniFile::TWriteMode::Deferred : TIniFile::TWriteMode::WriteThrough);
    try {
        Ini.WriteString(Section, Key, QByteArray(qsizetype(Size), 'v'));
        QFAIL("the entry was written");
    } catch (const Exception &E) {
        QVERIFY2(E.message().contains(QDir::toNativeSeparators(Path)), qPrintable(E.message()));
    }
    // Nothing of the refused entry stays, and the layer goes on writing.
    QCOMPARE(FileBytes(Path), Before);
    QCOMPARE(Ini.Content(), Before);
    QCOMPARE(Ini.ReadString(Section, Key, Default), Section == "s" && Key == "a" ? QByteArray("1") : Default);
    Ini.WriteString("s", "c", "3");
    QCOMPARE(Ini.Content(), Lines("[s]|a=1|b=2|c=3"));
    QCOMPARE(FileBytes(Path), Deferred ? Before : Lines("[s]|a=1|b=2|c=3"));
}

QTEST_MAIN(Test_inifile)
#include "tst_inifile.moc"
