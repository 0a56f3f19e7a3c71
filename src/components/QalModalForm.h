#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QFont;

// The font every in-house dialog is fitted to, never changed once made. Made on first use under
// the running application and released when it goes, so the reference holds as long as that
// application; the next application gets a new one.
const QFont &DialogFont();

// A form that acts modal without a modal loop: while it is shown every other window of the task
// is disabled, so the caller can show it, carry on with its own work and free it when done.
class TQalModalForm : public QDialog
{
    Q_OBJECT

public:
    explicit TQalModalForm(QWidget *Owner = nullptr);
    // Hides first when still shown, so freeing the form gives the task its windows back.
    ~TQalModalForm() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    virtual void DoShow();
    virtual void DoHide();

    // The windows this form disabled, each with the control that had its focus: disabling
    // takes the focus away, and it goes back when the window is enabled again.
    struct TTaskWindow
    {
        QPointer<QWidget> Window;
        QPointer<QWidget> Focus;
    };
    QList<TTaskWindow> TaskWindowList;
    QPointer<QWidget> PrevActiveWindow;

private:
    // True between a handled show and its hide; minimising and restoring do not count.
    bool FTaskDisabled = false;
};
