#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// The calls by which the safe writer reaches the system, each a point where writing may fail.
// The real ones unless a test gives others, to make each point fail in turn. A failing call
// returns false (OpenUnnamed and Write: -1) with errno set; Write and Flush may set the file's
// error instead.
struct TSafeFileCalls
{
    // A file without a name in the folder (Linux: O_TMPFILE), born with Mode. Where the folder's
    // file system makes none (EOPNOTSUPP, EISDIR, EINVAL) a named file is made instead.
    int (*OpenUnnamed)(const QByteArray &Folder, unsigned Mode);
    qint64 (*Write)(QFileDevice &File, const char *Data, qint64 Size);
    bool (*Flush)(QFileDevice &File);
    bool (*Sync)(QFileDevice &File);
    // Gives the unnamed file, reached as /proc/self/fd/N, the name To.
    bool (*Link)(const QByteArray &From, const QByteArray &To);
    bool (*Rename)(const QString &From, const QString &To);
    bool (*SyncFolder)(const QString &Folder);

    static const TSafeFileCalls &Real();
};

// A file replaced as a whole or not at all. The new content goes to a new file in the target's
// folder; every write, the flush and the sync to the disk are checked, and only when all of them
// succeeded does the new file take the target's name. Until then, and whenever anything fails,
// the target stays exactly as it was, and the new file is removed when the object goes.
//
// Crash-clean: on Linux the new file has no name until Commit() (O_TMPFILE), so a writer killed
// while writing leaves nothing behind. Elsewhere, or where the file system makes no such file,
// it is named ".<target>.<pid>.<random>", and Open() removes those of the same target whose
// writer is gone. The unnamed file takes such a name for the rename, so that a writer killed
// between the two leaves nothing the next one does not remove.
//
// A target that is a symbolic link is written through it. An existing target keeps its
// permissions; a new one gets the usual ones of a new file, unless others are asked for. The new
// file is born with them, never more open on the way.
//
// Once the new file has the target's name the folder is synced, so that the name survives a
// power loss too. A failed folder sync is not a failure: the rename has happened, every reader
// sees the new content, and the content itself is on the disk; telling the caller that the old
// file stays would be false.
class TSafeFile
{
public:
    explicit TSafeFile(const QString &Target);
    // The same writer, reaching the system through Calls (tests make these fail).
    TSafeFile(const QString &Target, const TSafeFileCalls &Calls);
    ~TSafeFile();
    TSafeFile(const TSafeFile &) = delete;
    TSafeFile &operator=(const TSafeFile &) = delete;

    // The permissions the file has once replaced, whatever it had before (e.g. owner only, for a
    // file that holds secrets); the new file is made with them. Before Open().
    void SetPermissions(QFileDevice::Permissions Permissions);

    // Creates the new file for the target. False, with ErrorString(), when the target is a
    // folder or not a plain file, or its folder takes no new file.
    bool Open();
    // The new file while it is open, for a writer that writes it by name (/proc/self/fd/N while
    // it has none); Commit() then syncs and places whatever that writer left in it. A TSafeFile
    // given that path writes it in place.
    QString StagingPath() const;
    // False once anything failed; the error stays and Commit() refuses.
    bool Write(const QByteArray &Bytes);
    // Syncs the new file and puts it in the target's place.
    bool Commit();

    QString Target() const { return FTarget; }
    QString ErrorString() const { return FError; }

private:
    bool Fail(const QString &Reason);
    bool OpenInPlace();
    bool OpenUnnamed(std::optional<QFileDevice::Permissions> Birth);
    bool OpenNamed(std::optional<QFileDevice::Permissions> Birth);
    QString NewStagingPath() const;
    bool SetFinalPermissions();
    bool NameUnnamed();

    const TSafeFileCalls FCalls;
    QString FTarget;      // as given, for messages
    QString FFinalPath;   // where the content goes: the target, or what its link points to
    QString FFolder;      // the final path's folder
    qsizetype FNameLimit = 0; // the longest name the folder takes
    QFile FStaging;
    QString FStagingName; // the new file's name in the folder, once it has one
    bool FUnnamed = false;
    bool FInPlace = false;
    std::optional<QFileDevice::Permissions> FPermissions;
    QString FError;
    bool FCommitted = false;
};

// Writes all of Bytes to an open file, going on after a short write so that a failure tells its
// reason (a disk that filled up under the write, say); false with the reason.
bool WriteAll(QFileDevice &File, const QByteArray &Bytes, QString *Error);

// Replaces the file with Content through a TSafeFile; false with the reason in Error.
bool WriteFileSafely(const QString &FileName, const QByteArray &Content, QString *Error,
                     std::optional<QFileDevice::Permissions> Permissions = std::nullopt);
