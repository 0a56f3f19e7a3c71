#include "DeviceConnection.h"

#include "FileNames.h"

#include "FpDeviceAddress.h"
#include "FpEmulator.h"
#include "FpStateFile.h"
#include "XchText.h"
#include "platform/Exception.h"
#include "platform/SafeFile.h"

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
        FStateLock = std::make_unique<FpStateFile::Lock>(FileNames::SpelledPlace(FStateFile));
        if (FStateLock->refused())
            throw Exception(FStateLock->message());
        FEmulator = std::make_unique<FpEmulator>();
        FEmulator->setTracing(false); // a trace of a large import would only grow
        const FpStateFile::LoadResult Loaded = FpStateFile::load(*FEmulator, FileNames::ReadPath(FStateFile));
        if (Loaded.outcome == FpStateFile::LoadResult::Outcome::Refused)
            throw Exception(Loaded.message);
    } else {
        const QString &Name = Address->target;
        auto Interface = std::make_unique<QDBusInterface>(Name, QString::fromLatin1(FpDeviceAddress::ObjectPath),
                                                          QString::fromLatin1(FpDeviceAddress::Interface),
                                                          QDBusConnection::sessionBus());
        if (!Interface->isValid())
            throw Exception(Xch::tr("the driver service %1 is not reachable on the session bus: %2")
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

void TDeviceConnection::CheckWritable() const
{
    if (!FEmulator)
        return;
    QString Reason;
    try {
        // The save's own first step, undone: its new file made beside the state file.
        const TWriteTarget Target(FStateFile);
        TSafeFile Probe(Target.Path());
        if (!Probe.Open())
            Reason = Probe.ErrorString();
    } catch (const Exception &Error) {
        Reason = Error.message();
    }
    if (!Reason.isEmpty())
        throw Exception(Xch::tr("the device state file %1 cannot be written (%2); nothing was imported")
                            .arg(FStateFile, Reason));
}

void TDeviceConnection::SaveChanges() const
{
    if (!FEmulator)
        return;
    // The demo's default file may not have a folder yet.
    if (FileNames::Spelled(FStateFile))
        QDir().mkpath(QFileInfo(FStateFile).absolutePath());
    TWriteTarget Target(FStateFile);
    QString Error;
    if (!FEmulator->saveState(Target.Path(), &Error))
        throw Exception(Error);
    Target.Commit();
}
