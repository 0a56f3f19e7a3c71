#include "ServiceOptions.h"

#include "FpDeviceAddress.h"
#include "ServiceText.h"

#include "CommandLineHelp.h"

#include <QCommandLineParser>

ServiceOptions ServiceOptions::Parse(const QStringList &arguments, QString *helpText)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        FpService::tr("Serves an emulated model-106 fiscal printer on the session bus: object %1, interface %2.")
            .arg(QLatin1String(FpDeviceAddress::ObjectPath), QLatin1String(FpDeviceAddress::Interface)));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  FpService::tr("Show this help and exit."));
    const QCommandLineOption name(QStringLiteral("name"),
                                  FpService::tr("The well-known name to take on the session bus (default: %1).")
                                      .arg(QLatin1String(FpDeviceAddress::DefaultBusName)),
                                  FpService::tr("NAME"));
    const QCommandLineOption state(QStringLiteral("state"),
                                   FpService::tr("The emulated device's state file, loaded at start and saved "
                                                 "on exit (default: %1).")
                                       .arg(FpDeviceAddress::DefaultStateFile()),
                                   FpService::tr("FILE"));
    const QCommandLineOption baud(QStringLiteral("link-baud"),
                                  FpService::tr("Emulate the serial link's delay at N baud (0: none)."),
                                  FpService::tr("N"));
    parser.addOptions({help, name, state, baud});
    const QCommandLineOption version = parser.addVersionOption();
    *helpText = HelpWithProgramName(parser, QStringLiteral("fpemulator-service"));

    ServiceOptions options;
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.error = FpService::tr("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return options;
    }
    options.helpShown = parser.isSet(help);
    options.versionShown = parser.isSet(version);
    options.busName = parser.isSet(name) ? parser.value(name) : QLatin1String(FpDeviceAddress::DefaultBusName);
    options.stateFileGiven = parser.isSet(state);
    options.stateFile = options.stateFileGiven ? parser.value(state) : FpDeviceAddress::DefaultStateFile();
    if (parser.isSet(baud)) {
        bool ok = false;
        options.linkBaud = parser.value(baud).toInt(&ok);
        if (!ok || options.linkBaud < 0)
            options.error = FpService::tr("--link-baud needs a baud rate such as 9600 or 115200, not \"%1\".")
                                .arg(parser.value(baud));
    }
    return options;
}
