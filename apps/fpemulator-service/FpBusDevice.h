#pragma once

#include "FpDeviceAddress.h"
#include "FpEmulator.h"

#include <string_view>

// The emulated device as the service exports it. Qt's property calls over the bus accept only
// an interface that the object's class names itself, whatever name the object was registered
// under, so the class carries the interface's name.
class FpBusDevice : public FpEmulator
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.ecrwizard.FiscalPrinter")

public:
    using FpEmulator::FpEmulator;
};

static_assert(std::string_view(FpDeviceAddress::Interface) == "org.ecrwizard.FiscalPrinter",
              "the class info above names the interface of FpDeviceAddress");
