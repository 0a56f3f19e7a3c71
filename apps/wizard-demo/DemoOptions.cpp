#include "DemoOptions.h"
#include "DemoPalette.h"

#include "FpDeviceAddress.h"
#include "DemoText.h"

#include <QFileInfo>

DemoOptions DemoOptions::Parse(const QStringList &arguments)
{
    ProgramCommandLine commandLine(QStringLiteral("wizard-demo"));
    QCommandLineParser &parser = commandLine.parser();
    parser.setApplicationDescription(
        Demo::tr("Opens the equipment-parameters dialog on an emulated model-106 fiscal printer."));
    const QCommandLineOption readOnly(QStringLiteral("read-only"),
                                      Demo::tr("Open the dialog in view-only mode."));
    const QCommandLineOption device(QStringLiteral("device"),
                                    Demo::tr("The device: state:FILE, the emulated device in this program "
                                             "with its state file (as --state), or dbus:NAME, the device "
                                             "service (fpemulator-service) with that name on the session bus."),
                                    Demo::tr("DEVICE"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        Demo::tr("Render the dialog offscreen to a PNG file and exit."),
                                        Demo::tr("FILE"));
    const QCommandLineOption tab(QStringLiteral("tab"),
                                 Demo::tr("Switch to tab N once the dialog shows "
                                          "(1 Основные, 2 Оплата, 3 Клише/реклама)."),
                                 Demo::tr("N"));
    const QCommandLineOption readOnlyNames(QStringLiteral("read-only-names"),
                                           Demo::tr("The device refuses to change the names of "
                                                    "payment methods 1 to 4."));
    const QCommandLineOption readError(
        QStringLiteral("read-error"),
        Demo::tr("The emulated device answers \"no link\" whenever the setting is read: V<n> for value "
                 "purpose n, C<n> for caption purpose n (V60 is the line spacing on Основные)."),
        Demo::tr("SETTING"));
    const QCommandLineOption exportTree(
        QStringLiteral("export-tree"),
        Demo::tr("For scripts: press \"Экспорт\" once the dialog shows (and its tab is read); "
                 "--screenshot then renders the tree of the groups to export instead of the dialog."));
    const QCommandLineOption import(
        QStringLiteral("import"),
        Demo::tr("For scripts: press \"Импорт\" once the dialog shows (and its tab is read) and "
                 "answer its file dialog with FILE; --screenshot then renders the message the "
                 "import ends with, or the dialog when there is none."),
        Demo::tr("FILE"));
    const QCommandLineOption titleBar(QStringLiteral("title-bar"),
                                      Demo::tr("With --screenshot, draw the window's title bar above "
                                               "the picture, as a window frame would show it."));
    parser.addOption(readOnly);
    commandLine.addStateOption(Demo::tr("The emulated device's state file (default: %1)."));
    parser.addOption(device);
    commandLine.addLinkBaudOption();
    parser.addOptions({screenshot, tab, readOnlyNames, readError, exportTree, import, titleBar});
    const QCommandLineOption palette = DemoPalette::Option();
    parser.addOption(palette);
    commandLine.addVersionOption();

    DemoOptions options;
    if (!commandLine.parse(arguments, options))
        return options;
    options.readOnly = parser.isSet(readOnly);
    options.screenshotFile = parser.value(screenshot);
    options.readOnlyNames = parser.isSet(readOnlyNames);
    if (parser.isSet(readError)) {
        const QString setting = parser.value(readError);
        bool ok = false;
        const int purpose = setting.mid(1).toInt(&ok);
        const QChar kind = setting.isEmpty() ? QChar() : setting.at(0).toUpper();
        if (!ok || purpose < 0 || (kind != u'V' && kind != u'C'))
            options.error = Demo::tr("--read-error needs a setting such as V60 or C66, not \"%1\".").arg(setting);
        options.readErrorCaption = kind == u'C';
        options.readErrorPurpose = ok ? purpose : -1;
    }
    if (parser.isSet(device)) {
        QString deviceError;
        const std::optional<FpDeviceAddress::Address> address =
            FpDeviceAddress::parse(parser.value(device), &deviceError);
        if (options.stateFileGiven)
            options.error = Demo::tr("--state and --device both choose the device; give one of them.");
        else if (!address)
            options.error = deviceError;
        else if (address->kind == FpDeviceAddress::Address::Kind::StateFile) {
            options.stateFile = address->target;
            options.stateFileGiven = true;
        } else {
            options.busName = address->target;
            // The service keeps its own state and link.
            if (options.linkBaud != 0 || options.readOnlyNames || options.readErrorPurpose >= 0)
                options.error = Demo::tr("--link-baud, --read-only-names and --read-error set up the emulated "
                                         "device in this program, not a device service.");
        }
    }
    if (parser.isSet(tab)) {
        bool ok = false;
        options.tab = parser.value(tab).toInt(&ok);
        if (!ok || options.tab < 1 || options.tab > 3)
            options.error = Demo::tr("--tab needs 1, 2 or 3, not \"%1\".").arg(parser.value(tab));
    }
    options.exportTree = parser.isSet(exportTree);
    options.titleBar = parser.isSet(titleBar);
    options.palette = parser.value(palette);
    if (const QString paletteError = DemoPalette::Check(options.palette); !paletteError.isEmpty())
        options.error = paletteError;
    if (parser.isSet(import)) {
        // The file dialog takes only an existing file, and would wait for a person otherwise.
        const QFileInfo file(parser.value(import));
        options.importFile = file.absoluteFilePath();
        if (!file.isFile())
            options.error = Demo::tr("--import needs an existing file, not \"%1\".").arg(parser.value(import));
        else if (options.exportTree)
            options.error = Demo::tr("--export-tree and --import press different buttons; give one of them.");
    }
    return options;
}
