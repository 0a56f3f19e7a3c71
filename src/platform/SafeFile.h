#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// A file replaced as a whole or not at all. The new content goes to a new file beside the
// target; every write, the flush and the sync to the disk are checked, and only when all of them
// succeeded does the new file take the target's name. Until then, and whenever anything fails,
// the target stays exactly as it was, and the new file is removed when the object goes.
//
// A target that is a symbolic link is written through it. An existing target keeps its
// permissions; a new one gets the usual ones of a new file, unless others are asked for.
class TSafeFile
{
public:
    explicit TSafeFile(const QString &Target);
    ~TSafeFile();
    TSafeFile(const TSafeFile &) = delete;
    TSafeFile &operator=(const TSafeFile &) = delete;

    // The permissions the file has once replaced, whatever it had before (e.g. owner only, for a
    // file that holds secrets); the new file is made with them. Before Open().
    void SetPermissions(QFileDevice::Permissions Permissions);

    // Creates the new file beside the target. False, with ErrorString(), when the target is a
    // folder or not a plain file, or its folder takes no new file.
    bool Open();
    // The new file while it is open, for a writer that writes it by name; Commit() then syncs
    // and places whatever that writer left in it.
    QString StagingPath() const;
    // False once anything failed; the error stays and Commit() refuses.
    bool Write(const QByteArray &Bytes);
    // Syncs the new file and puts it in the target's place.
    bool Commit();

    QString Target() const { return FTarget; }
    QString ErrorString() const { return FError; }

private:
    bool Fail(const QString &Reason);

    QString FTarget;      // as given, for messages
    QString FFinalPath;   // where the content goes: the target, or what its link points to
    QFile FStaging;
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
