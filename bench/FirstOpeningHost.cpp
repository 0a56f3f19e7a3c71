// The library's side of the first opening: a host as small as a host can be. It loads the library
// at run time as wizard-demo does, makes an emulated device and opens the dialog; the dialog opens
// on the tab saved in the user's settings, and the process ends at the first paint of that tab
// (FirstPaint.h). Arguments: "<tab> [--census]".
#include "FirstPaint.h"
#include "FpEmulator.h"

#include <QApplication>
#include <QFont>
#include <QLibrary>
#include <QVariant>

#include <cstdio>
#include <exception>

namespace {
using WizardShowFunction = void (*)(bool, const QFont *, const QVariant *);
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const FirstPaint::TArguments arguments = FirstPaint::TArguments::Parse(argc, argv);
    if (arguments.Tab < 0 || arguments.DesignFonts) {
        std::fprintf(stderr, "usage: first_opening_host <tab 0-2> [--census]\n");
        return 2;
    }
    FpEmulator device;
    device.setTracing(false); // as wizard-demo has it
    FirstPaint::TEndAtFirstPaint end(arguments);
    end.MarkOpening();
    QLibrary library(QStringLiteral(ECRWIZARD_LIBRARY_FILE));
    const auto wizardShow = reinterpret_cast<WizardShowFunction>(library.resolve("WizardShow"));
    if (!wizardShow) {
        std::fprintf(stderr, "first_opening_host: %s\n", library.errorString().toLocal8Bit().constData());
        return 2;
    }
    const QFont font = QApplication::font();
    const QVariant driver = QVariant::fromValue<QObject *>(&device);
    try {
        wizardShow(false, &font, &driver);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "first_opening_host: %s\n", error.what());
        return 2;
    }
    std::fprintf(stderr, "first_opening_host: the dialog closed before its tab was painted\n");
    return 3;
}
