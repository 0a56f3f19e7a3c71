// A host program as a cash-register application writes one: it links the dialog library, shows
// the dialog on a device, and catches the library's errors.
#include <ecrwizard/ecrwizard.h>

#include <FpEmulator.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Fail(const char *What)
{
    std::fprintf(stderr, "consumer: %s\n", What);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (std::strcmp(EcrWizardVersion(), ECRWIZARD_VERSION_STRING) != 0)
        return Fail("the library loaded is not the one the header belongs to");

    // Nothing here may wait for ever: a dialog that never comes up ends the program.
    QTimer::singleShot(120000, [] {
        std::fprintf(stderr, "consumer: the dialog did not come up and close\n");
        std::_Exit(3);
    });

    // "Отмена" once the dialog is up and its tab is read.
    bool cancelled = false;
    QTimer cancel;
    cancel.setInterval(20);
    QObject::connect(&cancel, &QTimer::timeout, [&cancelled] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isEnabled() || dialog->objectName() != QLatin1String("frmWizardPilotfr"))
            return;
        if (auto *button = dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))) {
            cancelled = true;
            button->click();
        }
    });
    cancel.start();

    FpEmulator device;
    const QVariant driver = QVariant::fromValue<QObject *>(&device);
    try {
        WizardShow(false, nullptr, &driver);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "consumer: %s\n", error.what());
        return Fail("the dialog failed on the emulated device");
    }
    cancel.stop();
    if (!cancelled)
        return Fail("the dialog closed without being cancelled");
    if (device.trace().isEmpty())
        return Fail("the dialog read nothing from the device");

    // A driver argument that is no driver comes back as the library's own error type.
    const QVariant notADriver = QStringLiteral("no driver");
    try {
        WizardShow(false, nullptr, &notADriver);
    } catch (const Exception &error) {
        std::printf("consumer: the dialog came up on %s %s and closed; a bad driver: \"%s\"\n",
                    "libecrwizard", EcrWizardVersion(), error.what());
        return error.message().isEmpty() ? Fail("the error has no message") : 0;
    } catch (...) {
        return Fail("a bad driver came back as something else than Exception");
    }
    return Fail("a bad driver was taken");
}
