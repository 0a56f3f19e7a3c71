#include "FuzzHarness.h"

#include "exchange/Cp1251.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/IniFile.h"
#include "platform/Exception.h"

#include <QHash>

namespace FuzzHarness {

namespace {

// Enough sections to cover any exchange file, few enough that a file of brackets stays fast.
constexpr int MaxSections = 64;

const QByteArray NewKey = QByteArrayLiteral("FuzzKey");
const QByteArray NewValue = QByteArrayLiteral("fuzz value");
const QByteArray ReplacedValue = QByteArrayLiteral("replaced");
const QByteArray NewSection = QByteArrayLiteral("FuzzSection");

// Names match without regard to case, Cyrillic included, after the blanks around them go.
bool SameName(const QByteArray &A, const QByteArray &B)
{
    return FromCp1251(A.trimmed()).toLower() == FromCp1251(B.trimmed()).toLower();
}

QByteArray FlippedAsciiCase(const QByteArray &Text)
{
    QByteArray Result = Text;
    for (char &C : Result) {
        if (C >= 'a' && C <= 'z')
            C = char(C - 'a' + 'A');
        else if (C >= 'A' && C <= 'Z')
            C = char(C - 'A' + 'a');
    }
    return Result;
}

bool HasLineBreak(const QByteArray &Text)
{
    return Text.contains('\r') || Text.contains('\n');
}

// The section names the file's header lines carry: the text between "[" and the last "]".
QList<QByteArray> HeaderNames(QByteArrayView Input)
{
    QList<QByteArray> Names = {ExchangeFormat::HeaderSection(), ExchangeFormat::ValuesSection(),
                               ExchangeFormat::CaptionsSection(), ExchangeFormat::PicturesSection()};
    const QByteArray Content = Input.toByteArray();
    qsizetype Pos = Content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (Pos <= Content.size() && Names.size() < MaxSections) {
        qsizetype End = Pos;
        while (End < Content.size() && Content.at(End) != '\r' && Content.at(End) != '\n')
            ++End;
        const QByteArray Line = Content.mid(Pos, End - Pos).trimmed();
        Pos = End + 1;
        const qsizetype Close = Line.lastIndexOf(']');
        if (!Line.startsWith('[') || Close <= 0)
            continue;
        const QByteArray Name = Line.mid(1, Close - 1).trimmed();
        bool Known = false;
        for (const QByteArray &N : std::as_const(Names))
            Known = Known || SameName(N, Name);
        if (!Known)
            Names.append(Name);
    }
    return Names;
}

struct TSectionRead
{
    QByteArray Name;
    QList<QByteArray> Keys;
    QList<QByteArray> Values; // what reading each listed key gives
};
using TSnapshot = QList<TSectionRead>;

QString Where(const QByteArray &Section, const QByteArray &Key)
{
    return QStringLiteral("[%1] \"%2\"").arg(Shown(Section), Shown(Key));
}

// Reads every listed key of every named section. Thorough also checks the reading rules that
// hold for any file.
TSnapshot Read(const TIniFile &File, const QList<QByteArray> &Names, bool Thorough)
{
    TSnapshot Snapshot;
    for (const QByteArray &Name : Names) {
        TSectionRead S{Name, File.ReadSection(Name), {}};
        if (!Thorough) {
            for (const QByteArray &Key : std::as_const(S.Keys))
                S.Values.append(File.ReadString(Name, Key, QByteArray()));
            Snapshot.append(std::move(S));
            continue;
        }
        if (File.ReadSection(FlippedAsciiCase(Name)) != S.Keys)
            Fail(QStringLiteral("the keys of [%1] depend on letter case").arg(Shown(Name)));
        for (const QByteArray &Key : std::as_const(S.Keys)) {
            if (HasLineBreak(Key) || Key.contains('=') || Key != Key.trimmed() || Key.startsWith(';'))
                Fail(QStringLiteral("listed key %1 is not a key").arg(Where(Name, Key)));
            const QByteArray Value = File.ReadString(Name, Key, QByteArrayLiteral("\x01"));
            if (Value != File.ReadString(Name, Key, QByteArrayLiteral("\x02")))
                Fail(QStringLiteral("listed key %1 is not found").arg(Where(Name, Key)));
            if (HasLineBreak(Value))
                Fail(QStringLiteral("the value of %1 holds a line break").arg(Where(Name, Key)));
            if (File.ReadString(FlippedAsciiCase(Name), FlippedAsciiCase(Key), QByteArray()) != Value)
                Fail(QStringLiteral("the value of %1 depends on letter case").arg(Where(Name, Key)));
            S.Values.append(Value);
        }
        Snapshot.append(std::move(S));
    }
    return Snapshot;
}

// What the file must read as after Section/Key=Value was written.
void Expect(TSnapshot &Snapshot, const QByteArray &Section, const QByteArray &Key, const QByteArray &Value)
{
    bool SectionSeen = false;
    for (TSectionRead &S : Snapshot) {
        if (!SameName(S.Name, Section))
            continue;
        SectionSeen = true;
        bool KeySeen = false;
        for (qsizetype I = 0; I < S.Keys.size(); ++I) {
            if (SameName(S.Keys.at(I), Key)) {
                // Every listed duplicate reads the first entry, which is the one replaced.
                S.Values[I] = Value;
                KeySeen = true;
            }
        }
        if (!KeySeen) {
            S.Keys.append(Key);
            S.Values.append(Value);
        }
    }
    if (!SectionSeen)
        Snapshot.append(TSectionRead{Section, {Key}, {Value}});
}

QList<QByteArray> NamesOf(const TSnapshot &Snapshot)
{
    QList<QByteArray> Names;
    for (const TSectionRead &S : Snapshot)
        Names.append(S.Name);
    return Names;
}

// Compares what File reads now with what it should read; After names the writes made.
void Compare(const TIniFile &File, const TSnapshot &Expected, const QString &After)
{
    const TSnapshot Now = Read(File, NamesOf(Expected), false);
    for (qsizetype I = 0; I < Expected.size(); ++I) {
        const TSectionRead &E = Expected.at(I);
        const TSectionRead &N = Now.at(I);
        if (N.Keys == E.Keys && N.Values == E.Values)
            continue;
        qsizetype At = 0;
        while (At < N.Keys.size() && At < E.Keys.size() && N.Keys.at(At) == E.Keys.at(At)
               && N.Values.at(At) == E.Values.at(At))
            ++At;
        const auto Entry = [](const TSectionRead &R, qsizetype Index) {
            return Index < R.Keys.size() ? Shown(R.Keys.at(Index)) + QLatin1Char('=') + Shown(R.Values.at(Index))
                                         : QStringLiteral("(none)");
        };
        Fail(QStringLiteral("%1 [%2] reads differently: entry %3 is %4, expected %5 (%6 keys, expected %7)")
                 .arg(After, Shown(E.Name))
                 .arg(At)
                 .arg(Entry(N, At), Entry(E, At))
                 .arg(N.Keys.size())
                 .arg(E.Keys.size()));
    }
}

} // namespace

void IniFile(QByteArrayView Input)
{
    if (Input.size() > TIniFile::MaxFileSize)
        return;
    const QString Path = InputFile(Input);
    try {
        const QList<QByteArray> Names = HeaderNames(Input);
        TIniFile File(Path);
        TSnapshot Expected = Read(File, Names, true);

        // A new key at the end of the file's first section, an existing key replaced in place,
        // a new section: each reads back at once, and every other entry reads as before, in
        // memory and from the file read again.
        const TSectionRead First = Names.size() > 4 ? Expected.at(4) : Expected.at(0);
        QList<std::pair<QByteArray, QByteArray>> Writes = {{First.Name, NewKey}};
        for (const QByteArray &Key : First.Keys) {
            // Keys the writer refuses by design ("[" would start a section) are left alone.
            if (!Key.startsWith('[')) {
                Writes.append({First.Name, Key});
                break;
            }
        }
        Writes.append({NewSection, NewKey});

        QString Done = QStringLiteral("after writing");
        for (const auto &[Section, Key] : std::as_const(Writes)) {
            const QByteArray &Value = Key == NewKey ? NewValue : ReplacedValue;
            File.WriteString(Section, Key, Value);
            if (File.ReadString(Section, Key, QByteArrayLiteral("\x01")) != Value)
                Fail(QStringLiteral("%1 does not read back as written").arg(Where(Section, Key)));
            Expect(Expected, Section, Key, Value);
            Done += QLatin1Char(' ') + Where(Section, Key);
        }
        Compare(File, Expected, Done);
        const TIniFile Again(Path);
        Compare(Again, Expected, Done + QStringLiteral(" and reading the file again,"));
    } catch (const Exception &E) {
        Fail(QStringLiteral("the INI layer raised on a file it can read: %1").arg(E.message()));
    }
}

} // namespace FuzzHarness
