#pragma once

#include <QString>

#include <memory>

class FpEmulator;
class QLockFile;

// Loading the emulated device from its state file, alike in every program. A file that is not
// there yet is the default device, which the program saves there later. A file that is there but
// cannot be loaded is refused: the program stops, since a default device in its place would lose
// what is then applied to it, or be taken for the file's device.
namespace FpStateFile {

struct LoadResult
{
    enum class Outcome { Loaded, NotThereYet, Refused };
    Outcome outcome = Outcome::Refused;
    // One line naming the file: for NotThereYet the notice that the default device is used and
    // saved there, for Refused the reason and how to go on; empty when Loaded.
    QString message;
};

// Anything but a plain file (a folder, a FIFO, a device) is refused before it is opened: a FIFO
// would block the reading, and a device such as /dev/zero would never end it. A refused file is
// left as it is, and so is the device.
LoadResult load(FpEmulator &device, const QString &path);

// A state file held for one program's whole use of it, so that no other program's device
// overwrites what this one saves there, or is overwritten by it: a lock file beside the file
// (symbolic links followed, to a file not there yet too), "<file>.lock", which names the
// holder's program and pid, so that every path to the file takes the same lock. A holder
// that died leaves its lock stale, and the next program takes it over. Taken at once or refused,
// never waited for; released when the object goes.
//
// The folder is made when it is missing, as the programs make it when they save. Where no lock
// file can be made (a folder that takes no new file), the state file cannot be replaced there
// either, since its new content is written beside it first: it can only be read, and is not
// locked. Anything there but a plain file is not locked either; load() refuses it.
class Lock
{
public:
    explicit Lock(const QString &path);
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    // True when another program holds the file; message() then says so in one line, naming the
    // file and, where the lock file tells, the holder.
    bool refused() const { return !m_message.isEmpty(); }
    QString message() const { return m_message; }

private:
    std::unique_ptr<QLockFile> m_lockFile;
    QString m_message;
};

} // namespace FpStateFile
