#include "StateSaving.h"

#include "FpEmulator.h"

#include <QDir>
#include <QFileInfo>

namespace StateSaving {

bool save(const FpEmulator &device, const QString &file, QString *error)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    return device.saveState(file, error);
}

} // namespace StateSaving
