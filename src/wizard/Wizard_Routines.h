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
class TPageReadNotice;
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
    // Reads the pages of the active tab that need it. A page whose reading fails is not read:
    // it takes no change and is not written until a reading succeeds (PageNotRead follows).
    void ReadPages(QObject *Sender = nullptr);
    // Writes every page that is Modified and wholly read.
    void WritePages();
    void InvalidatePages(bool Reread);
    // Whether the focus may leave the active tab: a number edit there that holds a number
    // outside its bounds says so and keeps the focus, as when Tab would leave it.
    bool MayLeaveActiveTab();

    QTabWidget *PageControl() const;
    QList<TCustomWizardForm *> Pages() const;

    // An error of the reading that showing the dialog starts. Showing cannot report
    // it, so it is kept here and the dialog closes; the caller of exec() takes it.
    std::exception_ptr TakeShowError();

protected:
    // Called by a model's dialog once its layout exists: restores the saved active tab.
    void LayoutCreated();
    // A page's reading failed: it is no longer Modified. The base does nothing more.
    virtual void PageNotRead(TCustomWizardForm *Page);
    void showEvent(QShowEvent *event) override;
    // A tab switch by the tab strip or the keys is first asked of MayLeaveActiveTab.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class TCustomWizardForm;
    void AddPage(TCustomWizardForm *Page);
    void OnPageControlChange();
    bool SwitchesTab(QObject *Watched, QEvent *Event) const;
    void SwitchTabBy(int Step);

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

    // Whether the page shows what the device holds: its last reading went to its end. A page
    // that is not read is never written; once a reading of it failed, it takes no change and
    // says so on a line below it until a reading succeeds.
    bool WhollyRead() const { return FWhollyRead; }
    // That line, while it shows.
    TPageReadNotice *ReadNotice() const;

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

    // Where the line of a page that is not read goes: by default into the page's host, right
    // below the page. A page with no room there places it on itself.
    virtual void PlaceReadNotice(TPageReadNotice *Notice);

private:
    friend class TCustomWizardMainForm;
    void Embed(QWidget *Host, TAlign Align);
    void ReadStarted();
    void ReadFinished(bool Whole);

    QPointer<QWidget> FOwner;
    bool FWhollyRead = false;
    bool FHeldNotRead = false; // the page is held view-only for a failed reading
    QPointer<TPageReadNotice> FNotice;
};

// Whether Control lies inside Container at any depth (Control itself does not count).
bool IsInsideControl(const QWidget *Control, const QWidget *Container);
