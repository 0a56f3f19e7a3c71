#pragma once

#include <QString>

// Where the emulated device lives outside one program: the state file the demo keeps it in,
// and its name and object on the session bus when a service serves it.
namespace FpDeviceAddress {

// $XDG_DATA_HOME/wizard-demo/emulated-device.json (~/.local/share/... when the variable is unset).
QString DefaultStateFile();

// The service's well-known name unless its command line gives another, its one object, and the
// interface that carries the driver's members by their names.
inline constexpr char DefaultBusName[] = "org.ecrwizard.FpEmulator";
inline constexpr char ObjectPath[] = "/FiscalPrinter";
inline constexpr char Interface[] = "org.ecrwizard.FiscalPrinter";

} // namespace FpDeviceAddress
