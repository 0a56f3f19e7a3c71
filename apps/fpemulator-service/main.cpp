// Serves one emulated fiscal printer on the session bus, so that a host in another process
// reaches it through a QDBusInterface by the driver's member names.
#include "FpBusDevice.h"
#include "FpDeviceAddress.h"
#include "FpStateFile.h"
#include "ServiceOptions.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void PrintLine(FILE *stream, const QString &text)
{
    std::fprintf(stream, "fpemulator-service: %s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

// Loads the state file when there is one. False, with the reason told, when it is there but
// cannot be loaded.
bool LoadDevice(FpEmulator &Device, const ServiceOptions &Options)
{
    const FpStateFile::LoadResult loaded = FpStateFile::load(Device, Options.stateFile);
    if (loaded.outcome == FpStateFile::LoadResult::Outcome::Refused) {
        PrintLine(stderr, loaded.message);
        return false;
    }
    if (loaded.outcome == FpStateFile::LoadResult::Outcome::NotThereYet && Options.stateFileGiven)
        PrintLine(stderr, loaded.message);
    return true;
}

bool SaveDevice(const FpEmulator &Device, const QString &StateFile)
{
    QDir().mkpath(QFileInfo(StateFile).absolutePath());
    QString error;
    if (Device.saveState(StateFile, &error))
        return true;
    PrintLine(stderr, error);
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fpemulator-service"));
    QString helpText;
    const ServiceOptions options = ServiceOptions::Parse(QCoreApplication::arguments(), &helpText);
    if (!options.error.isEmpty()) {
        PrintLine(stderr, QStringLiteral("%1 (see --help)").arg(options.error));
        return 2;
    }
    if (options.helpShown) {
        std::fprintf(stdout, "%s\n", helpText.toLocal8Bit().constData());
        return 0;
    }

    // Set up before the name is taken, so that a stop asked for at any time after it saves.
    TerminationSignals stops;
    if (!stops.isActive()) {
        PrintLine(stderr, QStringLiteral("cannot watch for SIGTERM, SIGINT and SIGHUP"));
        return 1;
    }
    QObject::connect(&stops, &TerminationSignals::received, &app, [] { QCoreApplication::quit(); });

    FpBusDevice device;
    device.setTracing(false);
    device.setLinkBaud(options.linkBaud);
    // Before the bus: a device that is not the file's is never served.
    if (!LoadDevice(device, options))
        return 2;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        PrintLine(stderr, QStringLiteral("no session bus: %1").arg(bus.lastError().message()));
        return 2;
    }
    // The driver's members only: its properties and its result-code methods, by their names.
    if (!bus.registerObject(QLatin1String(FpDeviceAddress::ObjectPath), QLatin1String(FpDeviceAddress::Interface),
                            &device, QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllInvokables)) {
        PrintLine(stderr, QStringLiteral("cannot export %1: %2")
                              .arg(QLatin1String(FpDeviceAddress::ObjectPath), bus.lastError().message()));
        return 1;
    }
    if (!bus.registerService(options.busName)) {
        const QDBusError error = bus.lastError();
        if (bus.interface()->isServiceRegistered(options.busName))
            PrintLine(stderr, QStringLiteral("the name %1 is already taken on the session bus").arg(options.busName));
        else
            PrintLine(stderr, QStringLiteral("cannot take the name %1 on the session bus: %2")
                                  .arg(options.busName, error.message()));
        return 2;
    }
    PrintLine(stdout, QStringLiteral("serving %1 %2 (%3)")
                          .arg(options.busName, QLatin1String(FpDeviceAddress::ObjectPath),
                               QLatin1String(FpDeviceAddress::Interface)));

    app.exec();

    bus.unregisterService(options.busName);
    bus.unregisterObject(QLatin1String(FpDeviceAddress::ObjectPath));
    return SaveDevice(device, options.stateFile) ? 0 : 1;
}
