#pragma once

#include "platform/ControlAlign.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <exception>
#include <utility>

class QTabWidget;
class TCustomWizardForm;
class TQalProgressForm;

// The base of a device model's main dialog. It holds the driver object, owns the
// settings pages, reads the pages of the visible tab when they need it and writes
// every modified page on request. Its first child is its page control, whose active
// tab is kept from one use of the dialog to the next.
class TCustomWizardMainForm : public QDialog
{
    Q_OBJECT

public:
    explicit TCustomWizardMainForm(QWidget *Owner = nullptr);
    ~TCustomWizardMainForm() override;

    // The driver's automation object; the pages reach it through OwnerMainForm().
    QVariant Driver;

    virtual void PageModified(QObject *Page);
    void ReadPages(QObject *Sender = nullptr);
    void WritePages();
    void InvalidatePages(bool Reread);

    QTabWidget *PageControl() const;
    QList<TCustomWizardForm *> Pages() const;

    // An error of the reading that showing the dialog starts. Showing cannot report
    // it, so it is kept here and the dialog closes; the caller of exec() takes it.
    std::exception_ptr TakeShowError();

protected:
    // Called by a model's dialog once its layout exists: restores the saved active tab.
    void LayoutCreated();
    void showEvent(QShowEvent *event) override;

private:
    friend class TCustomWizardForm;
    void AddPage(TCustomWizardForm *Page);
    void OnPageControlChange();

    QList<QPointer<TCustomWizardForm>> FPages;
    bool FReadsOnTabChange = false;
    std::exception_ptr FShowError;
};

// The base of a settings page: a borderless form embedded in a host control of the
// main dialog, read and written by the main form.
class TCustomWizardForm : public QWidget
{
    Q_OBJECT

public:
    ~TCustomWizardForm() override;

    bool Modified = false;   // holds edits not yet written
    bool NeedsRead = true;   // must be read from the driver before it is shown

    virtual void ReadSettings(TQalProgressForm *Progress) = 0;
    virtual void WriteSettings(TQalProgressForm *Progress) = 0;
    virtual int SettingsCount() const = 0;

    // The main dialog that owns the page; raises when the owner is of another class. A handler
    // that Qt calls must not let that out: see ReportModified and HandleExceptionsLater.
    TCustomWizardMainForm *OwnerMainForm() const;

    // Constructs a page of class Page (its constructor builds its layout and may use
    // OwnerMainForm()), then embeds it in Host with the given alignment and shows it.
    template <typename Page, typename... Args>
    static Page *CreateEmbedded(QWidget *Host, TAlign Align, Args &&...args)
    {
        auto *page = new Page(Host, std::forward<Args>(args)...);
        page->Embed(Host, Align);
        return page;
    }

protected:
    // Host becomes the page's parent; the form containing Host becomes its owner.
    explicit TCustomWizardForm(QWidget *Host);

    // What a page's change handler does once the operator changed it: PageModified on the
    // owning main form for this page. The handler runs inside a Qt signal, so whatever fails
    // (no main form, a main form that raises) is shown (HandleExceptionsLater), never thrown
    // back into Qt.
    void ReportModified();

private:
    void Embed(QWidget *Host, TAlign Align);

    QPointer<QWidget> FOwner;
};

// Whether Control lies inside Container at any depth (Control itself does not count).
bool IsInsideControl(const QWidget *Control, const QWidget *Container);
