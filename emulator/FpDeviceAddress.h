#pragma once

#include <QString>

#include <optional>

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

// A device as a command line names it: "state:PATH", the emulated device kept in the state file
// PATH, or "dbus:NAME", a device served on the session bus under NAME.
struct Address
{
    enum class Kind { StateFile, BusName };
    Kind kind = Kind::StateFile;
    QString target; // the state file's path or the bus name, as given
};

// The address that text names; std::nullopt when it names none (an empty path or name, or
// another form), with *error saying so in one line that quotes text.
std::optional<Address> parse(const QString &text, QString *error);

} // namespace FpDeviceAddress
