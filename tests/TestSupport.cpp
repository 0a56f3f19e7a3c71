#include "TestSupport.h"

#include "FpEmulator.h"
#include "components/QalMessageBox.h"
#include "driver/SettingAccess.h"
#include "platform/Gauge.h"
#include "components/QalProgressForm.h"
#include "models/Wizard_Models_FR106.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

TTestPage::TTestPage(QWidget *Host, const QList<int> &Purposes)
    : TCustomWizardForm(Host)
    , FPurposes(Purposes)
{
    setObjectName(QStringLiteral("TestPage"));
    resize(200, 20 * int(Purposes.size()) + 4);
    for (int i = 0; i < Purposes.size(); ++i) {
        auto *label = new QLabel(this);
        label->setGeometry(2, 2 + 20 * i, 190, 18);
        FLabels.append(label);
        FValues.append(0.0);
    }
    for (QWidget *w = Host; w; w = w->parentWidget()) {
        if (w->parentWidget() && w->parentWidget()->inherits("QStackedWidget"))
            Sheet = w;
    }
}

void TTestPage::ReadSettings(TQalProgressForm *Progress)
{
    ++ReadCount;
    SheetVisibleWhileRead = Sheet ? Sheet->isVisible() : true;
    OwnerEnabledWhileRead = window()->isEnabled();
    ProgressStatus = Progress->lblStatus->text();
    ProgressMax = Progress->Gauge->MaxValue();
    const QVariant &driver = OwnerMainForm()->Driver;
    for (int i = 0; i < FPurposes.size(); ++i) {
        const SettingAccess::TValueAnswer answer = SettingAccess::ReadValue(driver, FPurposes[i], TResultUse::ControlRead);
        SettingAccess::RaiseOnError(answer, driver);
        FLabels[i]->setEnabled(!answer.PassedOver());
        FValues[i] = answer.Value;
        FLabels[i]->setText(QString::number(FValues[i]));
        Progress->StepBy(1);
    }
}

void TTestPage::WriteSettings(TQalProgressForm *Progress)
{
    ++WriteCount;
    const QVariant &driver = OwnerMainForm()->Driver;
    for (int i = 0; i < FPurposes.size(); ++i) {
        SettingAccess::RaiseOnError(SettingAccess::WriteValue(driver, FPurposes[i], FValues[i], TResultUse::ControlWrite), driver);
        Progress->StepBy(1);
    }
}

std::unique_ptr<TfrmWizardPilotfr> MakeMainForm(const QVariant &Driver, int Tab, bool ReadOnly)
{
    auto Form = std::make_unique<TfrmWizardPilotfr>();
    Form->Prepare(ReadOnly, QApplication::font(), Driver);
    Form->CreatePages();
    Form->pagesInfo->setCurrentIndex(Tab);
    return Form;
}

std::unique_ptr<TfrmWizardPilotfr> OpenMainForm(const QVariant &Driver, int Tab, bool ReadOnly)
{
    auto Form = MakeMainForm(Driver, Tab, ReadOnly);
    Form->show();
    Form->activateWindow();
    return Form;
}

QString WritePages(TfrmWizardPilotfr &Form)
{
    try {
        Form.WritePages();
    } catch (const Exception &Error) {
        return Error.message();
    }
    return QString();
}

TCustomWizardForm *PageOnTab(const TfrmWizardPilotfr &Form, int Tab)
{
    for (TCustomWizardForm *Page : Form.Pages()) {
        if (IsInsideControl(Page, Form.pagesInfo->widget(Tab)))
            return Page;
    }
    return nullptr;
}

void WhenModal(std::function<void(QWidget *)> Action, QWidget *Except)
{
    auto *timer = new QTimer(qApp);
    QPointer<QWidget> except(Except);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Action, except, Except] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (Except && modal == except))
            return;
        timer->stop();
        timer->deleteLater();
        Action(modal);
    });
    timer->start(5);
}

void WhenModalNamed(const QString &Name, std::function<void(QWidget *)> Action)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Action, Name] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != Name || ProgressShown())
            return;
        timer->stop();
        timer->deleteLater();
        Action(modal);
    });
    timer->start(5);
}

QStringList DriverCalls(const FpEmulator &Device)
{
    QStringList calls = Device.traceMembers();
    calls.removeAll(QStringLiteral("ResultDescription"));
    calls.removeAll(QStringLiteral("ResultCode"));
    return calls;
}

bool ProgressShown()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->inherits("TQalProgressForm"))
            return true;
    }
    return false;
}

QVariant DriverOf(FpEmulator &Device)
{
    return QVariant::fromValue<QObject *>(&Device);
}

QStringList Transfers(const FpEmulator &Device)
{
    QStringList lines;
    for (const FpEmulator::Call &call : Device.trace()) {
        if (call.member == QLatin1String("ResultDescription") || call.member == QLatin1String("ResultCode")
            || call.member == QLatin1String("MaxCaptionLength"))
            continue;
        lines << (call.argument.isValid() ? call.member + QLatin1Char('=') + call.argument.toString()
                                          : call.member);
    }
    return lines;
}

namespace {

QStringList Purposes(const FpEmulator &Device, const char *ValueCall, const char *CaptionCall)
{
    QStringList purposes;
    int value = -1;
    int caption = -1;
    for (const FpEmulator::Call &call : Device.trace()) {
        if (call.member == QLatin1String("ValuePurpose"))
            value = call.argument.toInt();
        else if (call.member == QLatin1String("CaptionPurpose"))
            caption = call.argument.toInt();
        else if (call.member == QLatin1String(ValueCall))
            purposes << QStringLiteral("V%1").arg(value);
        else if (call.member == QLatin1String(CaptionCall))
            purposes << QStringLiteral("C%1").arg(caption);
    }
    return purposes;
}

} // namespace

QStringList WrittenPurposes(const FpEmulator &Device)
{
    return Purposes(Device, "SetValue", "SetCaption");
}

QStringList ReadPurposes(const FpEmulator &Device)
{
    return Purposes(Device, "GetValue", "GetCaption");
}

QStringList Words(const char *Text)
{
    return QString::fromUtf8(Text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void TypeText(QWidget *Widget, const QString &Text)
{
    for (const QChar ch : Text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(Widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(Widget, &release);
    }
}

QString ShownMessage(QWidget *Box)
{
    const auto *box = qobject_cast<TfrmQalMessageBox *>(Box);
    return box ? box->lblText->text() : QString();
}

bool ShowsStopIcon(QWidget *Box)
{
    const auto *box = qobject_cast<TfrmQalMessageBox *>(Box);
    if (!box || (box->Tag() & QalMessageBoxFlags::IconMask) != QalMessageBoxFlags::IconStop)
        return false;
    // The picture must really be the style's stop icon on the box's background.
    const QPixmap shown = box->imgIcon->pixmap();
    QPixmap expected(shown.size());
    expected.setDevicePixelRatio(shown.devicePixelRatio());
    expected.fill(box->palette().color(box->backgroundRole()));
    {
        QPainter painter(&expected);
        box->style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box)
            .paint(&painter, QRect(QPoint(0, 0), shown.deviceIndependentSize().toSize()));
    }
    return !shown.isNull() && shown.toImage() == expected.toImage();
}

void CloseMessage(QWidget *Box)
{
    // As the box's first button ("ОК" of the error box) does; anything else is just closed.
    const auto *box = qobject_cast<TfrmQalMessageBox *>(Box);
    if (box && !box->Buttons().isEmpty())
        box->Buttons().constFirst()->click();
    else
        Box->close();
}
