#include "ServiceOptions.h"

#include "FpDeviceAddress.h"
#include "ServiceText.h"

ServiceOptions ServiceOptions::Parse(const QStringList &arguments)
{
    ProgramCommandLine commandLine(QStringLiteral("fpemulator-service"));
    QCommandLineParser &parser = commandLine.parser();
    parser.setApplicationDescription(
        FpService::tr("Serves an emulated model-106 fiscal printer on the session bus: object %1, interface %2.")
            .arg(QLatin1String(FpDeviceAddress::ObjectPath), QLatin1String(FpDeviceAddress::Interface)));
    const QCommandLineOption name(QStringLiteral("name"),
                                  FpService::tr("The well-known name to take on the session bus (default: %1).")
                                      .arg(QLatin1String(FpDeviceAddress::DefaultBusName)),
                                  FpService::tr("NAME"));
    parser.addOption(name);
    commandLine.addStateOption(FpService::tr("The emulated device's state file, loaded at start and saved "
                                             "on exit (default: %1)."));
    commandLine.addLinkBaudOption();
    commandLine.addVersionOption();

    ServiceOptions options;
    if (commandLine.parse(arguments, options))
        options.busName = parser.isSet(name) ? parser.value(name) : QLatin1String(FpDeviceAddress::DefaultBusName);
    return options;
}
