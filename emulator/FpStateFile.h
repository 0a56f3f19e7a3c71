#pragma once

#include <QString>

class FpEmulator;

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

} // namespace FpStateFile
