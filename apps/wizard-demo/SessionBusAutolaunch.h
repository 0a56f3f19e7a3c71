#pragma once

// Without a session bus address, libdbus starts a bus of its own for the first program that asks
// for one (dbus-launch's autolaunch on X11), and that bus outlives the program. Qt's platform
// integration asks at start (the accessibility bridge, the platform theme), though the demo on
// its own emulated device needs no bus. Prevent() makes that first connection fail instead, when
// nothing tells where a bus is: no address and no user bus socket ($XDG_RUNTIME_DIR/bus). Call it
// before the application object is made.
namespace SessionBusAutolaunch {

void Prevent();

} // namespace SessionBusAutolaunch
