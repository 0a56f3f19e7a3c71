#include "driver/DeviceClaim.h"

#include "driver/BusDriver.h"
#include "driver/DriverAccess.h"

#include <QDBusAbstractInterface>

TDeviceClaim::TDeviceClaim(const QVariant &Driver, const QString &Reason)
{
    QDBusAbstractInterface *bus = BusDriver::Interface(DriverAccess::DriverObject(Driver));
    if (!bus || !BusDriver::Offers(bus, "Claim"))
        return;
    BusDriver::CallWith(bus, "Claim", {Reason}, "");
    FInterface = bus;
}

TDeviceClaim::~TDeviceClaim()
{
    try {
        Release();
    } catch (...) {
        // The work has failed already, and its error is the one told.
    }
}

void TDeviceClaim::Release()
{
    if (!FInterface)
        return;
    QDBusAbstractInterface *bus = FInterface;
    FInterface = nullptr;
    BusDriver::CallWith(bus, "Release", {}, "");
}
