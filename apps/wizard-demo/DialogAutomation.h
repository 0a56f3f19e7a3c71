#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;
struct DemoOptions;

// What the demo does by itself once the dialog is shown and read, as the options ask: switches
// to a tab, presses "Экспорт" or "Импорт" (answering the file dialog of the import), renders the
// window on top to a PNG and then closes what it opened and the dialog. It watches the windows
// with a short timer, which also runs inside the modal loops of the windows the dialog opens.
class DialogAutomation : public QObject
{
    Q_OBJECT

public:
    explicit DialogAutomation(const DemoOptions &Options, QObject *Parent = nullptr);

    // Whether the options ask for anything to be done without a person.
    static bool IsNeeded(const DemoOptions &Options);
    // False once anything asked for failed: a button not enabled, a picture not written.
    bool Succeeded() const { return FSucceeded; }

private:
    enum class TPress { None, Export, Import };

    void Tick();
    void Press(const QString &ButtonName);
    void Render(QWidget *Window);
    void Fail(const QString &Message);
    void Finish();

    QTimer *FTimer;
    const int FTab;
    const QString FScreenshotFile;
    const bool FTitleBar;
    const TPress FPress;
    const QString FImportFile;

    QPointer<QWidget> FDialog; // once it was shown and read
    bool FPressed = false;
    bool FAnswered = false; // the file dialog of the import was given the file
    bool FPressReturned = false; // the button's work is over, with every window it opened
    bool FRendered = false;
    bool FSucceeded = true;
};
