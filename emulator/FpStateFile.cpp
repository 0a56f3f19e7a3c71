#include "FpStateFile.h"

#include "FpEmulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#endif

namespace FpStateFile {

namespace {

// What is at a path, looked at without opening it.
struct Found
{
    enum class Kind { Nothing, PlainFile, Other };
    Kind kind = Kind::Nothing;
    QString why; // for Other: what it is instead of a plain file, or why it cannot be looked at
};

Found look(const QString &path)
{
    using Kind = Found::Kind;
#ifdef Q_OS_UNIX
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        // Only a missing file is one not there yet: a folder on the way that cannot be searched
        // may hide one.
        if (errno == ENOENT)
            return {Kind::Nothing, {}};
        return {Kind::Other, QString::fromLocal8Bit(std::strerror(errno))};
    }
    if (S_ISREG(info.st_mode))
        return {Kind::PlainFile, {}};
    if (S_ISDIR(info.st_mode))
        return {Kind::Other, QCoreApplication::translate("FpStateFile", "it is a folder, not a state file")};
    if (S_ISFIFO(info.st_mode))
        return {Kind::Other, QCoreApplication::translate("FpStateFile", "it is a FIFO (named pipe), not a state file")};
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return {Kind::Other, QCoreApplication::translate("FpStateFile", "it is a device, not a state file")};
    if (S_ISSOCK(info.st_mode))
        return {Kind::Other, QCoreApplication::translate("FpStateFile", "it is a socket, not a state file")};
    return {Kind::Other, QCoreApplication::translate("FpStateFile", "it is not a plain file")};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {Kind::Nothing, {}};
    if (info.isDir())
        return {Kind::Other, QCoreApplication::translate("FpStateFile", "it is a folder, not a state file")};
    if (!info.isFile())
        return {Kind::Other, QCoreApplication::translate("FpStateFile", "it is not a plain file")};
    return {Kind::PlainFile, {}};
#endif
}

LoadResult refused(const QString &error)
{
    return {LoadResult::Outcome::Refused,
            error + QCoreApplication::translate("FpStateFile", "; move it away or name another state file")};
}

// The file a path leads to, spelled the same whichever way the path takes: every link on the way
// followed, a last one too when its target is not there yet, since the device is saved through
// it to that target.
QString fileItself(const QString &path)
{
    constexpr int MaxLinks = 40; // as the system follows, before it gives up on a loop
    QString current = QDir::current().absoluteFilePath(path);
    for (int link = 0; link <= MaxLinks; ++link) {
        const QFileInfo info(current);
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        // Named from the folder that is there, so that a link read next is read from where it is.
        const QString folder = QFileInfo(info.path()).canonicalFilePath();
        if (!folder.isEmpty())
            current = folder + QLatin1Char('/') + info.fileName();
        if (!QFileInfo(current).isSymLink())
            break;
        current = QFileInfo(current).symLinkTarget();
    }
    return QFileInfo(current).absoluteFilePath();
}

// Beside the file itself, so that every path to the file shares its lock.
QString lockFileName(const QString &path)
{
    return fileItself(path) + QStringLiteral(".lock");
}

QString holderOf(const QLockFile &lockFile, const QString &lockFileName)
{
    qint64 pid = 0;
    QString host;
    QString program;
    // A lock file being written or replaced this very moment tells nothing yet.
    if (!lockFile.getLockInfo(&pid, &host, &program))
        return QCoreApplication::translate("FpStateFile", "another program (see %1)").arg(lockFileName);
    QString holder = QCoreApplication::translate("FpStateFile", "%1 (pid %2")
                         .arg(program.isEmpty() ? QCoreApplication::translate("FpStateFile", "another program") : program)
                         .arg(pid);
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        holder += QCoreApplication::translate("FpStateFile", " on %1").arg(host);
    return holder + QLatin1Char(')');
}

} // namespace

Lock::Lock(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return;
    // The folder the programs make when they save, not that of a link's target.
    QDir().mkpath(info.absolutePath());
    const QString name = lockFileName(path);
    auto lockFile = std::make_unique<QLockFile>(name);
    // Stale only once its holder is gone, however long that one has held the file.
    lockFile->setStaleLockTime(0);
    if (lockFile->tryLock(0)) {
        m_lockFile = std::move(lockFile);
        return;
    }
    if (lockFile->error() == QLockFile::LockFailedError)
        m_message = QCoreApplication::translate("FpStateFile", "the device state file %1 is in use by %2; try again when it has ended")
                        .arg(path, holderOf(*lockFile, name));
}

Lock::~Lock() = default;

LoadResult load(FpEmulator &device, const QString &path)
{
    const Found found = look(path);
    switch (found.kind) {
    case Found::Kind::Nothing:
        return {LoadResult::Outcome::NotThereYet,
                QCoreApplication::translate("FpStateFile", "%1 does not exist yet; the default device is used and saved there")
                    .arg(path)};
    case Found::Kind::Other:
        return refused(QCoreApplication::translate("FpStateFile", "cannot load the device state from %1: %2").arg(path, found.why));
    case Found::Kind::PlainFile:
        break;
    }
    QString error;
    if (!device.loadState(path, &error))
        return refused(error);
    return {LoadResult::Outcome::Loaded, {}};
}

} // namespace FpStateFile
