// Serves one emulated fiscal printer on the session bus, so that a host in another process
// reaches it through a QDBusInterface by the driver's member names.
#include "FpBusDevice.h"
#include "FpDeviceAddress.h"
#include "FpEmulator.h"
#include "FpStateFile.h"
#include "ServiceOptions.h"
#include "TerminationSignals.h"
#include "ServiceText.h"
#include "ToolTranslation.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {

void PrintLine(FILE *stream, const QString &text)
{
    std::fprintf(stream, "fpemulator-service: %s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

bool SaveDevice(const FpEmulator &Device, const QString &StateFile, QString *Error)
{
    // The default file may not have a folder yet.
    QDir().mkpath(QFileInfo(StateFile).absolutePath());
    return Device.saveState(StateFile, Error);
}

} // namespace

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
    QString helpText;
    const ServiceOptions options = ServiceOptions::Parse(QCoreApplication::arguments(), &helpText);
    if (!options.error.isEmpty()) {
        PrintLine(stderr, FpService::tr("%1 (see --help)").arg(options.error));
        return 2;
    }
    if (options.helpShown) {
        std::fprintf(stdout, "%s\n", helpText.toLocal8Bit().constData());
        return 0;
    }
    if (options.versionShown) {
        std::fprintf(stdout, "%s %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                     qUtf8Printable(QCoreApplication::applicationVersion()));
        return 0;
    }

    // Set up before the name is taken, so that a stop asked for at any time after it saves.
    TerminationSignals stops;
    if (!stops.isActive()) {
        PrintLine(stderr, FpService::tr("cannot watch for SIGTERM, SIGINT and SIGHUP"));
        return 1;
    }
    QObject::connect(&stops, &TerminationSignals::received, &app, [] { QCoreApplication::quit(); });

    // A state file in use by another program, or one that cannot be loaded, is told before the
    // bus is touched; the file is held until the service's last save.
    const FpStateFile::Lock stateLock(options.stateFile);
    if (stateLock.refused()) {
        PrintLine(stderr, stateLock.message());
        return 2;
    }
    FpEmulator device;
    device.setTracing(false);
    device.setLinkBaud(options.linkBaud);
    const FpStateFile::LoadResult loaded = FpStateFile::load(device, options.stateFile);
    if (loaded.outcome == FpStateFile::LoadResult::Outcome::Refused) {
        PrintLine(stderr, loaded.message);
        return 2;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        PrintLine(stderr, FpService::tr("no session bus: %1").arg(bus.lastError().message()));
        return 2;
    }
    FpBusDevice served(
        device, [&device, &options](QString *error) { return SaveDevice(device, options.stateFile, error); }, bus);
    // A service nobody can reach any more would only hold the state file from the programs that
    // could use it: it saves what it acknowledged and ends, as on SIGTERM.
    QObject::connect(&served, &FpBusDevice::busLost, &app, [] {
        PrintLine(stderr, FpService::tr("the session bus is gone; saving the device and ending"));
        QCoreApplication::quit();
    });
    if (!bus.registerVirtualObject(QLatin1String(FpDeviceAddress::ObjectPath), &served, QDBusConnection::SingleNode)) {
        PrintLine(stderr, FpService::tr("cannot export %1: %2")
                              .arg(QLatin1String(FpDeviceAddress::ObjectPath), bus.lastError().message()));
        return 1;
    }
    if (!bus.registerService(options.busName)) {
        const QDBusError error = bus.lastError();
        if (bus.interface()->isServiceRegistered(options.busName))
            PrintLine(stderr, FpService::tr("the name %1 is already taken on the session bus").arg(options.busName));
        else
            PrintLine(stderr, FpService::tr("cannot take the name %1 on the session bus: %2")
                                  .arg(options.busName, error.message()));
        return 2;
    }
    // Only the service that serves says what becomes of its state file.
    if (loaded.outcome == FpStateFile::LoadResult::Outcome::NotThereYet && options.stateFileGiven)
        PrintLine(stderr, loaded.message);
    PrintLine(stdout, FpService::tr("serving %1 %2 (%3)")
                          .arg(options.busName, QLatin1String(FpDeviceAddress::ObjectPath),
                               QLatin1String(FpDeviceAddress::Interface)));

    app.exec();

    bus.unregisterService(options.busName);
    bus.unregisterObject(QLatin1String(FpDeviceAddress::ObjectPath));
    QString error;
    if (!SaveDevice(device, options.stateFile, &error)) {
        PrintLine(stderr, error);
        return 1;
    }
    return 0;
}
