#pragma once

#include <QProcess>
#include <QString>

#include <memory>

class QDBusInterface;

// The device service (fpemulator-service) run by a test on the test's own session bus, under a
// name no other service of the run has, with the state file given.
class TBusService
{
public:
    // Options: more of the service's command line (--link-baud N).
    explicit TBusService(const QString &StateFile, const QStringList &Options = {});
    ~TBusService();

    TBusService(const TBusService &) = delete;
    TBusService &operator=(const TBusService &) = delete;

    // Starts the service and waits until its name is on the bus.
    bool Start();
    // SIGTERM, as a session ends it; true when it saved and exited cleanly.
    bool Stop();
    // Gone without a word, and its name with it.
    bool Kill();
    // The service keeps its name but answers nothing until it is resumed.
    void Pause();
    void Resume();

    QString Name() const { return FName; }
    // An interface to the service's device, as a host makes one; TimeoutMs < 0 leaves the bus default.
    std::unique_ptr<QDBusInterface> Connect(int TimeoutMs = -1) const;
    // The same over a connection of its own, named Client: another client of the service, as
    // another program would be. Leaves the bus with QDBusConnection::disconnectFromBus(Client).
    std::unique_ptr<QDBusInterface> ConnectAs(const QString &Client) const;
    QString StateFile() const { return FStateFile; }

private:
    bool NameOnBus() const;

    QString FName;
    QString FStateFile;
    QProcess FProcess;
    bool FPaused = false;
};
