#include "DeviceConnection.h"

#include "FpDeviceAddress.h"
#include "FpEmulator.h"
#include "platform/Exception.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusInterface>
#include <QDir>
#include <QFileInfo>

namespace {

const QLatin1String StatePrefix("state:");
const QLatin1String BusPrefix("dbus:");

} // namespace

TDeviceConnection::TDeviceConnection(const QString &Spec)
    : FSpec(Spec.isEmpty() ? QString(StatePrefix) + FpDeviceAddress::DefaultStateFile() : Spec)
{
    if (FSpec.startsWith(StatePrefix)) {
        FStateFile = FSpec.mid(StatePrefix.size());
        if (FStateFile.isEmpty())
            throw Exception(QStringLiteral("the device spec \"%1\" names no state file").arg(FSpec));
        FEmulator = std::make_unique<FpEmulator>();
        // A state file that is not there yet is the default device; one that cannot be read is
        // an error, since saving over it would lose the device it holds.
        if (QFileInfo::exists(FStateFile)) {
            QString Error;
            if (!FEmulator->loadState(FStateFile, &Error))
                throw Exception(Error);
        }
    } else if (FSpec.startsWith(BusPrefix)) {
        const QString Name = FSpec.mid(BusPrefix.size());
        if (Name.isEmpty())
            throw Exception(QStringLiteral("the device spec \"%1\" names no bus service").arg(FSpec));
        auto Interface = std::make_unique<QDBusInterface>(Name, QString::fromLatin1(FpDeviceAddress::ObjectPath),
                                                          QString::fromLatin1(FpDeviceAddress::Interface),
                                                          QDBusConnection::sessionBus());
        if (!Interface->isValid())
            throw Exception(QStringLiteral("the driver service %1 is not reachable on the session bus: %2")
                                .arg(Name, Interface->lastError().message()));
        FBusDriver = std::move(Interface);
    } else {
        throw Exception(QStringLiteral("unknown device spec \"%1\": use state:PATH or dbus:NAME").arg(FSpec));
    }
}

TDeviceConnection::~TDeviceConnection() = default;

QVariant TDeviceConnection::Driver() const
{
    QObject *Object = FEmulator ? static_cast<QObject *>(FEmulator.get()) : FBusDriver.get();
    return QVariant::fromValue<QObject *>(Object);
}

void TDeviceConnection::SaveChanges() const
{
    if (!FEmulator)
        return;
    // The demo's default file may not have a folder yet.
    QDir().mkpath(QFileInfo(FStateFile).absolutePath());
    QString Error;
    if (!FEmulator->saveState(FStateFile, &Error))
        throw Exception(Error);
}
