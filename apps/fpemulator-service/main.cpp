// Serves one emulated fiscal printer on the session bus, so that a host in another process
// reaches it through a QDBusInterface by the driver's member names.
#include "FpBusDevice.h"
#include "FpDeviceAddress.h"
#include "FpEmulator.h"
#include "FpStateFile.h"
#include "ProgramOutput.h"
#include "ServiceOptions.h"
#include "ServiceText.h"
#include "StateSaving.h"
#include "StopSignals.h"
#include "ToolTranslation.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>

#include <csignal>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

using ProgramOutput::printMessage;

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // A save past the file size limit then fails with its reason, answered and told, instead of
    // ending the service with the writes it acknowledged unsaid.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef Q_OS_LINUX
    // The emulated link sleeps for every exchange; the kernel's default slack of 50 µs a sleep
    // would add up over the exchanges of many clients to a link slower than the one asked for.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fpemulator-service"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ECRWIZARD_TOOLS_VERSION));
    ToolTranslation::Install(app, QStringLiteral("ecrwizard-tools"), ToolTranslation::CoreMessages::InProgramLanguage);
    const ServiceOptions options = ServiceOptions::Parse(QCoreApplication::arguments());
    if (const std::optional<int> status = ProgramCommandLine::answer(options))
        return *status;

    // Set up before the name is taken, so that a stop asked for at any time after it saves.
    // Started in the background of a script, it has SIGINT ignored by the shell, and stops on it
    // all the same.
    StopSignals stops(StopSignals::Ignored::Caught);
    if (!stops.isActive()) {
        printMessage(stderr, FpService::tr("cannot watch for SIGTERM, SIGINT and SIGHUP"));
        return 1;
    }
    QObject::connect(&stops, &StopSignals::stopRequested, &app, [] { QCoreApplication::quit(); });

    // A state file in use by another program, or one that cannot be loaded, is told before the
    // bus is touched; the file is held until the service's last save.
    const FpStateFile::Lock stateLock(options.stateFile);
    if (stateLock.refused()) {
        printMessage(stderr, stateLock.message());
        return 2;
    }
    FpEmulator device;
    device.setTracing(false);
    device.setLinkBaud(options.linkBaud);
    const FpStateFile::LoadResult loaded = FpStateFile::load(device, options.stateFile);
    if (loaded.outcome == FpStateFile::LoadResult::Outcome::Refused) {
        printMessage(stderr, loaded.message);
        return 2;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        printMessage(stderr, FpService::tr("no session bus: %1").arg(bus.lastError().message()));
        return 2;
    }
    FpBusDevice served(
        device, [&device, &options](QString *error) { return StateSaving::save(device, options.stateFile, error); }, bus);
    // A service nobody can reach any more would only hold the state file from the programs that
    // could use it: it saves what it acknowledged and ends, as on SIGTERM.
    QObject::connect(&served, &FpBusDevice::busLost, &app, [] {
        printMessage(stderr, FpService::tr("the session bus is gone; saving the device and ending"));
        QCoreApplication::quit();
    });
    if (!bus.registerVirtualObject(QLatin1String(FpDeviceAddress::ObjectPath), &served, QDBusConnection::SingleNode)) {
        printMessage(stderr, FpService::tr("cannot export %1: %2")
                              .arg(QLatin1String(FpDeviceAddress::ObjectPath), bus.lastError().message()));
        return 1;
    }
    if (!bus.registerService(options.busName)) {
        const QDBusError error = bus.lastError();
        if (bus.interface()->isServiceRegistered(options.busName))
            printMessage(stderr, FpService::tr("the name %1 is already taken on the session bus").arg(options.busName));
        else
            printMessage(stderr, FpService::tr("cannot take the name %1 on the session bus: %2")
                                  .arg(options.busName, error.message()));
        return 2;
    }
    // Only the service that serves says what becomes of its state file.
    if (loaded.outcome == FpStateFile::LoadResult::Outcome::NotThereYet && options.stateFileGiven)
        printMessage(stderr, loaded.message);
    printMessage(stdout, FpService::tr("serving %1 %2 (%3)")
                          .arg(options.busName, QLatin1String(FpDeviceAddress::ObjectPath),
                               QLatin1String(FpDeviceAddress::Interface)));

    app.exec();

    bus.unregisterService(options.busName);
    bus.unregisterObject(QLatin1String(FpDeviceAddress::ObjectPath));
    QString error;
    if (!StateSaving::save(device, options.stateFile, &error)) {
        printMessage(stderr, error);
        return 1;
    }
    return 0;
}
