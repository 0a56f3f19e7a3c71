#include "FpDeviceAddress.h"

#include <QCoreApplication>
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

std::optional<Address> parse(const QString &text, QString *error)
{
    const auto fail = [error](const QString &reason) -> std::optional<Address> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    struct Form {
        QLatin1String prefix;
        Address::Kind kind;
        const char *nothingNamed;
    };
    const Form forms[] = {
        {QLatin1String("state:"), Address::Kind::StateFile, QT_TRANSLATE_NOOP("FpDeviceAddress", "names no state file: use state:PATH")},
        {QLatin1String("dbus:"), Address::Kind::BusName, QT_TRANSLATE_NOOP("FpDeviceAddress", "names no bus service: use dbus:NAME")},
    };
    for (const Form &form : forms) {
        if (!text.startsWith(form.prefix))
            continue;
        const QString target = text.mid(form.prefix.size());
        if (target.isEmpty())
            return fail(QCoreApplication::translate("FpDeviceAddress", "the device spec \"%1\" %2")
                            .arg(text, QCoreApplication::translate("FpDeviceAddress", form.nothingNamed)));
        return Address{form.kind, target};
    }
    return fail(QCoreApplication::translate("FpDeviceAddress", "unknown device spec \"%1\": use state:PATH or dbus:NAME").arg(text));
}

} // namespace FpDeviceAddress
