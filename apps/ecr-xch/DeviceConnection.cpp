#include "DeviceConnection.h"

#include "FpDeviceAddress.h"
#include "FpEmulator.h"
#include "FpStateFile.h"
#include "platform/Exception.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusInterface>
#include <QDir>
#include <QFileInfo>

TDeviceConnection::TDeviceConnection(const QString &Spec)
    : FSpec(Spec.isEmpty() ? QStringLiteral("state:") + FpDeviceAddress::DefaultStateFile() : Spec)
{
    QString Error;
    const std::optional<FpDeviceAddress::Address> Address = FpDeviceAddress::parse(FSpec, &Error);
    if (!Address)
        throw Exception(Error);
    if (Address->kind == FpDeviceAddress::Address::Kind::StateFile) {
        FStateFile = Address->target;
        FEmulator = std::make_unique<FpEmulator>();
        FEmulator->setTracing(false); // a trace of a large import would only grow
        const FpStateFile::LoadResult Loaded = FpStateFile::load(*FEmulator, FStateFile);
        if (Loaded.outcome == FpStateFile::LoadResult::Outcome::Refused)
            throw Exception(Loaded.message);
    } else {
        const QString &Name = Address->target;
        auto Interface = std::make_unique<QDBusInterface>(Name, QString::fromLatin1(FpDeviceAddress::ObjectPath),
                                                          QString::fromLatin1(FpDeviceAddress::Interface),
                                                          QDBusConnection::sessionBus());
        if (!Interface->isValid())
            throw Exception(QStringLiteral("the driver service %1 is not reachable on the session bus: %2")
                                .arg(Name, Interface->lastError().message()));
        FBusDriver = std::move(Interface);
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
