#pragma once

#include "components/QalModalForm.h"
#include "platform/Progress.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class TGauge;

// The progress dialog of a long operation: a status line and a gauge, optionally a button, while
// every other window of the task is disabled. The caller creates it shown, steps it once per unit
// of work and frees it when the work ends.
class TQalProgressForm : public TQalModalForm, public TProgress
{
    Q_OBJECT

public:
    // An empty ButtonCaption hides the button. Without OnButton the button (and Esc) gives the
    // form the cancel result.
    TQalProgressForm(int Min, int Max, const QString &ButtonCaption = QString(),
                     std::function<void()> OnButton = {});
    ~TQalProgressForm() override;

    // As the constructor, then shown (not modally) and painted before the caller's work starts.
    static std::unique_ptr<TQalProgressForm> CreateShown(int Min, int Max,
                                                         const QString &ButtonCaption = QString(),
                                                         std::function<void()> OnButton = {});
    // The same without a button, with its status line set before it is first painted.
    static std::unique_ptr<TQalProgressForm> CreateShown(const QString &Status, int Min, int Max);

    // Advances by N; true while the gauge's maximum lies beyond the new position.
    bool StepBy(int N);
    void Advance(int Steps) override { StepBy(Steps); }
    void SetPosition(int P);
    void SetStatus(const QString &Text);

    int ProgressPos() const { return FProgressPos; }
    // The width in pixels of the gauge's bar that ProgressPos last mapped to; from a minimum
    // of 0 up to the maximum, the gauge's own FilledWidth.
    int FilledWidth() const { return FFilledWidth; }

    TGauge *Gauge;
    QLabel *lblStatus;
    QPushButton *btnButton;
    QTimer *Timer;

protected:
    // The window manager's close command must not end the operation's dialog.
    void closeEvent(QCloseEvent *event) override;
    // Esc acts as the button, and only while the button is there to press.
    void reject() override;

private:
    // Shown (not modally), and painted before the caller's work starts.
    void ShowPainted();
    void btnButtonClick();

    std::function<void()> FOnButton;
    int FProgressPos = 0;
    int FFilledWidth = 0;
};
