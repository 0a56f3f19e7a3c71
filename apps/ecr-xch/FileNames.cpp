/*
 * Carries file names through Qt whatever their bytes are. FromArgument() and Bytes() convert
 * between the raw bytes and a QString; ReadPath(), SpelledPlace() and TWriteTarget open the file
 * or its folder by those bytes and give out a path through the descriptor. Each such path is
 * recorded in one list for the whole process, from which Shown() turns it back into the name the
 * user gave. A name that Qt spells takes none of these detours.
 */
#include "FileNames.h"

#include "XchText.h"

#include "exchange/FileMessages.h"
#include "platform/Exception.h"

#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileNames {

namespace {

bool IsEscapedByte(QChar C)
{
    return NameByte(C.unicode()) >= 0;
}

// The length of the UTF-8 sequence at At, 0 when none starts there.
qsizetype SequenceAt(const QByteArray &Bytes, qsizetype At)
{
    // No shorter start of a UTF-8 sequence is valid by itself, so the first length that passes is
    // one whole character. C3 A9 fails at length 1 and passes at 2; a lone E9 before ".txt" fails
    // at all four and gives 0.
    for (qsizetype Length = 1; Length <= 4 && At + Length <= Bytes.size(); ++Length) {
        if (QByteArrayView(Bytes).sliced(At, Length).isValidUtf8())
            return Length;
    }
    return 0;
}

// A path that stands for a name Qt cannot spell, and that name.
struct RStandIn
{
    QString Path;
    QString Name;
};

QList<RStandIn> &StandIns()
{
    static QList<RStandIn> List;
    return List;
}

void Remember(const QString &Path, const QString &Name)
{
    QList<RStandIn> &List = StandIns();
    // The longest first, so that a path is never taken for the start of a longer one.
    const auto At = std::find_if(List.begin(), List.end(),
                                 [&Path](const RStandIn &Known) { return Known.Path.size() < Path.size(); });
    // Were /proc/self/fd/1 replaced first, /proc/self/fd/12 would come out as the name of the
    // former with a 2 after it.
    List.insert(At, {Path, Name});
}

#ifdef Q_OS_LINUX
// A descriptor's path, standing for Name. The descriptor stays open while the program runs, so
// that its number, in a message already made, is never another file's.
QString DescriptorPath(int Descriptor, const QByteArray &Inside, const QString &Name)
{
    QString Path = QStringLiteral("/proc/self/fd/%1").arg(Descriptor);
    if (!Inside.isEmpty())
        Path += QLatin1Char('/') + QFile::decodeName(Inside);
    Remember(Path, Name);
    return Path;
}

// The folder and the name in it of a path given as bytes.
struct RPlace
{
    QByteArray Folder;
    QByteArray Base;
};

RPlace PlaceOf(const QByteArray &Path)
{
    // "a" gives "." and "a", "/a" gives "/" and "a", "d/a" gives "d" and "a".
    const qsizetype Slash = Path.lastIndexOf('/');
    if (Slash < 0)
        return {QByteArrayLiteral("."), Path};
    return {Slash == 0 ? QByteArrayLiteral("/") : Path.left(Slash), Path.mid(Slash + 1)};
}

int OpenFolder(const QByteArray &Folder)
{
    // O_PATH needs no read permission on the folder and is enough for the calls that take a folder
    // descriptor, but not for fsync(), for which Commit() opens the folder anew.
    return ::open(Folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

QString SystemError()
{
    return qt_error_string(errno);
}

QByteArray RandomName()
{
    // The array's size counts the terminating null, hence the 1 taken off: the index runs from 0
    // to 61.
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray Result = QByteArrayLiteral(".ecr-xch-");
    for (int I = 0; I < 8; ++I)
        Result += Alphabet[QRandomGenerator::global()->bounded(int(sizeof Alphabet - 1))];
    return Result;
}
#endif

} // namespace

void StandsFor(const QString &Path, const QString &Name)
{
    Remember(Path, Name);
}

QString FromArgument(const QByteArray &Argument)
{
    const QString Decoded = QFile::decodeName(Argument);
    // A name that encodes back to the same bytes is kept as Qt decodes it; the loop below is for
    // the others.
    if (QFile::encodeName(Decoded) == Argument)
        return Decoded;
    QString Result;
    for (qsizetype At = 0; At < Argument.size();) {
        const qsizetype Length = SequenceAt(Argument, At);
        if (Length > 0) {
            Result += QString::fromUtf8(Argument.mid(At, Length));
            At += Length;
        } else {
            // An ASCII byte is a valid sequence by itself, so only bytes from 0x80 up get here and
            // the result stays in the range NameByte() accepts: E9 becomes U+DCE9.
            Result += QChar(char16_t(NameByteBase + uchar(Argument.at(At))));
            ++At;
        }
    }
    return Result;
}

QByteArray Bytes(const QString &Name)
{
    QByteArray Result;
    QString Run;
    for (const QChar C : Name) {
        if (!IsEscapedByte(C)) {
            Run += C;
            continue;
        }
        // For "caf", U+DCE9, ".txt" the run "caf" is encoded, the byte E9 is added raw, and ".txt"
        // is encoded by the return.
        Result += QFile::encodeName(Run) + char(C.unicode() - NameByteBase);
        Run.clear();
    }
    return Result + QFile::encodeName(Run);
}

bool Spelled(const QString &Name)
{
    return std::none_of(Name.begin(), Name.end(), IsEscapedByte);
}

QString Shown(const QString &Text)
{
    // Paths are replaced before bytes are spelled out, because the names put in may themselves
    // hold such bytes.
    QString Named = Text;
    for (const RStandIn &StandIn : std::as_const(StandIns()))
        Named.replace(StandIn.Path, StandIn.Name);
    // Every line printed comes here: one that needs no escape is kept as it is.
    if (Spelled(Named))
        return Named;
    QString Result;
    for (const QChar C : std::as_const(Named)) {
        // The bytes start at 0x80, so the number has two digits without padding.
        if (IsEscapedByte(C))
            Result += QStringLiteral("\\x") + QString::number(C.unicode() - NameByteBase, 16).toUpper();
        else
            Result += C;
    }
    return Result;
}

bool HasStandIns()
{
    return !StandIns().isEmpty();
}

// Must spell text as Shown() does, so a change to the escape belongs in both. Recorded paths are
// not replaced here, which is why HasStandIns() has to be false, and no terminating null is
// written.
char *ShownUtf8(char *Out, QStringView Text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    // Four bytes at most for a UTF-16 unit (\xE9).
    char *At = Out;
    const char16_t *Next = Text.utf16();
    const char16_t *const End = Next + Text.size();
    while (Next != End) {
        const char16_t U = *Next++;
        if (U < 0x80) {
            *At++ = char(U);
        } else if (U < 0x800) {
            *At++ = char(0xC0 | (U >> 6));
            *At++ = char(0x80 | (U & 0x3F));
        } else if (!QChar::isSurrogate(U)) {
            *At++ = char(0xE0 | (U >> 12));
            *At++ = char(0x80 | ((U >> 6) & 0x3F));
            *At++ = char(0x80 | (U & 0x3F));
        } else if (const int Byte = NameByte(U); Byte >= 0) {
            *At++ = '\\';
            *At++ = 'x';
            *At++ = Hex[Byte >> 4];
            *At++ = Hex[Byte & 0xF];
        } else if (QChar::isHighSurrogate(U) && Next != End && QChar::isLowSurrogate(*Next) && NameByte(*Next) < 0) {
            // Both halves are used up here: D83D DE00 is U+1F600, written as F0 9F 98 80.
            const char32_t C = QChar::surrogateToUcs4(U, *Next++);
            *At++ = char(0xF0 | (C >> 18));
            *At++ = char(0x80 | ((C >> 12) & 0x3F));
            *At++ = char(0x80 | ((C >> 6) & 0x3F));
            *At++ = char(0x80 | (C & 0x3F));
        } else {
            // As QString::toUtf8() writes an unpaired surrogate.
            *At++ = '?';
        }
    }
    return At;
}

// Each call for a name that is not spelled opens another descriptor and records another path, so
// the result is worth keeping rather than asking for again.
QString ReadPath(const QString &Name)
{
    if (Spelled(Name))
        return Name;
#ifdef Q_OS_LINUX
    // Not read through this descriptor: it only names the file, without blocking on a FIFO.
    const int Descriptor = ::open(Bytes(Name).constData(), O_PATH | O_CLOEXEC);
    if (Descriptor >= 0)
        return DescriptorPath(Descriptor, QByteArray(), Name);
#endif
    return Shown(Name);
}

QString SpelledPlace(const QString &Name)
{
    if (Spelled(Name))
        return Name;
#ifdef Q_OS_LINUX
    const RPlace Place = PlaceOf(Bytes(Name));
    const int Folder = OpenFolder(Place.Folder);
    if (Folder >= 0)
        return DescriptorPath(Folder, Place.Base, Name);
#endif
    return Shown(Name);
}

} // namespace FileNames

TWriteTarget::TWriteTarget(const QString &Name)
    : FName(Name), FPath(Name)
{
    // FStandIn stays empty then, which turns Commit() and the destructor into no-ops: the caller
    // writes to the name itself.
    if (FileNames::Spelled(Name))
        return;
#ifdef Q_OS_LINUX
    QByteArray Target = FileNames::Bytes(Name);
    // With links resolved, the rename in Commit() replaces the file a link leads to and not the
    // link. When this fails, as for a file not there yet, the bytes stay as given. The result is
    // allocated by realpath() and released with free().
    if (char *Real = ::realpath(Target.constData(), nullptr)) {
        Target = Real;
        std::free(Real);
    }
    const FileNames::RPlace Place = FileNames::PlaceOf(Target);
    const int Folder = FileNames::OpenFolder(Place.Folder);
    if (Folder < 0)
        throw FileWriteError(Name, FileNames::SystemError());
    FFolder = Folder;
    FBase = Place.Base;
    struct stat Info = {};
    const bool Exists = ::fstatat(FFolder, FBase.constData(), &Info, 0) == 0;
    // A constructor that throws gets no destructor call, so the temporary file and the folder's
    // descriptor are released here.
    try {
        if (Exists && S_ISDIR(Info.st_mode))
            throw FileWriteError(Name, Xch::tr("it is a folder"));
        if (Exists && !S_ISREG(Info.st_mode))
            throw FileWriteError(Name, Xch::tr("it is not a plain file"));
        // An existing file with mode 0640 gets a successor with 0640; a new one asks for 0666,
        // which a umask of 022 cuts to 0644.
        Reserve(Exists ? Info.st_mode & 07777 : 0666, Exists);
    } catch (...) {
        if (!FStandIn.isEmpty())
            ::unlinkat(FFolder, FStandIn.constData(), 0);
        ::close(FFolder);
        throw;
    }
    FPath = FileNames::DescriptorPath(FFolder, FStandIn, Name);
#else
    throw FileWriteError(Name, Xch::tr("the file name is not UTF-8"));
#endif
}

// FFolder is not closed: its number is part of a recorded path that messages may still hold.
TWriteTarget::~TWriteTarget()
{
#ifdef Q_OS_LINUX
    if (!FStandIn.isEmpty())
        ::unlinkat(FFolder, FStandIn.constData(), 0);
#endif
}

#ifdef Q_OS_LINUX
void TWriteTarget::Reserve(unsigned Mode, bool Exists)
{
    constexpr int Attempts = 64;
    for (int Attempt = 0; Attempt < Attempts; ++Attempt) {
        const QByteArray Candidate = FileNames::RandomName();
        // O_EXCL makes the file only where nothing has that name, so no other file is overwritten;
        // a taken name leads to another attempt, any other error ends the search.
        const int File = ::openat(FFolder, Candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
        if (File < 0 && errno == EEXIST)
            continue;
        if (File < 0)
            throw FileWriteError(FName, Xch::tr("no file can be made in its folder: %1").arg(FileNames::SystemError()));
        // Set before the permissions are, so that the constructor's handler removes the file if
        // fchmod() fails.
        FStandIn = Candidate;
        // The target's own permissions, which the mask of new files may have cut.
        const bool Kept = !Exists || ::fchmod(File, Mode) == 0;
        // Taken before close(), which may change errno.
        const QString Error = Kept ? QString() : FileNames::SystemError();
        ::close(File);
        if (!Kept)
            throw FileWriteError(FName, Error);
        return;
    }
    throw FileWriteError(FName, Xch::tr("no temporary file can be made in its folder"));
}
#endif

void TWriteTarget::Commit()
{
#ifdef Q_OS_LINUX
    if (FStandIn.isEmpty())
        return;
    // Both names are in one folder, so the target changes from the old file to the new in one
    // step. On failure FStandIn is still set and the destructor removes the temporary file.
    if (::renameat(FFolder, FStandIn.constData(), FFolder, FBase.constData()) != 0)
        throw FileWriteError(FName, FileNames::SystemError());
    // That name is gone now: the destructor has nothing to remove, and a second Commit() returns
    // at once.
    FStandIn.clear();
    // The new name itself survives a power loss.
    const int Folder = ::openat(FFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Folder >= 0) {
        ::fsync(Folder);
        ::close(Folder);
    }
#endif
}
