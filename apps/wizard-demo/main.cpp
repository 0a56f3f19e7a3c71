// A small host program: it loads the dialog library at run time, as a cash-register
// program would, and opens the dialog on the emulated fiscal printer, in this program or
// served on the session bus.
#include "DemoOptions.h"
#include "DemoPalette.h"
#include "DemoText.h"
#include "DialogAutomation.h"
#include "EarlyArguments.h"
#include "FpDeviceAddress.h"
#include "FpEmulator.h"
#include "FpResultCodes.h"
#include "FpStateFile.h"
#include "ProgramOutput.h"
#include "SessionBusAutolaunch.h"
#include "StateSaving.h"
#include "ToolTranslation.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusInterface>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLibrary>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QVariant>
#include <QWidget>

#include <csignal>
#include <exception>
#include <memory>
#include <optional>

namespace {

using WizardShowFunction = void (*)(bool, const QFont *, const QVariant *);

using ProgramOutput::printLine;
using ProgramOutput::printMessage;

// The theme's icon where the desktop has one installed, else the program's own; a PNG beside the
// drawing, since Qt's SVG icon engine may be absent.
QIcon ProgramIcon()
{
    QIcon own(QStringLiteral(":/icons/ecrwizard-demo.png"));
    own.addFile(QStringLiteral(":/icons/ecrwizard-demo.svg"));
    return QIcon::fromTheme(QStringLiteral("ecrwizard-demo"), own);
}

bool HasDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

// The library by its soname: beside the program as installed, then where a build puts it
// (lib/ beside bin/). A library found nowhere there is left to the loader's own path.
QStringList LibraryCandidates()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString soname = QStringLiteral(ECRWIZARD_SONAME);
    return {appDir + QStringLiteral("/" ECRWIZARD_INSTALLED_LIBRARY_DIR "/") + soname, appDir + u'/' + soname,
            appDir + QStringLiteral("/" ECRWIZARD_BUILD_LIBRARY_DIR "/") + soname};
}

// Sets up the emulated device in this program from its state file. False, with the reason told,
// when the file is there but cannot be loaded.
bool LoadLocalDevice(FpEmulator &Device, const DemoOptions &Options)
{
    Device.setLinkBaud(Options.linkBaud);
    const FpStateFile::LoadResult loaded = FpStateFile::load(Device, Options.stateFile);
    if (loaded.outcome == FpStateFile::LoadResult::Outcome::Refused) {
        printMessage(stderr, loaded.message);
        return false;
    }
    // A screenshot saves nothing, so the notice would not be true.
    if (loaded.outcome == FpStateFile::LoadResult::Outcome::NotThereYet && Options.stateFileGiven
        && Options.screenshotFile.isEmpty())
        printMessage(stderr, loaded.message);
    if (Options.readOnlyNames) {
        for (int purpose : {66, 67, 68, 223})
            Device.setCaptionReadOnly(purpose, true);
    }
    if (Options.readErrorPurpose >= 0) {
        if (Options.readErrorCaption)
            Device.injectCaptionFault(Options.readErrorPurpose, FpResult::NoLink, FpEmulator::Access::Read);
        else
            Device.injectValueFault(Options.readErrorPurpose, FpResult::NoLink, FpEmulator::Access::Read);
    }
    return true;
}

// The device service's object on the session bus; null, with the reason told, when it is not there.
std::unique_ptr<QDBusInterface> OpenBusDevice(const QString &BusName)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        printLine(stderr, Demo::tr("wizard-demo: no session bus: %1").arg(bus.lastError().message()));
        return nullptr;
    }
    auto device = std::make_unique<QDBusInterface>(BusName, QLatin1String(FpDeviceAddress::ObjectPath),
                                                   QLatin1String(FpDeviceAddress::Interface), bus);
    if (!device->isValid()) {
        printLine(stderr, Demo::tr("wizard-demo: no device service %1 on the session bus: %2")
                              .arg(BusName, device->lastError().message()));
        return nullptr;
    }
    return device;
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // A save past the file size limit then fails with its reason, told, instead of ending the
    // program unsaid.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The application object takes Qt's options out of the command line before it is parsed; made
    // without a display, it would end the program, so it is made offscreen then, and the demo
    // refuses to go on once it knows that no screenshot was asked for (--help needs no display).
    const EarlyArguments early = EarlyArguments::Scan(argc, argv);
    if (early.screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool noDisplay = !early.platformGiven && !HasDisplay();
    if (noDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!early.busDevice)
        SessionBusAutolaunch::Prevent();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("wizard-demo"));
    QApplication::setApplicationVersion(QStringLiteral(ECRWIZARD_TOOLS_VERSION));
    ToolTranslation::Install(app, QStringLiteral("ecrwizard-demo"));
    const DemoOptions options = DemoOptions::Parse(QCoreApplication::arguments());
    if (const std::optional<int> status = ProgramCommandLine::answer(options))
        return *status;
    if (noDisplay) {
        printLine(stderr, Demo::tr("wizard-demo: there is no display here; use --screenshot FILE "
                                   "to render the dialog to a PNG instead."));
        return 2;
    }

    // The import's file dialog is answered by the demo itself: it must be Qt's own widget.
    if (!options.importFile.isEmpty())
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication::setApplicationDisplayName(QStringLiteral("Драйвер ККМ"));
    DemoPalette::Apply(options.palette);
    QApplication::setWindowIcon(ProgramIcon());
    // The dialog speaks Russian, so Qt's own dialogs (the file dialogs of the exchange) should too,
    // whatever the language of the command line.
    ToolTranslation::RemoveQtCatalogue(app);
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    FpEmulator localDevice;
    localDevice.setTracing(false); // a dialog open for long would only grow a trace
    std::unique_ptr<QDBusInterface> busDevice;
    // Held until the device is saved: no other program uses the state file meanwhile.
    std::optional<FpStateFile::Lock> stateLock;
    if (options.busName.isEmpty()) {
        stateLock.emplace(options.stateFile);
        if (stateLock->refused()) {
            printMessage(stderr, stateLock->message());
            return 2;
        }
        if (!LoadLocalDevice(localDevice, options))
            return 2;
    } else {
        busDevice = OpenBusDevice(options.busName);
        if (!busDevice)
            return 2;
    }

    QLibrary library(QStringLiteral(ECRWIZARD_SONAME));
    for (const QString &candidate : LibraryCandidates()) {
        if (QFileInfo::exists(candidate)) {
            library.setFileName(candidate);
            break;
        }
    }
    const auto wizardShow = reinterpret_cast<WizardShowFunction>(library.resolve("WizardShow"));
    if (!wizardShow) {
        printLine(stderr, Demo::tr("wizard-demo: cannot load WizardShow from the dialog library: %1")
                              .arg(library.errorString()));
        return 1;
    }

    int result = 0;
    std::unique_ptr<DialogAutomation> automation;
    if (DialogAutomation::IsNeeded(options))
        automation = std::make_unique<DialogAutomation>(options);

    const QFont font = QApplication::font();
    QObject *const device = busDevice ? static_cast<QObject *>(busDevice.get()) : &localDevice;
    const QVariant driver = QVariant::fromValue<QObject *>(device);
    try {
        wizardShow(options.readOnly, &font, &driver);
    } catch (const std::exception &error) {
        printMessage(stderr, QString::fromUtf8(error.what()));
        result = 1;
    }
    if (automation && !automation->Succeeded())
        result = 1;

    if (!busDevice && options.screenshotFile.isEmpty()) {
        QString error;
        if (!StateSaving::save(localDevice, options.stateFile, &error)) {
            printMessage(stderr, error);
            result = 1;
        }
    }
    return result;
}
