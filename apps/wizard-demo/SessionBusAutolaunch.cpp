#include "SessionBusAutolaunch.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>

namespace SessionBusAutolaunch {

void Prevent()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray Runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat Socket = {};
    if (!Runtime.isEmpty() && ::stat((Runtime + "/bus").constData(), &Socket) == 0 && S_ISSOCK(Socket.st_mode))
        return;
    // An address of no transport libdbus has: a connection to the session bus then fails at once
    // ("Unknown address type") instead of autolaunching a bus that outlives the demo.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace SessionBusAutolaunch
