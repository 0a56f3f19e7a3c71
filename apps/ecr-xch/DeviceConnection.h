#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class FpEmulator;
class QObject;
namespace FpStateFile {
class Lock;
}

// The device a command works on, opened from a --device spec: the emulated device of a state
// file ("state:PATH", by default the demo's) or a driver on the session bus ("dbus:NAME").
// Opening raises the library's Exception with a message that names what failed. A state file is
// held for the connection's life (FpStateFile::Lock): one in use by another program is refused.
// Its path is used by its bytes (FileNames).
class TDeviceConnection
{
public:
    explicit TDeviceConnection(const QString &Spec);
    ~TDeviceConnection();
    TDeviceConnection(const TDeviceConnection &) = delete;
    TDeviceConnection &operator=(const TDeviceConnection &) = delete;

    // The driver object, as the exchange core takes it.
    QVariant Driver() const;
    // The spec as the device was opened, for messages.
    QString Spec() const { return FSpec; }
    // Raises when what is written into an emulated device could not be kept in its state file,
    // which SaveChanges() would only tell once the device was written: the file, or for a new
    // one its folder, takes no new content. A bus driver keeps its own state.
    void CheckWritable() const;
    // Keeps what was written into an emulated device in its state file; a bus driver keeps its
    // own state. Raises when the file cannot be written.
    void SaveChanges() const;

private:
    QString FSpec;
    QString FStateFile;                  // for an emulated device
    std::unique_ptr<FpStateFile::Lock> FStateLock;
    std::unique_ptr<FpEmulator> FEmulator;
    std::unique_ptr<QObject> FBusDriver;
};
