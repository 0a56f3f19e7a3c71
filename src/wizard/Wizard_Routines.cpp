#include "wizard/Wizard_Routines.h"

#include "components/ExceptionDisplay.h"
#include "components/QalNumberEdit.h"
#include "components/QalProgressForm.h"
#include "components/QalWindowUtils.h"
#include "components/ViewOnly.h"
#include "driver/DeviceClaim.h"
#include "driver/DriverAccess.h"
#include "platform/Exception.h"
#include "wizard/PageReadNotice.h"
#include "wizard/QalRegistry.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QShortcut>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>

// ---- TCustomWizardMainForm ------------------------------------------------------------

TCustomWizardMainForm::TCustomWizardMainForm(QWidget *Owner)
    : QDialog(Owner)
{
}

TCustomWizardMainForm::~TCustomWizardMainForm()
{
    // On the disk before the host gets control back: a host that ends right after the dialog,
    // or dies, still finds it next time. A tab that did not change writes nothing.
    if (QTabWidget *pageControl = PageControl()) {
        TQalRegistry &registry = TQalRegistry::ForApplication();
        registry.SaveActivePage(pageControl);
        registry.sync();
    }
}

void TCustomWizardMainForm::LayoutCreated()
{
    QTabWidget *pageControl = PageControl();
    if (!pageControl)
        return;
    // The application's store, brought in line with the file as a new store would be: what an
    // earlier dialog saved goes to the disk, and what others changed there is read.
    TQalRegistry &registry = TQalRegistry::ForApplication();
    registry.sync();
    if (registry.KeyExists())
        registry.RestoreActivePage(pageControl);
}

QTabWidget *TCustomWizardMainForm::PageControl() const
{
    const QObjectList &owned = children();
    return owned.isEmpty() ? nullptr : qobject_cast<QTabWidget *>(owned.first());
}

QList<TCustomWizardForm *> TCustomWizardMainForm::Pages() const
{
    QList<TCustomWizardForm *> pages;
    for (const QPointer<TCustomWizardForm> &page : FPages) {
        if (page)
            pages.append(page);
    }
    return pages;
}

void TCustomWizardMainForm::AddPage(TCustomWizardForm *Page)
{
    FPages.append(Page);
}

void TCustomWizardMainForm::PageModified(QObject *Page)
{
    if (auto *page = qobject_cast<TCustomWizardForm *>(Page))
        page->Modified = true;
}

void TCustomWizardMainForm::ReadPages(QObject *Sender)
{
    Q_UNUSED(Sender)
    QTabWidget *pageControl = PageControl();
    QWidget *activeSheet = pageControl ? pageControl->currentWidget() : nullptr;
    if (!activeSheet)
        return;

    const auto counts = [activeSheet](const TCustomWizardForm *page) {
        return page->NeedsRead && IsInsideControl(page, activeSheet);
    };
    int total = 0;
    for (const TCustomWizardForm *page : Pages()) {
        if (counts(page))
            total += page->SettingsCount();
    }
    if (total == 0)
        return;

    auto progress = TQalProgressForm::CreateShown(QStringLiteral("Чтение настроек"), 0, total);
    // The sheet's controls are filled one by one out of sight and shown once, at the end. A
    // form that is opening is not on the screen yet: nothing of it shows before the reading ends.
    const bool onScreen = IsOnScreen(activeSheet->window());
    if (onScreen)
        activeSheet->hide();
    // However the reading ends, the progress goes first and the sheet comes back after it, so
    // that the two are never on the screen together.
    const auto showSheet = qScopeGuard([&progress, sheet = QPointer<QWidget>(activeSheet), onScreen] {
        progress.reset();
        if (sheet && onScreen)
            sheet->show();
    });
    for (TCustomWizardForm *page : Pages()) {
        if (!counts(page))
            continue;
        page->ReadStarted();
        try {
            page->ReadSettings(progress.get());
        } catch (...) {
            // What the page shows now is partly the device's and partly not: it must not be
            // written, nor edited as if it were the device's.
            page->ReadFinished(false);
            PageNotRead(page);
            throw;
        }
        page->NeedsRead = false;
        page->ReadFinished(true);
    }
}

void TCustomWizardMainForm::PageNotRead(TCustomWizardForm *Page)
{
    Q_UNUSED(Page)
}

void TCustomWizardMainForm::WritePages()
{
    // A page that does not show what the device holds would put back what it never read.
    const auto writes = [](const TCustomWizardForm *page) { return page->Modified && page->WhollyRead(); };
    int total = 0;
    for (const TCustomWizardForm *page : Pages()) {
        if (writes(page))
            total += page->SettingsCount();
    }
    if (total == 0)
        return;

    // A device shared with other programs is this dialog's alone until its settings are written.
    TDeviceClaim claim(Driver, QStringLiteral("запись настроек из окна «%1»").arg(windowTitle()));
    const auto progress = TQalProgressForm::CreateShown(QStringLiteral("Запись настроек"), 0, total);
    for (TCustomWizardForm *page : Pages()) {
        if (!writes(page))
            continue;
        page->WriteSettings(progress.get());
        page->Modified = false;
    }
    // Back to the device's working mode; the answers do not matter here.
    DriverAccess::Get(Driver, "ResetMode");
    DriverAccess::Put(Driver, "Mode", 4);
    DriverAccess::Get(Driver, "SetMode");
    DriverAccess::Put(Driver, "CaptionTable", 0);
    claim.Release();
}

void TCustomWizardMainForm::InvalidatePages(bool Reread)
{
    for (TCustomWizardForm *page : Pages()) {
        page->NeedsRead = true;
        page->Modified = false;
    }
    if (Reread)
        ReadPages(this);
}

std::exception_ptr TCustomWizardMainForm::TakeShowError()
{
    return std::exchange(FShowError, nullptr);
}

void TCustomWizardMainForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || !isVisible())
        return;
    QTabWidget *pageControl = PageControl();
    if (pageControl && !FReadsOnTabChange) {
        FReadsOnTabChange = true;
        connect(pageControl, &QTabWidget::currentChanged, this,
                &TCustomWizardMainForm::OnPageControlChange);
        pageControl->installEventFilter(this);
        pageControl->tabBar()->installEventFilter(this);
        // As in the desktop's tab dialogs, wherever the focus is on the form; the page control
        // itself knows only Ctrl+Tab.
        for (const auto &[keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                         std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
            auto *shortcut = new QShortcut(keys, this);
            connect(shortcut, &QShortcut::activated, this, [this, step = step] { SwitchTabBy(step); });
        }
    }
    try {
        ReadPages(this);
    } catch (...) {
        // The modal loop has not started yet: end it as soon as it does.
        FShowError = std::current_exception();
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void TCustomWizardMainForm::OnPageControlChange()
{
    HandleExceptions(this, [this] { ReadPages(PageControl()); });
}

void TCustomWizardMainForm::SwitchTabBy(int Step)
{
    QTabWidget *pageControl = PageControl();
    bool mayLeave = true;
    HandleExceptions(this, [this, &mayLeave] { mayLeave = MayLeaveActiveTab(); });
    if (!pageControl || !mayLeave || pageControl->count() < 2)
        return;
    const int count = pageControl->count();
    pageControl->setCurrentIndex((pageControl->currentIndex() + Step + count) % count);
}

bool TCustomWizardMainForm::MayLeaveActiveTab()
{
    QTabWidget *pageControl = PageControl();
    QWidget *sheet = pageControl ? pageControl->currentWidget() : nullptr;
    auto *edit = qobject_cast<TQalCustomNumberEdit *>(focusWidget());
    if (!sheet || !edit || !IsInsideControl(edit, sheet))
        return true;
    return edit->CheckLeaving();
}

bool TCustomWizardMainForm::SwitchesTab(QObject *Watched, QEvent *Event) const
{
    QTabWidget *pageControl = PageControl();
    if (!pageControl)
        return false;
    QTabBar *strip = pageControl->tabBar();
    if (Watched == strip) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<const QMouseEvent *>(Event);
            const int tab = strip->tabAt(mouse->position().toPoint());
            return mouse->button() == Qt::LeftButton && tab >= 0 && tab != strip->currentIndex();
        }
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
    // The keys that switch tabs, wherever the focus is on the form.
    if (Watched == pageControl && Event->type() == QEvent::KeyPress && pageControl->count() > 1) {
        const auto *key = static_cast<const QKeyEvent *>(Event);
        return (key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab);
    }
    return false;
}

bool TCustomWizardMainForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (SwitchesTab(Watched, Event)) {
        bool mayLeave = true;
        HandleExceptions(this, [this, &mayLeave] { mayLeave = MayLeaveActiveTab(); });
        if (!mayLeave) {
            Event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// ---- TCustomWizardForm ----------------------------------------------------------------

TCustomWizardForm::TCustomWizardForm(QWidget *Host)
    : QWidget(Host)
    , FOwner(Host ? Host->window() : nullptr)
{
    if (auto *mainForm = qobject_cast<TCustomWizardMainForm *>(FOwner.data()))
        mainForm->AddPage(this);
}

TCustomWizardForm::~TCustomWizardForm() = default;

TCustomWizardMainForm *TCustomWizardForm::OwnerMainForm() const
{
    auto *mainForm = qobject_cast<TCustomWizardMainForm *>(FOwner.data());
    if (!mainForm)
        throw Exception(QStringLiteral("Недопустимое приведение типа: владелец страницы настроек не является главной формой."));
    return mainForm;
}

TPageReadNotice *TCustomWizardForm::ReadNotice() const
{
    return FNotice && !FNotice->isHidden() ? FNotice.data() : nullptr;
}

void TCustomWizardForm::PlaceReadNotice(TPageReadNotice *Notice)
{
    QWidget *host = parentWidget();
    auto *layout = host ? qobject_cast<QBoxLayout *>(host->layout()) : nullptr;
    if (!layout)
        return;
    Notice->setParent(host);
    layout->insertWidget(layout->indexOf(this) + 1, Notice);
}

void TCustomWizardForm::ReadStarted()
{
    FWhollyRead = false;
}

void TCustomWizardForm::ReadFinished(bool Whole)
{
    FWhollyRead = Whole;
    if (!Whole) {
        Modified = false;
        if (!FHeldNotRead)
            SetViewOnly(this, true);
        FHeldNotRead = true;
        if (!FNotice) {
            FNotice = new TPageReadNotice(this);
            PlaceReadNotice(FNotice);
            connect(FNotice, &TPageReadNotice::ReadAgain, this, [this] {
                HandleExceptions(window(), [this] { OwnerMainForm()->ReadPages(this); });
            });
        }
        FNotice->show();
        return;
    }
    if (FHeldNotRead) {
        SetViewOnly(this, false);
        FHeldNotRead = false;
    }
    if (FNotice)
        FNotice->hide();
}

void TCustomWizardForm::ReportModified()
{
    HandleExceptionsLater([this] { OwnerMainForm()->PageModified(this); });
}

void TCustomWizardForm::Embed(QWidget *Host, TAlign Align)
{
    Modified = false;
    NeedsRead = true;
    move(x(), Host->height());
    AlignInHost(Host, this, Align);
    show();
}

// ---- helpers -------------------------------------------------------------------------

bool IsInsideControl(const QWidget *Control, const QWidget *Container)
{
    for (const QWidget *parent = Control ? Control->parentWidget() : nullptr; parent;
         parent = parent->parentWidget()) {
        if (parent == Container)
            return true;
    }
    return false;
}
