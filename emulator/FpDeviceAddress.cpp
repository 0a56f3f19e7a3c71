#include "FpDeviceAddress.h"

#include <QDir>
#include <QStandardPaths>

namespace FpDeviceAddress {

QString DefaultStateFile()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
#ifdef Q_OS_WIN
    base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    return base + QStringLiteral("/wizard-demo/emulated-device.json");
}

} // namespace FpDeviceAddress
