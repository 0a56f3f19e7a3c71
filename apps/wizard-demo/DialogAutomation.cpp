#include "DialogAutomation.h"

#include "DemoOptions.h"
#include "WindowPicture.h"
#include "DemoText.h"
#include "ProgramOutput.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

using ProgramOutput::printLine;

// The dialog once it is shown and read, or null while it is not.
QWidget *ReadyDialog()
{
    QWidget *Dialog = QApplication::activeModalWidget();
    if (!Dialog || Dialog->objectName() != QLatin1String("frmWizardPilotfr"))
        return nullptr;
    for (QWidget *Window : QApplication::topLevelWidgets()) {
        if (Window->isVisible() && Window->inherits("TQalProgressForm"))
            return nullptr; // still reading
    }
    return Dialog;
}

// The windows a press of "Экспорт" or "Импорт" opens over the dialog that a screenshot is of:
// the selection tree and the library's message box.
bool IsPictured(const QWidget *Window)
{
    return Window->objectName() == QLatin1String("frmWizard_SelectSettings")
           || Window->objectName() == QLatin1String("frmQalMessageBox");
}

} // namespace

DialogAutomation::DialogAutomation(const DemoOptions &Options, QObject *Parent)
    : QObject(Parent)
    , FTimer(new QTimer(this))
    , FTab(Options.tab)
    , FScreenshotFile(Options.screenshotFile)
    , FTitleBar(Options.titleBar)
    , FPress(Options.exportTree ? TPress::Export : !Options.importFile.isEmpty() ? TPress::Import : TPress::None)
    , FImportFile(Options.importFile)
{
    connect(FTimer, &QTimer::timeout, this, &DialogAutomation::Tick);
    FTimer->start(50);
}

bool DialogAutomation::IsNeeded(const DemoOptions &Options)
{
    return !Options.screenshotFile.isEmpty() || Options.tab > 0 || Options.exportTree || !Options.importFile.isEmpty();
}

void DialogAutomation::Tick()
{
    if (!FDialog) {
        QWidget *Dialog = ReadyDialog();
        if (!Dialog)
            return;
        FDialog = Dialog;
        if (FTab > 0) {
            // Queued, as a press is: the message of a reading that fails runs its modal loop
            // outside this tick, and the timer goes on ticking in it.
            QMetaObject::invokeMethod(
                this,
                [Tabs = QPointer<QTabWidget>(Dialog->findChild<QTabWidget *>(QStringLiteral("pagesInfo"))),
                 Tab = FTab] {
                    if (Tabs)
                        Tabs->setCurrentIndex(Tab - 1);
                },
                Qt::QueuedConnection);
            return; // go on on a later tick, once the tab is read
        }
    }
    if (!FPressed) {
        // A reading that failed on the switch says so; the dialog, showing the tab as it is then,
        // is what is wanted.
        if (auto *Box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            Box && Box->isVisible() && Box->objectName() == QLatin1String("frmQalMessageBox")) {
            const auto *Text = Box->findChild<QLabel *>(QStringLiteral("lblText"));
            printLine(stderr, Demo::tr("wizard-demo: the dialog says: %1").arg(Text ? Text->text() : Box->windowTitle()));
            Box->reject();
            return;
        }
    }
    if (FPress != TPress::None && !FPressed) {
        if (ReadyDialog())
            Press(FPress == TPress::Export ? QStringLiteral("btnExport") : QStringLiteral("btnImport"));
        return;
    }
    if (FPressed && !FPressReturned) {
        QWidget *Top = QApplication::activeModalWidget();
        if (!Top || !Top->isVisible())
            return;
        if (auto *Chooser = qobject_cast<QFileDialog *>(Top); Chooser && FPress == TPress::Import) {
            if (!FAnswered) {
                FAnswered = true;
                // Typed into the name field, as a person would: selectFile() leaves a field that
                // has the focus alone.
                auto *Name = Chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (Name)
                    Name->setText(FImportFile);
                else
                    Chooser->selectFile(FImportFile);
                // As its "Открыть" button does; queued, since a complaint of the dialog about the
                // name would run its modal loop inside this tick, where the timer stands still.
                QMetaObject::invokeMethod(Chooser, "accept", Qt::QueuedConnection);
            } else {
                Fail(Demo::tr("the file dialog did not take %1").arg(FImportFile));
                Chooser->reject();
            }
        } else if (auto *Warning = qobject_cast<QMessageBox *>(Top);
                   Warning && qobject_cast<QFileDialog *>(Warning->parentWidget())) {
            // The file dialog's own complaint about the name it was given (it adds ".xch" to a
            // name without a dot, as for a person).
            Fail(Demo::tr("the file dialog did not take %1: %2").arg(FImportFile, Warning->text()));
            Warning->reject();
        } else if (!FScreenshotFile.isEmpty() && IsPictured(Top)) {
            // The first one is the picture; any later one is only closed, so that the press ends.
            if (!FRendered)
                Render(Top);
            if (auto *Window = qobject_cast<QDialog *>(Top))
                Window->reject();
        }
        return;
    }
    if (!ReadyDialog())
        return;
    if (!FScreenshotFile.isEmpty() && !FRendered && FSucceeded)
        Render(FDialog);
    Finish();
}

void DialogAutomation::Press(const QString &ButtonName)
{
    FPressed = true;
    auto *Button = FDialog->findChild<QPushButton *>(ButtonName);
    if (!Button || !Button->isEnabled()) {
        Fail(QStringLiteral("\"%1\" cannot be pressed: it is not enabled").arg(Button ? Button->text() : ButtonName));
        FPressReturned = true;
        Finish();
        return;
    }
    // Queued, so that the button's work, with the modal loops of the windows it opens, runs
    // outside this timer's tick: the timer goes on ticking inside those loops.
    QMetaObject::invokeMethod(
        this,
        [this, Button = QPointer<QPushButton>(Button)] {
            if (Button)
                Button->click();
            FPressReturned = true;
        },
        Qt::QueuedConnection);
}

void DialogAutomation::Render(QWidget *Window)
{
    FRendered = true;
    QString Reason;
    if (SaveWindowPicture(Window, FTitleBar, FScreenshotFile, &Reason)) {
        printLine(stdout, Demo::tr("wizard-demo: screenshot of \"%1\" written to %2")
                              .arg(Window->windowTitle(), FScreenshotFile));
    } else {
        Fail(Demo::tr("cannot write the screenshot to %1: %2").arg(FScreenshotFile, Reason));
    }
}

void DialogAutomation::Fail(const QString &Message)
{
    // The first failure tells the cause; what follows from it is not told again.
    if (FSucceeded)
        ProgramOutput::printMessage(stderr, Message);
    FSucceeded = false;
}

void DialogAutomation::Finish()
{
    FTimer->stop();
    if (!FScreenshotFile.isEmpty() && FDialog)
        FDialog->close();
}
