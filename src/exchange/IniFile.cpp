#include "exchange/IniFile.h"

#include "exchange/Cp1251.h"
#include "exchange/FileMessages.h"
#include "platform/Exception.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <array>
#include <functional>

namespace {

constexpr char Utf8Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype Utf8BomSize = sizeof Utf8Bom - 1;
constexpr char LineEnd[] = "\r\n";
constexpr qsizetype LineEndSize = sizeof LineEnd - 1;

// Lower case of every byte as a Windows-1251 character, so that Cyrillic names match without
// regard to case as well as Latin ones.
const std::array<char, 256> &FoldTable()
{
    static const std::array<char, 256> Table = [] {
        std::array<char, 256> T{};
        for (int B = 0; B < 256; ++B) {
            const char Byte = static_cast<char>(B);
            T[static_cast<std::size_t>(B)] = Byte;
            const QString Char = FromCp1251(QByteArray(1, Byte));
            const QString Lower = Char.toLower();
            if (Lower != Char) {
                const QByteArray Folded = ToCp1251(Lower);
                if (Folded.size() == 1 && Folded != "?")
                    T[static_cast<std::size_t>(B)] = Folded.at(0);
            }
        }
        return T;
    }();
    return Table;
}

QByteArray Folded(const QByteArray &Name)
{
    const auto &Table = FoldTable();
    QByteArray Result(Name.size(), Qt::Uninitialized);
    char *Out = Result.data();
    for (const char Byte : Name)
        *Out++ = Table[static_cast<unsigned char>(Byte)];
    return Result;
}

QString TooLargeReason()
{
    return QStringLiteral("файл больше %1 МБ").arg(TIniFile::MaxFileSize / (1024 * 1024));
}

QByteArray WithoutQuotes(const QByteArray &Value)
{
    if (Value.size() >= 2) {
        const char First = Value.front();
        if ((First == '"' || First == '\'') && Value.back() == First)
            return Value.mid(1, Value.size() - 2);
    }
    return Value;
}

bool HasLineBreak(const QByteArray &Text)
{
    return Text.contains('\r') || Text.contains('\n');
}

} // namespace

struct TIniFile::Private
{
    // One line of the file as it was read or written, without its line end. Lines that are not
    // entries (comments, blank lines, anything else) are kept and written back as they were.
    struct Line
    {
        QByteArray Text;
        qsizetype Equals = -1; // position of the first "=" of an entry, else -1

        bool IsEntry() const { return Equals >= 0; }
        QByteArray Key() const { return Text.left(Equals).trimmed(); }
        QByteArray Value() const { return Text.mid(Equals + 1); }
    };

    struct Section
    {
        QByteArray Header;  // the "[...]" line; empty for the lines before the first section
        QList<Line> Lines;
        QHash<QByteArray, qsizetype> FirstEntry; // folded key -> line of its first entry

        void AddLine(Line L)
        {
            if (L.IsEntry()) {
                // The first entry of a key is the one that counts; a later one is only listed.
                const QByteArray Name = Folded(L.Key());
                if (!FirstEntry.contains(Name))
                    FirstEntry.insert(Name, Lines.size());
            }
            Lines.append(std::move(L));
        }
    };

    QString FileName;
    QString ShownName; // the name messages give
    bool Loaded = false;
    bool Utf8 = false;
    // The file's size while it holds exactly Serialized(), so that an entry that only adds to
    // the end can be appended; -1 when the file may say something else.
    qint64 SavedSize = -1;
    QList<Section> Sections;                   // Sections[0]: the lines before any section
    QHash<QByteArray, qsizetype> FirstSection; // folded name -> first section of that name

    void Load();
    void Parse(const QByteArray &Content);
    QByteArray Serialized() const;
    void Save(const QByteArray &Content);
    bool CanAppend() const;
    void Append(const QByteArray &Tail);
    const Section *Find(const QByteArray &Name) const;
};

void TIniFile::Private::Load()
{
    if (Loaded)
        return;
    const QFileInfo Info(FileName);
    if (!Info.exists()) {
        Parse(QByteArray());
        SavedSize = 0;
        Loaded = true;
        return;
    }
    // A pipe or a device would block the reading or never end.
    if (Info.isDir())
        throw FileReadError(ShownName, QStringLiteral("это папка"));
    if (!Info.isFile())
        throw FileReadError(ShownName, QStringLiteral("это не обычный файл"));
    if (Info.size() > MaxFileSize)
        throw FileReadError(ShownName, TooLargeReason());
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw FileReadError(ShownName, File.errorString());
    // Read in chunks rather than trusting the reported size: special files report none.
    QByteArray Content;
    constexpr qint64 Chunk = 1024 * 1024;
    for (;;) {
        const QByteArray Part = File.read(Chunk);
        if (Part.isEmpty()) {
            if (File.error() != QFileDevice::NoError)
                throw FileReadError(ShownName, File.errorString());
            break;
        }
        if (Content.size() + Part.size() > MaxFileSize)
            throw FileReadError(ShownName, TooLargeReason());
        Content.append(Part);
    }
    Utf8 = Content.startsWith(Utf8Bom) || IsUtf8Text(Content);
    Parse(Content);
    SavedSize = Serialized() == Content ? Content.size() : -1;
    Loaded = true;
}

void TIniFile::Private::Parse(const QByteArray &Content)
{
    Sections.clear();
    FirstSection.clear();
    Sections.append(Section());

    // Every mark at the start goes (an editor may add one to a file that has one), so that a
    // rewrite, which writes none, leaves the first line as it read.
    qsizetype Start = 0;
    while (Content.mid(Start, Utf8BomSize) == QByteArrayView(Utf8Bom, Utf8BomSize))
        Start += Utf8BomSize;
    const qsizetype Size = Content.size();
    qsizetype Pos = Start;
    while (Pos < Size) {
        qsizetype End = Pos;
        while (End < Size && Content.at(End) != '\r' && Content.at(End) != '\n')
            ++End;
        Line L{Content.mid(Pos, End - Pos), -1};
        // CR, LF and CR LF each end a line.
        Pos = End;
        if (Pos < Size && Content.at(Pos++) == '\r' && Pos < Size && Content.at(Pos) == '\n')
            ++Pos;

        const QByteArray Trimmed = L.Text.trimmed();
        const qsizetype Close = Trimmed.lastIndexOf(']');
        if (Trimmed.startsWith('[') && Close > 0) {
            // The name runs to the last "]"; whatever follows it is ignored.
            const QByteArray Name = Folded(Trimmed.mid(1, Close - 1).trimmed());
            Section S;
            S.Header = L.Text;
            Sections.append(std::move(S));
            if (!FirstSection.contains(Name))
                FirstSection.insert(Name, Sections.size() - 1);
            continue;
        }
        if (!Trimmed.startsWith(';'))
            L.Equals = L.Text.indexOf('=');
        Sections.last().AddLine(std::move(L));
    }
}

QByteArray TIniFile::Private::Serialized() const
{
    qsizetype Size = 0;
    for (const Section &S : Sections) {
        if (!S.Header.isNull())
            Size += S.Header.size() + LineEndSize;
        for (const Line &L : S.Lines)
            Size += L.Text.size() + LineEndSize;
    }
    QByteArray Result;
    Result.reserve(Size);
    for (const Section &S : Sections) {
        if (!S.Header.isNull())
            Result.append(S.Header).append(LineEnd);
        for (const Line &L : S.Lines)
            Result.append(L.Text).append(LineEnd);
    }
    return Result;
}

void TIniFile::Private::Save(const QByteArray &Content)
{
    SavedSize = -1;
    if (Content.size() > MaxFileSize)
        throw FileWriteError(ShownName, TooLargeReason());
    // The new content replaces the old file only when it is all on the disk.
    QString Reason;
    if (!WriteFileSafely(FileName, Content, &Reason))
        throw FileWriteError(ShownName, Reason);
    SavedSize = Content.size();
}

bool TIniFile::Private::CanAppend() const
{
    // The size also tells when another program has changed the file since.
    return SavedSize >= 0 && QFileInfo(FileName).size() == SavedSize;
}

void TIniFile::Private::Append(const QByteArray &Tail)
{
    if (SavedSize + Tail.size() > MaxFileSize)
        throw FileWriteError(ShownName, TooLargeReason());
    QFile File(FileName);
    // Unbuffered: a failed write must leave nothing behind that a later flush could still add.
    if (!File.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw FileWriteError(ShownName, File.errorString());
    QString Reason;
    if (!WriteAll(File, Tail, &Reason)) {
        // Take back a partly written tail; when even that fails, the next write rewrites all.
        if (!File.resize(SavedSize))
            SavedSize = -1;
        throw FileWriteError(ShownName, Reason);
    }
    SavedSize += Tail.size();
}

const TIniFile::Private::Section *TIniFile::Private::Find(const QByteArray &Name) const
{
    const auto It = FirstSection.constFind(Folded(Name.trimmed()));
    return It == FirstSection.cend() ? nullptr : &Sections.at(It.value());
}

TIniFile::TIniFile(const QString &FileName, const QString &ShownName)
    : d(std::make_unique<Private>())
{
    d->FileName = FileName;
    d->ShownName = ShownName.isEmpty() ? FileName : ShownName;
}

TIniFile::~TIniFile() = default;

QString TIniFile::FileName() const
{
    return d->FileName;
}

void TIniFile::WriteString(const QByteArray &Section, const QByteArray &Key, const QByteArray &Value)
{
    const QByteArray Name = Section.trimmed();
    const QByteArray KeyName = Key.trimmed();
    // Anything that would read back as another line, a comment or a section is refused rather
    // than written into a file that no longer says what was written.
    if (HasLineBreak(Name))
        throw FileWriteError(d->ShownName, QStringLiteral("в имени раздела перевод строки"));
    if (HasLineBreak(KeyName) || KeyName.contains('=') || KeyName.startsWith(';') || KeyName.startsWith('['))
        throw FileWriteError(d->ShownName, QStringLiteral("недопустимое имя ключа «%1»").arg(FromCp1251(KeyName)));
    if (HasLineBreak(Value))
        throw FileWriteError(d->ShownName, QStringLiteral("в значении ключа «%1» перевод строки").arg(FromCp1251(KeyName)));

    if (QFileInfo(d->FileName).isDir())
        throw FileWriteError(d->ShownName, QStringLiteral("это папка"));
    d->Load();

    // The change is made in memory first and taken back when the file cannot be written, so
    // that memory and file keep saying the same.
    std::function<void()> Undo;
    QByteArray Tail; // the bytes to append when the change only adds to the end of the file
    const QByteArray FoldedName = Folded(Name);
    auto SectionIt = d->FirstSection.constFind(FoldedName);
    if (SectionIt == d->FirstSection.cend()) {
        Private::Section S;
        S.Header = '[' + Name + ']';
        S.AddLine(Private::Line{KeyName + '=' + Value, KeyName.size()});
        Tail = S.Header + LineEnd + S.Lines.last().Text + LineEnd;
        d->Sections.append(std::move(S));
        d->FirstSection.insert(FoldedName, d->Sections.size() - 1);
        Undo = [this, FoldedName] {
            d->FirstSection.remove(FoldedName);
            d->Sections.removeLast();
        };
    } else {
        Private::Section &S = d->Sections[SectionIt.value()];
        const QByteArray FoldedKey = Folded(KeyName);
        const auto KeyIt = S.FirstEntry.constFind(FoldedKey);
        if (KeyIt != S.FirstEntry.cend()) {
            // Replaced in place; the key keeps the spelling it had.
            Private::Line &L = S.Lines[KeyIt.value()];
            const Private::Line Old = L;
            const QByteArray Spelling = L.Key();
            L = Private::Line{Spelling + '=' + Value, Spelling.size()};
            Undo = [&L, Old] { L = Old; };
        } else {
            // After the last line of the section that is not blank, so that blank lines keep
            // separating it from the next one. Only blank lines follow, so no entry moves.
            qsizetype At = S.Lines.size();
            while (At > 0 && S.Lines.at(At - 1).Text.trimmed().isEmpty())
                --At;
            if (SectionIt.value() == d->Sections.size() - 1 && At == S.Lines.size())
                Tail = KeyName + '=' + Value + LineEnd;
            S.Lines.insert(At, Private::Line{KeyName + '=' + Value, KeyName.size()});
            S.FirstEntry.insert(FoldedKey, At);
            Undo = [&S, At, FoldedKey] {
                S.Lines.removeAt(At);
                S.FirstEntry.remove(FoldedKey);
            };
        }
    }

    try {
        if (!Tail.isEmpty() && d->CanAppend())
            d->Append(Tail);
        else
            d->Save(d->Serialized());
    } catch (...) {
        Undo();
        throw;
    }
}

bool TIniFile::HasSection(const QByteArray &Section) const
{
    d->Load();
    return d->Find(Section) != nullptr;
}

bool TIniFile::IsUtf8() const
{
    d->Load();
    return d->Utf8;
}

QByteArray TIniFile::ReadString(const QByteArray &Section, const QByteArray &Key, const QByteArray &Default) const
{
    d->Load();
    const Private::Section *S = d->Find(Section);
    if (!S)
        return Default;
    const auto It = S->FirstEntry.constFind(Folded(Key.trimmed()));
    if (It == S->FirstEntry.cend())
        return Default;
    return WithoutQuotes(S->Lines.at(It.value()).Value().trimmed());
}

QList<QByteArray> TIniFile::ReadSection(const QByteArray &Section) const
{
    d->Load();
    QList<QByteArray> Keys;
    if (const Private::Section *S = d->Find(Section)) {
        for (const Private::Line &L : S->Lines) {
            if (L.IsEntry())
                Keys.append(L.Key());
        }
    }
    return Keys;
}
