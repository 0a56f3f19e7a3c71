#include "wizard/Wizard_Routines.h"

#include "components/ExceptionDisplay.h"
#include "components/QalProgressForm.h"
#include "components/QalWindowUtils.h"
#include "driver/DriverAccess.h"
#include "platform/Exception.h"
#include "wizard/QalRegistry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTabWidget>

// ---- TCustomWizardMainForm ------------------------------------------------------------

TCustomWizardMainForm::TCustomWizardMainForm(QWidget *Owner)
    : QDialog(Owner)
{
}

TCustomWizardMainForm::~TCustomWizardMainForm()
{
    // Kept for the next dialog at once; on the disk once Qt gets to it, so that closing does not
    // wait for the disk.
    if (QTabWidget *pageControl = PageControl())
        TQalRegistry::ForApplication().SaveActivePage(pageControl);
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

    const auto progress = TQalProgressForm::CreateShown(QStringLiteral("Чтение настроек"), 0, total);
    // The sheet's controls are filled one by one out of sight and shown once, at the end. A
    // form that is opening is not on the screen yet: nothing of it shows before the reading ends.
    const bool onScreen = IsOnScreen(activeSheet->window());
    if (onScreen)
        activeSheet->hide();
    // Shown again however the reading ends.
    const auto showSheet = qScopeGuard([sheet = QPointer<QWidget>(activeSheet), onScreen] {
        if (sheet && onScreen)
            sheet->show();
    });
    for (TCustomWizardForm *page : Pages()) {
        if (!counts(page))
            continue;
        page->ReadSettings(progress.get());
        page->NeedsRead = false;
    }
}

void TCustomWizardMainForm::WritePages()
{
    int total = 0;
    for (const TCustomWizardForm *page : Pages()) {
        if (page->Modified)
            total += page->SettingsCount();
    }
    if (total == 0)
        return;

    const auto progress = TQalProgressForm::CreateShown(QStringLiteral("Запись настроек"), 0, total);
    for (TCustomWizardForm *page : Pages()) {
        if (!page->Modified)
            continue;
        page->WriteSettings(progress.get());
        page->Modified = false;
    }
    // Back to the device's working mode; the answers do not matter here.
    DriverAccess::Get(Driver, "ResetMode");
    DriverAccess::Put(Driver, "Mode", 4);
    DriverAccess::Get(Driver, "SetMode");
    DriverAccess::Put(Driver, "CaptionTable", 0);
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
