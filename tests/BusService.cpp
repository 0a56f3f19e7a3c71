#include "BusService.h"

#include "FpDeviceAddress.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <csignal>

namespace {

constexpr int WaitMs = 20000;

QString UniqueName()
{
    static int Count = 0;
    return QStringLiteral("org.ecrwizard.Test.p%1n%2").arg(QCoreApplication::applicationPid()).arg(++Count);
}

} // namespace

TBusService::TBusService(const QString &StateFile, const QStringList &Options)
    : FName(UniqueName())
    , FStateFile(StateFile)
{
    FProcess.setProgram(QStringLiteral(FPEMULATOR_SERVICE));
    FProcess.setArguments(QStringList{QStringLiteral("--name"), FName, QStringLiteral("--state"), FStateFile} + Options);
    FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
}

TBusService::~TBusService()
{
    if (FProcess.state() != QProcess::NotRunning)
        Kill();
}

bool TBusService::NameOnBus() const
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(FName);
}

bool TBusService::Start()
{
    QDBusServiceWatcher watcher(FName, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
    FProcess.start();
    if (!FProcess.waitForStarted(WaitMs))
        return false;
    const QDeadlineTimer deadline(WaitMs);
    while (!NameOnBus()) {
        if (FProcess.state() != QProcess::Running || deadline.hasExpired())
            return false;
        registered.wait(100);
    }
    return true;
}

bool TBusService::Stop()
{
    Resume();
    FProcess.terminate();
    return FProcess.waitForFinished(WaitMs) && FProcess.exitStatus() == QProcess::NormalExit
        && FProcess.exitCode() == 0;
}

bool TBusService::Kill()
{
    Resume();
    FProcess.kill();
    FProcess.waitForFinished(WaitMs);
    QDBusServiceWatcher watcher(FName, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration);
    QSignalSpy unregistered(&watcher, &QDBusServiceWatcher::serviceUnregistered);
    const QDeadlineTimer deadline(WaitMs);
    while (NameOnBus()) {
        if (deadline.hasExpired())
            return false;
        unregistered.wait(100);
    }
    return FProcess.state() == QProcess::NotRunning;
}

void TBusService::Pause()
{
    if (::kill(pid_t(FProcess.processId()), SIGSTOP) == 0)
        FPaused = true;
}

void TBusService::Resume()
{
    if (FPaused && ::kill(pid_t(FProcess.processId()), SIGCONT) == 0)
        FPaused = false;
}

std::unique_ptr<QDBusInterface> TBusService::ConnectAs(const QString &Client) const
{
    const QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, Client);
    return std::make_unique<QDBusInterface>(FName, QLatin1String(FpDeviceAddress::ObjectPath),
                                            QLatin1String(FpDeviceAddress::Interface), connection);
}

std::unique_ptr<QDBusInterface> TBusService::Connect(int TimeoutMs) const
{
    auto device = std::make_unique<QDBusInterface>(FName, QLatin1String(FpDeviceAddress::ObjectPath),
                                                   QLatin1String(FpDeviceAddress::Interface),
                                                   QDBusConnection::sessionBus());
    if (TimeoutMs >= 0)
        device->setTimeout(TimeoutMs);
    return device;
}
