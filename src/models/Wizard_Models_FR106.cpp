#include "models/Wizard_Models_FR106.h"

#include "components/ExceptionDisplay.h"
#include "components/QalControlUtils.h"
#include "components/QalMessageBox.h"
#include "components/ViewOnly.h"
#include "driver/DriverAccess.h"
#include "exchange/SettingsCatalogue.h"
#include "exchangeui/Wizard_Export.h"
#include "exchangeui/Wizard_Import.h"
#include "pages/Wizard_ClisheProp.h"
#include "pages/Wizard_CommonSP.h"
#include "pages/Wizard_PaymentsProp.h"
#include "platform/ButtonRow.h"
#include "platform/Exception.h"
#include "platform/Panel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <memory>

namespace {
QString DialogCaption()
{
    return QStringLiteral("Параметры оборудования");
}

QString ReadOnlySuffix()
{
    return QStringLiteral(" !!! ТОЛЬКО ПРОСМОТР !!!");
}

constexpr QSize FormSize(412, 434);

// "Экспорт" and "Импорт" from the left, "OK", "Отмена" and "Применить" up to the right, each 68
// wide or as wide as its caption needs in the form's font.
constexpr TButtonRowMetrics ButtonRowMetrics{402, 25, 68, 4, 4, 16};

// Lays the buttons out for the form's font. A font so wide that the row does not fit widens the
// form and its tabs with it; a narrower one gives the form its own width back.
void FitButtonRow(QWidget *Form, QTabWidget *Pages, TButtonRow *Row)
{
    const int width = std::max(FormSize.width(), Row->NeededWidth());
    if (width != Form->width()) {
        Form->setFixedSize(width, FormSize.height());
        Pages->resize(width, Pages->height());
    }
    Row->Arrange(width);
}
} // namespace

const char *EcrWizardVersion()
{
    return ECRWIZARD_VERSION_STRING;
}

void WizardShow(bool ReadOnly, const QFont *Font, const QVariant *Driver)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw Exception(QStringLiteral("Диалог параметров оборудования требует объекта QApplication."));
    if (!Driver)
        throw Exception(QStringLiteral("Объект драйвера не задан."));
    DriverAccess::DriverObject(*Driver); // a clear error before any window appears

    const auto dialog = std::make_unique<TfrmWizardPilotfr>();
    dialog->Prepare(ReadOnly, Font ? *Font : QApplication::font(), *Driver);
    dialog->CreatePages();
    dialog->ShowModalOrRaise();
}

TfrmWizardPilotfr::TfrmWizardPilotfr(QWidget *Owner)
    : TCustomWizardMainForm(Owner)
{
    CreateLayout();
    LayoutCreated();
}

TfrmWizardPilotfr::~TfrmWizardPilotfr() = default;

void TfrmWizardPilotfr::CreateLayout()
{
    setObjectName(QStringLiteral("frmWizardPilotfr"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(FormSize);

    // The page control must be the form's first child: the page protocol and the
    // saved active tab find it there.
    pagesInfo = new QTabWidget(this);
    pagesInfo->setObjectName(QStringLiteral("pagesInfo"));
    pagesInfo->setGeometry(0, 0, 412, 393);
    pagesInfo->setUsesScrollButtons(false);

    const auto addSheet = [this](const QString &name, const QString &caption) {
        auto *sheet = new QWidget;
        sheet->setObjectName(name);
        pagesInfo->addTab(sheet, caption);
        return sheet;
    };
    TSCommon = addSheet(QStringLiteral("TSCommon"), QStringLiteral("Основные"));
    TSRasresh = addSheet(QStringLiteral("TSRasresh"), QStringLiteral("Оплата"));
    TSCaptions = addSheet(QStringLiteral("TSCaptions"), QStringLiteral("Клише/реклама"));

    const auto addHostPanel = [](QWidget *sheet, const QString &name) {
        auto *panel = new TPanel(sheet);
        panel->setObjectName(name);
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel);
        return panel;
    };
    PCCommon = addHostPanel(TSCommon, QStringLiteral("PCCommon"));
    PCClishe = addHostPanel(TSCaptions, QStringLiteral("PCClishe"));
    pagesInfo->setCurrentWidget(TSRasresh);

    const auto addButton = [this](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        // Not a default button, not even while focused (QDialog would else make the first one
        // the default and draw it so); Enter on it still presses it.
        button->setAutoDefault(false);
        button->installEventFilter(this);
        return button;
    };
    btnOK = addButton(QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnCancel = addButton(QStringLiteral("btnCancel"), QStringLiteral("Отмена"));
    btnApply = addButton(QStringLiteral("btnApply"), QStringLiteral("Применить"));
    btnExport = addButton(QStringLiteral("btnExport"), QStringLiteral("Экспорт"));
    btnImport = addButton(QStringLiteral("btnImport"), QStringLiteral("Импорт"));
    btnApply->setEnabled(false);

    setTabOrder(btnExport, btnImport);
    setTabOrder(btnImport, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnApply);
    // Tab stops at the tab strip itself, after the buttons; the pages, embedded later, follow
    // it at the chain's end. The page control, which hands its focus to the strip, would pass
    // it there a second time from its own place in the chain, so it is no stop of its own.
    setTabOrder(btnApply, pagesInfo->tabBar());
    pagesInfo->setFocusProxy(nullptr);
    pagesInfo->setFocusPolicy(Qt::NoFocus);

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply, &QPushButton::clicked, this,
            [this] { HandleExceptions(this, [this] { btnApplyClick(btnApply); }); });
    connect(btnOK, &QPushButton::clicked, this,
            [this] { HandleExceptions(this, [this] { btnOKClick(btnOK); }); });
    connect(btnExport, &QPushButton::clicked, this,
            [this] { HandleExceptions(this, [this] { btnExportClick(btnExport); }); });
    connect(btnImport, &QPushButton::clicked, this,
            [this] { HandleExceptions(this, [this] { btnImportClick(btnImport); }); });

    auto *buttonRow = new TButtonRow({btnExport, btnImport}, {btnOK, btnCancel, btnApply}, ButtonRowMetrics, this);
    connect(buttonRow, &TButtonRow::CaptionsChanged, this,
            [this, buttonRow] { FitButtonRow(this, pagesInfo, buttonRow); });
    FitButtonRow(this, pagesInfo, buttonRow);
}

void TfrmWizardPilotfr::Prepare(bool ReadOnlyMode, const QFont &Font, const QVariant &DriverObject)
{
    setWindowTitle(DialogCaption());
    if (ReadOnlyMode) {
        ReadOnly = true;
        setWindowTitle(DialogCaption() + ReadOnlySuffix());
        // Only "Отмена" of the buttons; the tabs still switch, and the pages, once embedded,
        // show their values in the normal look while taking no change.
        EnableControls(this, {btnCancel, pagesInfo}, false);
    }
    setFont(Font);
    Driver = DriverObject;
}

void TfrmWizardPilotfr::CreatePages()
{
    TCustomWizardForm::CreateEmbedded<TfrmWizard_CommonSP>(PCCommon, TAlign::Top);
    TCustomWizardForm::CreateEmbedded<TfrmWizard_PaymentsProp>(TSRasresh, TAlign::Client, true);
    TCustomWizardForm::CreateEmbedded<TfrmWizard_ClisheProp>(
        PCClishe, TAlign::Client, FR106Catalogue::HeaderFirstPurpose, FR106Catalogue::HeaderLineCount);
    if (ReadOnly) {
        for (int i = 0; i < pagesInfo->count(); ++i)
            MakeViewOnly(pagesInfo->widget(i));
    }
}

void TfrmWizardPilotfr::ShowModalOrRaise()
{
    exec();
    if (std::exception_ptr error = TakeShowError())
        std::rethrow_exception(error);
}

void TfrmWizardPilotfr::PageModified(QObject *Page)
{
    TCustomWizardMainForm::PageModified(Page);
    if (!ReadOnly)
        btnApply->setEnabled(true);
}

void TfrmWizardPilotfr::PageNotRead(TCustomWizardForm *Page)
{
    TCustomWizardMainForm::PageNotRead(Page);
    // The page's changes are gone with its reading; others may still wait to be applied.
    const QList<TCustomWizardForm *> pages = Pages();
    const bool pending = std::any_of(pages.cbegin(), pages.cend(), [](const TCustomWizardForm *page) {
        return page->Modified && page->WhollyRead();
    });
    btnApply->setEnabled(pending && !ReadOnly);
}

void TfrmWizardPilotfr::btnApplyClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    if (!ApplyEnabled())
        return;
    WritePages();
    btnApply->setEnabled(false);
}

void TfrmWizardPilotfr::btnOKClick(QObject *Sender)
{
    btnApplyClick(Sender);
    if (!ApplyEnabled())
        accept();
}

bool TfrmWizardPilotfr::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *button = qobject_cast<QPushButton *>(watched);
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
    }
    return TCustomWizardMainForm::eventFilter(watched, event);
}

void TfrmWizardPilotfr::keyPressEvent(QKeyEvent *event)
{
    // No control took Enter, and there is no default button to press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    TCustomWizardMainForm::keyPressEvent(event);
}

bool TfrmWizardPilotfr::ApplyEnabled() const
{
    // The button's own state: a progress dialog disables the whole form for a while.
    return btnApply->isEnabledTo(this);
}

void TfrmWizardPilotfr::btnExportClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    ExportSettings(Driver, FR106SettingNodes(), this);
}

void TfrmWizardPilotfr::btnImportClick(QObject *Sender)
{
    Q_UNUSED(Sender)
    bool DeviceChanged = false;
    QStringList Warnings;
    try {
        if (!ImportSettings(Driver, this, &DeviceChanged, &Warnings))
            return;
    } catch (...) {
        if (!DeviceChanged)
            throw;
        // What was written stays in the device: the pages must show it, or "Применить" would put
        // the old values back unnoticed. The message first, then the reading.
        ShowException(std::current_exception(), this);
    }
    if (!Warnings.isEmpty())
        ShowMessageBox(ImportWarningsText(Warnings), QalMessageBoxFlags::IconExclamation);
    InvalidatePages(true);
}
