#include "exchange/IniFile.h"

#include "exchange/Cp1251.h"
#include "exchange/FileMessages.h"
#include "platform/CoreText.h"
#include "platform/Exception.h"
#include "platform/FileRead.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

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

char Fold(const std::array<char, 256> &Table, char Byte)
{
    return Table[static_cast<unsigned char>(Byte)];
}

quint32 FoldedHash(QByteArrayView Name)
{
    // FNV-1a over the folded bytes.
    const auto &Table = FoldTable();
    quint32 Hash = 2166136261u;
    for (const char Byte : Name) {
        Hash ^= static_cast<unsigned char>(Fold(Table, Byte));
        Hash *= 16777619u;
    }
    return Hash;
}

bool SameFolded(QByteArrayView A, QByteArrayView B)
{
    if (A.size() != B.size())
        return false;
    const auto &Table = FoldTable();
    for (qsizetype I = 0; I < A.size(); ++I) {
        if (Fold(Table, A[I]) != Fold(Table, B[I]))
            return false;
    }
    return true;
}

// The blanks QByteArray::trimmed() removes.
bool IsBlank(char Byte)
{
    return Byte == ' ' || (Byte >= '\t' && Byte <= '\r');
}

QByteArrayView Trimmed(QByteArrayView Text)
{
    qsizetype Start = 0;
    qsizetype End = Text.size();
    while (Start < End && IsBlank(Text[Start]))
        ++Start;
    while (End > Start && IsBlank(Text[End - 1]))
        --End;
    return Text.sliced(Start, End - Start);
}

// A value found in the file: never a null array, so that it tells itself from a missing one.
QByteArray Found(QByteArrayView Text)
{
    return Text.isEmpty() ? QByteArray("", 0) : Text.toByteArray();
}

QByteArrayView WithoutQuotes(QByteArrayView Value)
{
    if (Value.size() >= 2) {
        const char First = Value.front();
        if ((First == '"' || First == '\'') && Value.back() == First)
            return Value.sliced(1, Value.size() - 2);
    }
    return Value;
}

// The name a header line gives its section, when the line is one: from after the "[" to the
// last "]", without the blanks around it; whatever follows the "]" is ignored.
std::optional<QByteArrayView> SectionName(QByteArrayView Line)
{
    const QByteArrayView Text = Trimmed(Line);
    if (!Text.startsWith('['))
        return std::nullopt;
    const qsizetype Close = Text.lastIndexOf(']');
    if (Close <= 0)
        return std::nullopt;
    return Trimmed(Text.sliced(1, Close - 1));
}

QString TooLargeReason()
{
    return CoreText::tr("файл больше %1 МБ").arg(TIniFile::MaxFileSize / (1024 * 1024));
}

bool HasLineBreak(QByteArrayView Text)
{
    return std::any_of(Text.begin(), Text.end(), [](char Byte) { return Byte == '\r' || Byte == '\n'; });
}

// Names to the first of their items, matched without regard to case: an open-addressed table
// of item numbers, each with its name's hash, so that no name is copied to find it. The names
// stay where the items keep them; NameOf reads the name of an item.
class TNameIndex
{
public:
    bool IsBuilt() const { return FBuilt; }
    void SetBuilt() { FBuilt = true; }
    // Room for Count names without growing.
    void Reserve(std::size_t Count)
    {
        std::size_t Size = 16;
        while (!Roomy(Count, Size))
            Size *= 2;
        if (Size > FSlots.size())
            Rehash(Size);
    }
    // Forgets every name; the index is to be built again.
    void Clear()
    {
        FSlots.clear();
        FCount = 0;
        FBuilt = false;
    }

    // The first item of that name, or -1.
    template <typename TNameOf>
    qint32 Find(QByteArrayView Name, const TNameOf &NameOf) const
    {
        if (FSlots.empty())
            return -1;
        const quint32 Hash = FoldedHash(Name);
        const std::size_t Mask = FSlots.size() - 1;
        for (std::size_t At = Hash & Mask;; At = (At + 1) & Mask) {
            const TSlot &Slot = FSlots[At];
            if (Slot.Item < 0)
                return -1;
            if (Slot.Hash == Hash && SameFolded(NameOf(Slot.Item), Name))
                return Slot.Item;
        }
    }

    // Adds Item under Name unless an earlier item has that name already; true when added.
    template <typename TNameOf>
    bool Add(qint32 Item, QByteArrayView Name, const TNameOf &NameOf)
    {
        if (!Roomy(FCount + 1, FSlots.size()))
            Grow();
        const quint32 Hash = FoldedHash(Name);
        const std::size_t Mask = FSlots.size() - 1;
        for (std::size_t At = Hash & Mask;; At = (At + 1) & Mask) {
            TSlot &Slot = FSlots[At];
            if (Slot.Item < 0) {
                Slot = TSlot{Hash, Item};
                ++FCount;
                return true;
            }
            if (Slot.Hash == Hash && SameFolded(NameOf(Slot.Item), Name))
                return false;
        }
    }

private:
    struct TSlot
    {
        quint32 Hash = 0;
        qint32 Item = -1;
    };

    // At most half full, so that a search soon meets an empty slot.
    static bool Roomy(std::size_t Count, std::size_t Size) { return 2 * Count <= Size; }
    void Grow() { Rehash(FSlots.empty() ? 16 : FSlots.size() * 2); }

    void Rehash(std::size_t Size)
    {
        std::vector<TSlot> Old;
        Old.swap(FSlots);
        FSlots.resize(Size);
        const std::size_t Mask = FSlots.size() - 1;
        for (const TSlot &Slot : Old) {
            if (Slot.Item < 0)
                continue;
            std::size_t At = Slot.Hash & Mask;
            while (FSlots[At].Item >= 0)
                At = (At + 1) & Mask;
            FSlots[At] = Slot;
        }
    }

    std::vector<TSlot> FSlots; // a power of two in size
    std::size_t FCount = 0;
    bool FBuilt = false;
};

} // namespace

struct TIniFile::Private
{
    // One line of the file, without its line end, as a place in Text(): lines that were read
    // lie in the file's bytes as read, lines written since in the bytes added after them.
    // Lines that are not entries (comments, blank lines, anything else) are kept and written
    // back as they were. What is read and written stays within a few times MaxFileSize (written
    // texts are compacted), so places and lengths fit in 32 bits. A line takes 8 bytes, so that
    // the table of a file's lines stays well below the file itself: an entry's "=" is found
    // again when its key or value is asked for (keys are short).
    struct Line
    {
        qint32 Offset = 0;
        quint32 Length : 30 = 0;
        quint32 Entry : 1 = 0;      // a line with a "=" that is no comment
        quint32 FirstOfKey : 1 = 0; // no entry before it has its key; known while Entries is built

        bool IsEntry() const { return Entry; }
    };
    static_assert(sizeof(Line) <= 8, "a line of a large file takes little memory");
    static_assert(4 * MaxFileSize < INT32_MAX, "places in the text fit in 32 bits");
    static_assert(MaxFileSize < (qint64(1) << 30), "a line's length fits in its field");

    struct Section
    {
        std::optional<Line> Header; // the "[...]" line; none for the lines before the first section
        // Where the header's line holds the section's name, found once.
        qint32 NameAt = 0;
        qint32 NameSize = 0;
        std::vector<Line> Lines;
        TNameIndex Entries; // key -> line of its first entry, made when first asked
        // The line after the last one found: entries read in file order are found there.
        std::size_t Next = 0;
    };

    QString FileName;
    QString ShownName; // the name messages give
    TWriteMode Mode = TWriteMode::WriteThrough;
    bool Loaded = false;
    QByteArray Read;    // the file's bytes as read
    QByteArray Written; // the lines written since, one after the other
    std::optional<bool> Utf8;
    // The size of Serialized(), kept up to date by every change.
    qint64 ContentSize = 0;
    // The file's size while it holds exactly Serialized(), so that an entry that only adds to
    // the end can be appended; -1 when the file may say something else.
    qint64 SavedSize = -1;
    std::vector<Section> Sections; // Sections[0]: the lines before any section
    TNameIndex SectionIndex;       // name -> first section of that name, made when first asked

    void Load();
    void Parse();
    QByteArray Serialized() const;
    void Save(const QByteArray &Content);
    bool CanAppend() const;
    void Append(const QByteArray &Tail);

    QByteArrayView Text(const Line &L) const
    {
        const qsizetype ReadSize = Read.size();
        return L.Offset < ReadSize ? QByteArrayView(Read.constData() + L.Offset, L.Length)
                                   : QByteArrayView(Written.constData() + (L.Offset - ReadSize), L.Length);
    }
    // The place of an entry's first "=", which it has.
    static qsizetype EqualsOf(QByteArrayView Entry)
    {
        qsizetype At = 0;
        while (At < Entry.size() && Entry[At] != '=')
            ++At;
        return At;
    }
    QByteArrayView Key(const Line &L) const
    {
        const QByteArrayView T = Text(L);
        return Trimmed(T.first(EqualsOf(T)));
    }
    QByteArrayView Value(const Line &L) const
    {
        const QByteArrayView T = Text(L);
        return T.sliced(EqualsOf(T) + 1);
    }
    // An entry's key and its value as ReadString gives it.
    TEntry EntryOf(const Line &L) const
    {
        const QByteArrayView T = Text(L);
        const qsizetype Equals = EqualsOf(T);
        return {Trimmed(T.first(Equals)), WithoutQuotes(Trimmed(T.sliced(Equals + 1)))};
    }
    QByteArrayView Name(const Section &S) const { return Text(*S.Header).sliced(S.NameAt, S.NameSize); }
    // A section of the header line L, whose name it finds once.
    Section SectionOf(const Line &L) const
    {
        const QByteArrayView Header = Text(L);
        const QByteArrayView Found = *SectionName(Header);
        Section S;
        S.Header = L;
        S.NameAt = qint32(Found.data() - Header.data());
        S.NameSize = qint32(Found.size());
        return S;
    }
    // A new line made of the parts, placed after the lines written so far.
    Line AddLine(std::initializer_list<QByteArrayView> Parts, bool Entry);
    // Drops the texts of written lines that were replaced since.
    void CompactWritten();
    void BuildEntries(Section &S) const;

    qint32 FindSection(QByteArrayView Name);
    // The line of the key's first entry in the section, or -1.
    qint32 FindEntry(Section &S, QByteArrayView Key) const;
};

void TIniFile::Private::Load()
{
    if (Loaded)
        return;
    RFileRead File = ReadWholeFile(FileName, MaxFileSize);
    switch (File.Outcome) {
    case RFileRead::Read:
        break;
    case RFileRead::Missing:
        Read.clear();
        Parse();
        SavedSize = 0;
        Loaded = true;
        return;
    case RFileRead::Folder:
        throw FileReadError(ShownName, CoreText::tr("это папка"));
    // A pipe or a device would block the reading or never end.
    case RFileRead::NotRegular:
        throw FileReadError(ShownName, CoreText::tr("это не обычный файл"));
    case RFileRead::TooLarge:
        throw FileReadError(ShownName, TooLargeReason());
    case RFileRead::Failed:
        throw FileReadError(ShownName, File.Error);
    }
    Read = std::move(File.Bytes);
    Parse();
    Loaded = true;
}

void TIniFile::Private::Parse()
{
    Written.clear();
    Sections.clear();
    SectionIndex.Clear();
    Sections.emplace_back();
    ContentSize = 0;

    // Every mark at the start goes (an editor may add one to a file that has one), so that a
    // rewrite, which writes none, leaves the first line as it read.
    const QByteArrayView Content(Read);
    qsizetype Start = 0;
    while (Content.sliced(Start).startsWith(QByteArrayView(Utf8Bom, Utf8BomSize)))
        Start += Utf8BomSize;
    // Whether the file holds exactly what a rewrite would write: no mark, every line ended by
    // CR LF.
    bool AsWritten = Start == 0;
    const qsizetype Size = Content.size();
    const char *Data = Content.data();
    // The place of the next Byte from From on, or Size.
    const auto Next = [Data, Size](char Byte, qsizetype From) {
        const void *Found = std::memchr(Data + From, Byte, std::size_t(Size - From));
        return Found ? qsizetype(static_cast<const char *>(Found) - Data) : Size;
    };
    // The next CR and the next LF, each searched for once and kept until passed: a file of one
    // kind of line end is searched for the other only once.
    qsizetype NextCr = -1;
    qsizetype NextLf = -1;
    qsizetype Pos = Start;
    while (Pos < Size) {
        if (NextCr < Pos)
            NextCr = Next('\r', Pos);
        if (NextLf < Pos)
            NextLf = Next('\n', Pos);
        const qsizetype End = std::min(NextCr, NextLf);
        const bool Equals = std::memchr(Data + Pos, '=', std::size_t(End - Pos)) != nullptr;
        Line L{qint32(Pos), quint32(End - Pos), Equals};
        qsizetype First = Pos;
        while (First < End && IsBlank(Data[First]))
            ++First;
        // CR, LF and CR LF each end a line.
        Pos = End;
        if (Pos < Size && Data[Pos++] == '\r' && Pos < Size && Data[Pos] == '\n')
            ++Pos;
        else
            AsWritten = false;
        ContentSize += L.Length + LineEndSize;

        if (First < End && Data[First] == '[' && SectionName(Content.sliced(L.Offset, L.Length))) {
            Sections.push_back(SectionOf(L));
            continue;
        }
        if (First < End && Data[First] == ';')
            L.Entry = false;
        Sections.back().Lines.push_back(L);
    }
    SavedSize = AsWritten ? Size : -1;
}

QByteArray TIniFile::Private::Serialized() const
{
    qsizetype Size = 0;
    for (const Section &S : Sections) {
        if (S.Header)
            Size += S.Header->Length + LineEndSize;
        for (const Line &L : S.Lines)
            Size += L.Length + LineEndSize;
    }
    QByteArray Result(Size, Qt::Uninitialized);
    char *To = Result.data();
    const auto Put = [&To, this](const Line &L) {
        const QByteArrayView T = Text(L);
        if (!T.isEmpty())
            std::memcpy(To, T.data(), std::size_t(T.size()));
        To += T.size();
        std::memcpy(To, LineEnd, LineEndSize);
        To += LineEndSize;
    };
    for (const Section &S : Sections) {
        if (S.Header)
            Put(*S.Header);
        for (const Line &L : S.Lines)
            Put(L);
    }
    return Result;
}

void TIniFile::Private::Save(const QByteArray &Content)
{
    SavedSize = -1;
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

TIniFile::Private::Line TIniFile::Private::AddLine(std::initializer_list<QByteArrayView> Parts, bool Entry)
{
    qsizetype Length = 0;
    for (const QByteArrayView Part : Parts)
        Length += Part.size();
    const qsizetype At = Written.size();
    Written.resize(At + Length);
    char *To = Written.data() + At;
    for (const QByteArrayView Part : Parts) {
        if (!Part.isEmpty())
            std::memcpy(To, Part.data(), std::size_t(Part.size()));
        To += Part.size();
    }
    return Line{qint32(Read.size() + At), quint32(Length), Entry};
}

void TIniFile::Private::CompactWritten()
{
    const qsizetype ReadSize = Read.size();
    QByteArray Kept;
    const auto Keep = [&](Line &L) {
        if (L.Offset < ReadSize)
            return;
        const QByteArrayView Old = Text(L);
        L.Offset = qint32(ReadSize + Kept.size());
        Kept.append(Old);
    };
    for (Section &S : Sections) {
        if (S.Header)
            Keep(*S.Header);
        for (Line &L : S.Lines)
            Keep(L);
    }
    Written = std::move(Kept);
}

qint32 TIniFile::Private::FindSection(QByteArrayView SectionName)
{
    const auto NameOf = [this](qint32 Item) { return Name(Sections[std::size_t(Item)]); };
    if (!SectionIndex.IsBuilt()) {
        for (std::size_t I = 1; I < Sections.size(); ++I)
            SectionIndex.Add(qint32(I), NameOf(qint32(I)), NameOf);
        SectionIndex.SetBuilt();
    }
    return SectionIndex.Find(Trimmed(SectionName), NameOf);
}

void TIniFile::Private::BuildEntries(Section &S) const
{
    const auto NameOf = [this, &S](qint32 Item) { return Key(S.Lines[std::size_t(Item)]); };
    S.Entries.Reserve(std::size_t(std::count_if(S.Lines.cbegin(), S.Lines.cend(),
                                                [](const Line &L) { return L.IsEntry(); })));
    // The first entry of a key is the one that counts; a later one is only listed.
    for (std::size_t I = 0; I < S.Lines.size(); ++I) {
        Line &L = S.Lines[I];
        L.FirstOfKey = L.IsEntry() && S.Entries.Add(qint32(I), NameOf(qint32(I)), NameOf);
    }
    S.Entries.SetBuilt();
}

qint32 TIniFile::Private::FindEntry(Section &S, QByteArrayView KeyName) const
{
    if (!S.Entries.IsBuilt())
        BuildEntries(S);
    const QByteArrayView Wanted = Trimmed(KeyName);
    // An import reads the entries in file order: the next entry is most often the one.
    std::size_t At = S.Next;
    while (At < S.Lines.size() && !S.Lines[At].IsEntry())
        ++At;
    if (At < S.Lines.size() && S.Lines[At].FirstOfKey && SameFolded(Key(S.Lines[At]), Wanted)) {
        S.Next = At + 1;
        return qint32(At);
    }
    const auto NameOf = [this, &S](qint32 Item) { return Key(S.Lines[std::size_t(Item)]); };
    const qint32 Found = S.Entries.Find(Wanted, NameOf);
    if (Found >= 0)
        S.Next = std::size_t(Found) + 1;
    return Found;
}

TIniFile::TIniFile(const QString &FileName, const QString &ShownName, TWriteMode Mode)
    : d(std::make_unique<Private>())
{
    d->FileName = FileName;
    d->ShownName = ShownName.isEmpty() ? FileName : ShownName;
    d->Mode = Mode;
}

TIniFile::~TIniFile() = default;

std::unique_ptr<TIniFile> TIniFile::FromBytes(const QByteArray &Bytes, const QString &Name)
{
    auto File = std::make_unique<TIniFile>(Name, Name, TWriteMode::Deferred);
    if (Bytes.size() > MaxFileSize)
        throw FileReadError(Name, TooLargeReason());
    File->d->Read = Bytes;
    File->d->Parse();
    File->d->Loaded = true;
    return File;
}

QString TIniFile::FileName() const
{
    return d->FileName;
}

void TIniFile::WriteString(const QByteArray &Section, const QByteArray &Key, const QByteArray &Value)
{
    const QByteArrayView Name = Trimmed(Section);
    const QByteArrayView KeyName = Trimmed(Key);
    // Anything that would read back as another line, a comment or a section is refused rather
    // than written into a file that no longer says what was written.
    if (HasLineBreak(Name))
        throw FileWriteError(d->ShownName, CoreText::tr("в имени раздела перевод строки"));
    if (HasLineBreak(KeyName) || KeyName.contains('=') || KeyName.startsWith(';') || KeyName.startsWith('['))
        throw FileWriteError(d->ShownName, CoreText::tr("недопустимое имя ключа «%1»").arg(FromCp1251(KeyName.toByteArray())));
    if (HasLineBreak(Value))
        throw FileWriteError(d->ShownName, CoreText::tr("в значении ключа «%1» перевод строки").arg(FromCp1251(KeyName.toByteArray())));

    const bool Deferred = d->Mode == TWriteMode::Deferred;
    // A deferred layer does not touch the file again once it has read it.
    if ((!Deferred || !d->Loaded) && QFileInfo(d->FileName).isDir())
        throw FileWriteError(d->ShownName, CoreText::tr("это папка"));
    d->Load();
    // Told before anything is changed; it keeps every line's length within 32 bits, too.
    if (Name.size() + KeyName.size() + Value.size() + 3 > MaxFileSize)
        throw FileWriteError(d->ShownName, TooLargeReason());
    // A key written again and again leaves its old texts behind.
    constexpr qsizetype Slack = 64 * 1024;
    if (d->Written.size() > 2 * d->ContentSize + Slack)
        d->CompactWritten();

    // The change is made in memory first and taken back when the file cannot be written, so
    // that memory and file keep saying the same.
    std::function<void()> Undo;
    QByteArray Tail; // the bytes to append when the change only adds to the end of the file
    const qint64 OldSize = d->ContentSize;
    const qsizetype OldWritten = d->Written.size();
    const qint32 SectionAt = d->FindSection(Name);
    if (SectionAt < 0) {
        Private::Section S = d->SectionOf(d->AddLine({"[", Name, "]"}, false));
        S.Lines.push_back(d->AddLine({KeyName, "=", Value}, true));
        if (!Deferred)
            Tail = d->Text(*S.Header).toByteArray() + LineEnd + d->Text(S.Lines.back()).toByteArray() + LineEnd;
        d->ContentSize += S.Header->Length + S.Lines.back().Length + 2 * LineEndSize;
        d->Sections.push_back(std::move(S));
        const auto NameOf = [this](qint32 Item) { return d->Name(d->Sections[std::size_t(Item)]); };
        d->SectionIndex.Add(qint32(d->Sections.size() - 1), Name, NameOf);
        Undo = [this] {
            d->Sections.pop_back();
            d->SectionIndex.Clear();
        };
    } else {
        Private::Section &S = d->Sections[std::size_t(SectionAt)];
        const qint32 LineAt = d->FindEntry(S, KeyName);
        if (LineAt >= 0) {
            // Replaced in place; the key keeps the spelling it had.
            Private::Line &L = S.Lines[std::size_t(LineAt)];
            const Private::Line Old = L;
            const QByteArray Spelling = d->Key(L).toByteArray();
            L = d->AddLine({Spelling, "=", Value}, true);
            L.FirstOfKey = Old.FirstOfKey;
            d->ContentSize += L.Length - Old.Length;
            Undo = [&L, Old] { L = Old; };
        } else {
            // After the last line of the section that is not blank, so that blank lines keep
            // separating it from the next one. Only blank lines follow, so no entry moves.
            std::size_t At = S.Lines.size();
            while (At > 0 && Trimmed(d->Text(S.Lines[At - 1])).isEmpty())
                --At;
            Private::Line L = d->AddLine({KeyName, "=", Value}, true);
            L.FirstOfKey = true; // the key was not found
            if (!Deferred && std::size_t(SectionAt) == d->Sections.size() - 1 && At == S.Lines.size())
                Tail = d->Text(L).toByteArray() + LineEnd;
            S.Lines.insert(S.Lines.begin() + qsizetype(At), L);
            d->ContentSize += L.Length + LineEndSize;
            const auto NameOf = [this, &S](qint32 Item) { return d->Key(S.Lines[std::size_t(Item)]); };
            S.Entries.Add(qint32(At), KeyName, NameOf);
            Undo = [&S, At] {
                S.Lines.erase(S.Lines.begin() + qsizetype(At));
                S.Entries.Clear();
            };
        }
    }

    try {
        if (d->ContentSize > MaxFileSize)
            throw FileWriteError(d->ShownName, TooLargeReason());
        if (Deferred)
            return;
        if (!Tail.isEmpty() && d->CanAppend())
            d->Append(Tail);
        else
            d->Save(d->Serialized());
    } catch (...) {
        Undo();
        d->ContentSize = OldSize;
        d->Written.truncate(OldWritten);
        throw;
    }
}

QByteArray TIniFile::Content() const
{
    d->Load();
    return d->Serialized();
}

bool TIniFile::HasSection(const QByteArray &Section) const
{
    d->Load();
    return d->FindSection(Section) >= 0;
}

bool TIniFile::IsUtf8() const
{
    d->Load();
    if (!d->Utf8)
        d->Utf8 = d->Read.startsWith(Utf8Bom) || IsUtf8Text(d->Read);
    return *d->Utf8;
}

QByteArray TIniFile::ReadString(const QByteArray &Section, const QByteArray &Key, const QByteArray &Default) const
{
    d->Load();
    const qint32 SectionAt = d->FindSection(Section);
    if (SectionAt < 0)
        return Default;
    Private::Section &S = d->Sections[std::size_t(SectionAt)];
    const qint32 LineAt = d->FindEntry(S, Key);
    if (LineAt < 0)
        return Default;
    return Found(WithoutQuotes(Trimmed(d->Value(S.Lines[std::size_t(LineAt)]))));
}

qsizetype TIniFile::EntryCount(const QByteArray &Section) const
{
    d->Load();
    const qint32 SectionAt = d->FindSection(Section);
    if (SectionAt < 0)
        return 0;
    const Private::Section &S = d->Sections[std::size_t(SectionAt)];
    return qsizetype(std::count_if(S.Lines.cbegin(), S.Lines.cend(), [](const Private::Line &L) { return L.IsEntry(); }));
}

void TIniFile::VisitEntries(const QByteArray &Section, const std::function<void(const TEntry &)> &Visit) const
{
    d->Load();
    const qint32 SectionAt = d->FindSection(Section);
    if (SectionAt < 0)
        return;
    const Private::Section &S = d->Sections[std::size_t(SectionAt)];
    for (const Private::Line &L : S.Lines) {
        if (L.IsEntry())
            Visit(d->EntryOf(L));
    }
}

QByteArray TIniFile::Bytes() const
{
    d->Load();
    return d->Read;
}

QList<QByteArray> TIniFile::ReadSection(const QByteArray &Section) const
{
    d->Load();
    QList<QByteArray> Keys;
    const qint32 SectionAt = d->FindSection(Section);
    if (SectionAt >= 0) {
        const Private::Section &S = d->Sections[std::size_t(SectionAt)];
        Keys.reserve(qsizetype(S.Lines.size()));
        for (const Private::Line &L : S.Lines) {
            if (L.IsEntry())
                Keys.append(Found(d->Key(L)));
        }
    }
    return Keys;
}
