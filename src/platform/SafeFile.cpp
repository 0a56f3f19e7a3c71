#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <io.h>
#else
#include <cerrno>
#include <fcntl.h>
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

// A hidden name beside the target: ".<target name>.<random>", the target's name cut short
// where the whole would not fit in a folder entry.
QString StagingName(const QString &TargetName, qsizetype Limit)
{
    const QString Suffix = QLatin1Char('.') + RandomPart();
    QString Base = TargetName;
    while (!Base.isEmpty() && NameLength(QLatin1Char('.') + Base + Suffix) > Limit) {
        Base.chop(1);
        if (!Base.isEmpty() && Base.back().isHighSurrogate())
            Base.chop(1);
    }
    return QLatin1Char('.') + Base + Suffix;
}

QString SystemError()
{
#ifdef Q_OS_WIN
    return qt_error_string(int(GetLastError()));
#else
    return qt_error_string(errno);
#endif
}

bool SyncToDisk(QFile &File)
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

bool ReplaceFile(const QString &From, const QString &To)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(From).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(To).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return ::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0;
#endif
}

// After the rename, so that the new name itself survives a power loss. Some file systems cannot
// sync a folder; the file's content is on the disk already, so that is not a failure.
void SyncFolder(const QString &Folder)
{
#ifndef Q_OS_WIN
    const int Descriptor = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Descriptor >= 0) {
        ::fsync(Descriptor);
        ::close(Descriptor);
    }
#else
    Q_UNUSED(Folder)
#endif
}

} // namespace

TSafeFile::TSafeFile(const QString &Target)
    : FTarget(Target)
{
}

TSafeFile::~TSafeFile()
{
    if (!FCommitted && !FStaging.fileName().isEmpty()) {
        FStaging.close();
        FStaging.remove();
    }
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
        return Fail(QStringLiteral("имя файла не задано"));
    const QFileInfo Given(FTarget);
    FFinalPath = Given.absoluteFilePath();
    if (Given.isSymLink()) {
        const QString Canonical = Given.canonicalFilePath();
        FFinalPath = Canonical.isEmpty() ? Given.symLinkTarget() : Canonical;
    }
    const QFileInfo Final(FFinalPath);
    if (Final.isDir())
        return Fail(QStringLiteral("это папка"));
    if (Final.exists() && !Final.isFile())
        return Fail(QStringLiteral("это не обычный файл"));
    // Replacing would succeed in a writable folder, but a file its owner protected stays.
    if (Final.exists() && !Final.isWritable())
        return Fail(QStringLiteral("файл защищён от записи"));
    const QString Folder = Final.absolutePath();
    if (!QFileInfo(Folder).isDir())
        return Fail(QStringLiteral("нет папки %1").arg(QDir::toNativeSeparators(Folder)));
    // Told now, not by the rename at the very end.
    const qsizetype Limit = MaxNameLengthIn(Folder);
    if (NameLength(Final.fileName()) > Limit)
        return Fail(QStringLiteral("имя файла длиннее, чем допускает папка"));

    for (int Attempt = 0; Attempt < Attempts; ++Attempt) {
        const QString Candidate = QDir(Folder).filePath(StagingName(Final.fileName(), Limit));
        FStaging.setFileName(Candidate);
        // A new file only (never one that happens to be there), unbuffered so that every write
        // reports its own failure; born with the permissions asked for, so that what only its
        // owner may read is never readable by others on the way.
        const QIODevice::OpenMode Mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
        const bool Opened = FPermissions ? FStaging.open(Mode, *FPermissions | QFileDevice::WriteOwner) : FStaging.open(Mode);
        if (Opened)
            return true;
        if (!QFileInfo::exists(Candidate)) {
            const QString Reason = FStaging.errorString();
            FStaging.setFileName(QString());
            return Fail(QStringLiteral("в папке %1 нельзя создать файл: %2")
                            .arg(QDir::toNativeSeparators(Folder), Reason));
        }
    }
    FStaging.setFileName(QString());
    return Fail(QStringLiteral("в папке %1 нельзя создать временный файл")
                    .arg(QDir::toNativeSeparators(Folder)));
}

QString TSafeFile::StagingPath() const
{
    return FStaging.isOpen() ? FStaging.fileName() : QString();
}

bool TSafeFile::Write(const QByteArray &Bytes)
{
    if (!FError.isEmpty())
        return false;
    if (!FStaging.isOpen())
        return Fail(QStringLiteral("файл не открыт"));
    QString Reason;
    return WriteAll(FStaging, Bytes, &Reason) || Fail(Reason);
}

bool TSafeFile::Commit()
{
    if (!FError.isEmpty())
        return false;
    if (!FStaging.isOpen())
        return Fail(QStringLiteral("файл не открыт"));
    if (!FStaging.flush())
        return Fail(FStaging.errorString());
    if (!SyncToDisk(FStaging))
        return Fail(SystemError());
    const QFileInfo Final(FFinalPath);
    const std::optional<QFileDevice::Permissions> Permissions =
        FPermissions ? FPermissions : Final.exists() ? std::optional(Final.permissions()) : std::nullopt;
    if (Permissions && !FStaging.setPermissions(*Permissions))
        return Fail(FStaging.errorString());
    FStaging.close();
    if (!ReplaceFile(FStaging.fileName(), FFinalPath))
        return Fail(SystemError());
    FCommitted = true;
    SyncFolder(Final.absolutePath());
    return true;
}

bool WriteAll(QFileDevice &File, const QByteArray &Bytes, QString *Error)
{
    // A write cut short is tried on, so that the next one tells why.
    const char *Data = Bytes.constData();
    qint64 Left = Bytes.size();
    while (Left > 0) {
        const qint64 Written = File.write(Data, Left);
        if (Written <= 0) {
            if (Error)
                *Error = File.error() != QFileDevice::NoError ? File.errorString()
                                                              : QStringLiteral("запись не выполнена");
            return false;
        }
        Data += Written;
        Left -= Written;
    }
    return true;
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
