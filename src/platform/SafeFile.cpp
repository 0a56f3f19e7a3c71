#include "platform/SafeFile.h"

#include "platform/CoreText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <io.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The longest name a folder entry takes on the file systems in use (bytes on Unix, UTF-16 units
// on Windows).
constexpr qsizetype MaxNameLength = 255;
constexpr int RandomLength = 6;
constexpr int Attempts = 64;

// The longest name the folder takes, where the system tells.
qsizetype MaxNameLengthIn(const QString &Folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(Folder)
    return MaxNameLength;
#else
    const long Limit = ::pathconf(QFile::encodeName(Folder).constData(), _PC_NAME_MAX);
    return Limit > 0 ? qsizetype(Limit) : MaxNameLength;
#endif
}

qsizetype NameLength(const QString &Name)
{
#ifdef Q_OS_WIN
    return Name.size();
#else
    return QFile::encodeName(Name).size();
#endif
}

QString RandomPart()
{
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString Result;
    for (int I = 0; I < RandomLength; ++I)
        Result += QLatin1Char(Alphabet[QRandomGenerator::global()->bounded(int(sizeof Alphabet - 1))]);
    return Result;
}

// A hidden name beside the target: ".<target name>.<Tail>", the target's name cut short where
// the whole would not fit in a folder entry.
QString StagingName(const QString &TargetName, QStringView Tail, qsizetype Limit)
{
    const QString Suffix = QLatin1Char('.') + Tail.toString();
    QString Base = TargetName;
    while (!Base.isEmpty() && NameLength(QLatin1Char('.') + Base + Suffix) > Limit) {
        Base.chop(1);
        if (!Base.isEmpty() && Base.back().isHighSurrogate())
            Base.chop(1);
    }
    return QLatin1Char('.') + Base + Suffix;
}

// "<pid>.<random>": the pid tells a later writer whether the file's writer is still there.
QString OwnTail()
{
    return QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.') + RandomPart();
}

// The writer's pid in a staging name of this target, or 0 when the name is not one.
qint64 WriterOf(const QString &Name, const QString &TargetName, qsizetype Limit)
{
    const qsizetype PidEnd = Name.size() - RandomLength - 1;
    if (PidEnd < 2 || Name.at(PidEnd) != QLatin1Char('.'))
        return 0;
    const qsizetype PidAt = Name.lastIndexOf(QLatin1Char('.'), PidEnd - 1) + 1;
    if (PidAt <= 0)
        return 0;
    const QStringView PidText = QStringView(Name).sliced(PidAt, PidEnd - PidAt);
    bool Ok = false;
    const qint64 Pid = PidText.toLongLong(&Ok);
    // Spelled exactly as the writer spells it: no sign, no leading zero.
    if (!Ok || Pid <= 0 || QString::number(Pid) != PidText)
        return 0;
    return StagingName(TargetName, QStringView(Name).sliced(PidAt), Limit) == Name ? Pid : 0;
}

bool WriterGone(qint64 Pid)
{
#ifdef Q_OS_UNIX
    return pid_t(Pid) == Pid && ::kill(pid_t(Pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(Pid)
    return false;
#endif
}

// What writers of this target killed on the way left: their files, never another user's.
void RemoveStale(const QString &Folder, const QString &TargetName, qsizetype Limit)
{
#ifdef Q_OS_UNIX
    const QDir Dir(Folder);
    const QStringList Names = Dir.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &Name : Names) {
        const qint64 Pid = WriterOf(Name, TargetName, Limit);
        if (Pid != 0 && QFileInfo(Dir.filePath(Name)).ownerId() == ::geteuid() && WriterGone(Pid))
            QFile::remove(Dir.filePath(Name));
    }
#else
    Q_UNUSED(Folder)
    Q_UNUSED(TargetName)
    Q_UNUSED(Limit)
#endif
}

QString SystemError()
{
#ifdef Q_OS_WIN
    return qt_error_string(int(GetLastError()));
#else
    return qt_error_string(errno);
#endif
}

// The reason of a failed write or flush: the file's, or the system's when the file has none.
QString FileError(const QFileDevice &File, int Error)
{
    if (File.error() != QFileDevice::NoError)
        return File.errorString();
    return Error != 0 ? qt_error_string(Error) : CoreText::tr("запись не выполнена");
}

// The mode bits of Permissions (the owner's, the group's and others').
unsigned ModeOf(QFileDevice::Permissions Permissions)
{
    unsigned Mode = 0;
    const std::pair<QFileDevice::Permission, unsigned> Bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 0040}, {QFileDevice::WriteGroup, 0020}, {QFileDevice::ExeGroup, 0010},
        {QFileDevice::ReadOther, 0004}, {QFileDevice::WriteOther, 0002}, {QFileDevice::ExeOther, 0001}};
    for (const auto &[Permission, Bit] : Bits)
        if (Permissions.testFlag(Permission))
            Mode |= Bit;
    return Mode;
}

// The unnamed file is given up for a named one only where the file system has none.
bool UnnamedUnsupported(int Error)
{
    return Error == EOPNOTSUPP || Error == EISDIR || Error == EINVAL;
}

// A file that exists and has no name: another writer's unnamed file, reached by its /proc link.
bool IsUnnamedFile(const QString &Path)
{
#ifdef Q_OS_LINUX
    struct stat Status {};
    return ::stat(QFile::encodeName(Path).constData(), &Status) == 0 && S_ISREG(Status.st_mode)
           && Status.st_nlink == 0;
#else
    Q_UNUSED(Path)
    return false;
#endif
}

QString DescriptorPath(int Descriptor)
{
    return QStringLiteral("/proc/self/fd/%1").arg(Descriptor);
}

int RealOpenUnnamed(const QByteArray &Folder, unsigned Mode)
{
#if defined(Q_OS_LINUX) && defined(O_TMPFILE)
    int Descriptor = -1;
    do {
        Descriptor = ::open(Folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_t(Mode));
    } while (Descriptor < 0 && errno == EINTR);
    return Descriptor;
#else
    Q_UNUSED(Folder)
    Q_UNUSED(Mode)
    errno = EOPNOTSUPP;
    return -1;
#endif
}

qint64 RealWrite(QFileDevice &File, const char *Data, qint64 Size)
{
    return File.write(Data, Size);
}

bool RealFlush(QFileDevice &File)
{
    return File.flush();
}

bool RealSync(QFileDevice &File)
{
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(File.handle())));
#else
    int Result = 0;
    do {
        Result = ::fsync(File.handle());
    } while (Result != 0 && errno == EINTR);
    return Result == 0;
#endif
}

bool RealLink(const QByteArray &From, const QByteArray &To)
{
#ifdef Q_OS_UNIX
    // AT_EMPTY_PATH on the descriptor itself would need privileges; the /proc link needs none.
    return ::linkat(AT_FDCWD, From.constData(), AT_FDCWD, To.constData(), AT_SYMLINK_FOLLOW) == 0;
#else
    Q_UNUSED(From)
    Q_UNUSED(To)
    errno = EOPNOTSUPP;
    return false;
#endif
}

bool RealRename(const QString &From, const QString &To)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(From).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(To).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return ::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0;
#endif
}

bool RealSyncFolder(const QString &Folder)
{
#ifdef Q_OS_WIN
    // MOVEFILE_WRITE_THROUGH has done it.
    Q_UNUSED(Folder)
    return true;
#else
    const int Descriptor = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Descriptor < 0)
        return false;
    const bool Synced = ::fsync(Descriptor) == 0;
    ::close(Descriptor);
    return Synced;
#endif
}

constexpr TSafeFileCalls RealCalls{RealOpenUnnamed, RealWrite, RealFlush, RealSync,
                                   RealLink,        RealRename, RealSyncFolder};

// Writes all of Bytes through Write, going on after a short write.
bool WriteAllThrough(QFileDevice &File, const QByteArray &Bytes, qint64 (*Write)(QFileDevice &, const char *, qint64),
                     QString *Error)
{
    // A write cut short is tried on, so that the next one tells why.
    const char *Data = Bytes.constData();
    qint64 Left = Bytes.size();
    while (Left > 0) {
        errno = 0;
        const qint64 Written = Write(File, Data, Left);
        if (Written <= 0) {
            if (Error)
                *Error = FileError(File, errno);
            return false;
        }
        Data += Written;
        Left -= Written;
    }
    return true;
}

} // namespace

const TSafeFileCalls &TSafeFileCalls::Real()
{
    return RealCalls;
}

TSafeFile::TSafeFile(const QString &Target)
    : TSafeFile(Target, RealCalls)
{
}

TSafeFile::TSafeFile(const QString &Target, const TSafeFileCalls &Calls)
    : FCalls(Calls)
    , FTarget(Target)
{
}

TSafeFile::~TSafeFile()
{
    if (FCommitted)
        return;
    // The unnamed file goes with its descriptor; a named one is removed.
    FStaging.close();
    if (!FStagingName.isEmpty())
        QFile::remove(FStagingName);
}

void TSafeFile::SetPermissions(QFileDevice::Permissions Permissions)
{
    FPermissions = Permissions;
}

bool TSafeFile::Fail(const QString &Reason)
{
    if (FError.isEmpty())
        FError = Reason;
    return false;
}

bool TSafeFile::Open()
{
    if (FTarget.isEmpty())
        return Fail(CoreText::tr("имя файла не задано"));
    // Nobody can read a file without a name, so there is nothing to keep whole: it is written
    // in place, and its own writer then decides what takes the target's name.
    if (IsUnnamedFile(FTarget))
        return OpenInPlace();
    const QFileInfo Given(FTarget);
    FFinalPath = Given.absoluteFilePath();
    if (Given.isSymLink()) {
        const QString Canonical = Given.canonicalFilePath();
        FFinalPath = Canonical.isEmpty() ? Given.symLinkTarget() : Canonical;
    }
    const QFileInfo Final(FFinalPath);
    if (Final.isDir())
        return Fail(CoreText::tr("это папка"));
    if (Final.exists() && !Final.isFile())
        return Fail(CoreText::tr("это не обычный файл"));
    // Replacing would succeed in a writable folder, but a file its owner protected stays.
    if (Final.exists() && !Final.isWritable())
        return Fail(CoreText::tr("файл защищён от записи"));
    FFolder = Final.absolutePath();
    if (!QFileInfo(FFolder).isDir())
        return Fail(CoreText::tr("нет папки %1").arg(QDir::toNativeSeparators(FFolder)));
    // Told now, not by the rename at the very end.
    FNameLimit = MaxNameLengthIn(FFolder);
    if (NameLength(Final.fileName()) > FNameLimit)
        return Fail(CoreText::tr("имя файла длиннее, чем допускает папка"));

    RemoveStale(FFolder, Final.fileName(), FNameLimit);
    // Born with the permissions it ends with, so that what only its owner may read is never
    // readable by others on the way; writable by its owner until Commit(), for a writer by name.
    const std::optional<QFileDevice::Permissions> Birth =
        FPermissions ? std::optional(*FPermissions | QFileDevice::WriteOwner)
        : Final.exists() ? std::optional(Final.permissions() | QFileDevice::WriteOwner)
                         : std::nullopt;
    if (OpenUnnamed(Birth))
        return true;
    return FError.isEmpty() && OpenNamed(Birth);
}

// False with no error where the folder's file system makes no unnamed file.
bool TSafeFile::OpenUnnamed(std::optional<QFileDevice::Permissions> Birth)
{
#ifdef Q_OS_LINUX
    const int Descriptor = FCalls.OpenUnnamed(QFile::encodeName(FFolder), Birth ? ModeOf(*Birth) : 0666);
    if (Descriptor < 0) {
        if (UnnamedUnsupported(errno))
            return false;
        return Fail(CoreText::tr("в папке %1 нельзя создать файл: %2")
                        .arg(QDir::toNativeSeparators(FFolder), SystemError()));
    }
    // Without /proc it could neither be named nor written by name.
    if (::access(QFile::encodeName(DescriptorPath(Descriptor)).constData(), F_OK) != 0) {
        ::close(Descriptor);
        return false;
    }
    // Unbuffered, so that every write reports its own failure.
    FUnnamed = FStaging.open(Descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    if (!FUnnamed) {
        ::close(Descriptor);
        return Fail(FStaging.errorString());
    }
    return true;
#else
    Q_UNUSED(Birth)
    return false;
#endif
}

bool TSafeFile::OpenInPlace()
{
    FStaging.setFileName(FTarget);
    FInPlace = FStaging.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    return FInPlace || Fail(FStaging.errorString());
}

bool TSafeFile::OpenNamed(std::optional<QFileDevice::Permissions> Birth)
{
    for (int Attempt = 0; Attempt < Attempts; ++Attempt) {
        const QString Candidate = NewStagingPath();
        FStaging.setFileName(Candidate);
        // A new file only (never one that happens to be there), unbuffered so that every write
        // reports its own failure.
        const QIODevice::OpenMode Mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
        if (Birth ? FStaging.open(Mode, *Birth) : FStaging.open(Mode)) {
            FStagingName = Candidate;
            return true;
        }
        if (!QFileInfo::exists(Candidate)) {
            const QString Reason = FStaging.errorString();
            FStaging.setFileName(QString());
            return Fail(CoreText::tr("в папке %1 нельзя создать файл: %2")
                            .arg(QDir::toNativeSeparators(FFolder), Reason));
        }
    }
    FStaging.setFileName(QString());
    return Fail(CoreText::tr("в папке %1 нельзя создать временный файл")
                    .arg(QDir::toNativeSeparators(FFolder)));
}

QString TSafeFile::NewStagingPath() const
{
    return QDir(FFolder).filePath(StagingName(QFileInfo(FFinalPath).fileName(), OwnTail(), FNameLimit));
}

QString TSafeFile::StagingPath() const
{
    if (!FStaging.isOpen())
        return QString();
    return FUnnamed ? DescriptorPath(FStaging.handle()) : FStaging.fileName();
}

bool TSafeFile::Write(const QByteArray &Bytes)
{
    if (!FError.isEmpty())
        return false;
    if (!FStaging.isOpen())
        return Fail(CoreText::tr("файл не открыт"));
    QString Reason;
    return WriteAllThrough(FStaging, Bytes, FCalls.Write, &Reason) || Fail(Reason);
}

bool TSafeFile::Commit()
{
    if (!FError.isEmpty())
        return false;
    if (!FStaging.isOpen())
        return Fail(CoreText::tr("файл не открыт"));
    if (!FInPlace && !SetFinalPermissions())
        return false;
    errno = 0;
    if (!FCalls.Flush(FStaging))
        return Fail(FileError(FStaging, errno));
    if (!FCalls.Sync(FStaging))
        return Fail(SystemError());
    if (FInPlace) {
        FStaging.close();
        FCommitted = true;
        return true;
    }
    if (FUnnamed && !NameUnnamed())
        return false;
    FStaging.close();
    if (!FCalls.Rename(FStagingName, FFinalPath))
        return Fail(SystemError());
    FCommitted = true;
    // Not a failure: see the class.
    FCalls.SyncFolder(FFolder);
    return true;
}

// Exactly the permissions asked for, or the existing target's as they are now.
bool TSafeFile::SetFinalPermissions()
{
    const QFileInfo Final(FFinalPath);
    const std::optional<QFileDevice::Permissions> Permissions =
        FPermissions ? FPermissions : Final.exists() ? std::optional(Final.permissions()) : std::nullopt;
    if (!Permissions)
        return true;
#ifdef Q_OS_UNIX
    return ::fchmod(FStaging.handle(), mode_t(ModeOf(*Permissions))) == 0 || Fail(SystemError());
#else
    return FStaging.setPermissions(*Permissions) || Fail(FStaging.errorString());
#endif
}

// A hidden name for the unnamed file, from which it is renamed over the target.
bool TSafeFile::NameUnnamed()
{
    const QByteArray From = QFile::encodeName(StagingPath());
    for (int Attempt = 0; Attempt < Attempts; ++Attempt) {
        const QString Candidate = NewStagingPath();
        if (FCalls.Link(From, QFile::encodeName(Candidate))) {
            FStagingName = Candidate;
            return true;
        }
        if (errno != EEXIST)
            return Fail(SystemError());
    }
    return Fail(CoreText::tr("в папке %1 нельзя создать временный файл")
                    .arg(QDir::toNativeSeparators(FFolder)));
}

bool WriteAll(QFileDevice &File, const QByteArray &Bytes, QString *Error)
{
    return WriteAllThrough(File, Bytes, RealWrite, Error);
}

bool WriteFileSafely(const QString &FileName, const QByteArray &Content, QString *Error,
                     std::optional<QFileDevice::Permissions> Permissions)
{
    TSafeFile File(FileName);
    if (Permissions)
        File.SetPermissions(*Permissions);
    const bool Written = File.Open() && File.Write(Content) && File.Commit();
    if (!Written && Error)
        *Error = File.ErrorString();
    return Written;
}
