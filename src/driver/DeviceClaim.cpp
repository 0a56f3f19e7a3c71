#include "driver/DeviceClaim.h"

#include "driver/BusDriver.h"
#include "driver/DriverAccess.h"

#include <QDBusAbstractInterface>

TDeviceClaim::TDeviceClaim(const QVariant &Driver, const QString &Reason)
{
    QDBusAbstractInterface *bus = BusDriver::Interface(DriverAccess::DriverObject(Driver));
    if (!bus || !BusDriver::Offers(bus, FiscalPrinterBus::Methods::Claim))
        return;
    try {
        BusDriver::CallWith(bus, FiscalPrinterBus::Methods::Claim, {Reason});
    } catch (...) {
        // A claim not answered in time may still be taken once the device gets to it, and nobody
        // here would release it: the release, sent after it, undoes it then. After a refusal it
        // finds nothing of ours to release.
        BusDriver::Post(bus, FiscalPrinterBus::Methods::Release);
        throw;
    }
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
    BusDriver::CallWith(bus, FiscalPrinterBus::Methods::Release, {});
}
