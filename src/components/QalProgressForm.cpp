#include "components/QalProgressForm.h"

#include "components/ExceptionDisplay.h"
#include "platform/Gauge.h"
#include "platform/TextWidths.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace {
constexpr QSize ClientSize(382, 96);
// How long a new progress dialog waits for the windowing system to show it.
constexpr qint64 ExposeWait = 1000;

// Sums and products wrap at 32 bits, as the product these positions were designed for did.
qint32 Wrapped(quint32 Value)
{
    return qint32(Value);
}
} // namespace

TQalProgressForm::TQalProgressForm(int Min, int Max, const QString &ButtonCaption,
                                   std::function<void()> OnButton)
    : TQalModalForm(nullptr)
    , Gauge(new TGauge(this))
    , lblStatus(new QLabel(this))
    , btnButton(new QPushButton(QStringLiteral("Отмена"), this))
    , Timer(new QTimer(this))
    , FOnButton(std::move(OnButton))
{
    setObjectName(QStringLiteral("QalProgressForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setFixedSize(ClientSize);

    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setGeometry(4, 28, 373, 28);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->move(4, 8);
    lblStatus->adjustSize();
    btnButton->setObjectName(QStringLiteral("btnButton"));
    btnButton->setGeometry(151, 64, 80, 25);
    btnButton->setDefault(true);
    Timer->setObjectName(QStringLiteral("Timer"));

    Gauge->SetMinValue(Min);
    Gauge->SetMaxValue(Max);

    if (ButtonCaption.isEmpty()) {
        btnButton->hide();
    } else {
        btnButton->setText(ButtonCaption);
        connect(btnButton, &QPushButton::clicked, this, &TQalProgressForm::btnButtonClick);
    }

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TQalProgressForm::~TQalProgressForm() = default;

std::unique_ptr<TQalProgressForm> TQalProgressForm::CreateShown(int Min, int Max,
                                                                const QString &ButtonCaption,
                                                                std::function<void()> OnButton)
{
    auto form = std::make_unique<TQalProgressForm>(Min, Max, ButtonCaption, std::move(OnButton));
    form->ShowPainted();
    return form;
}

std::unique_ptr<TQalProgressForm> TQalProgressForm::CreateShown(const QString &Status, int Min, int Max)
{
    auto form = std::make_unique<TQalProgressForm>(Min, Max);
    form->SetStatus(Status);
    form->ShowPainted();
    return form;
}

void TQalProgressForm::ShowPainted()
{
    show();
    // Only a window that the windowing system shows can be painted, and from here on the
    // caller's work keeps the event loop busy: wait (briefly, taking no input) until it shows.
    // The wait delivers what it must and runs no timers (where the event loop can leave them
    // out), so no one else's work runs inside it.
    const auto exposed = [this] { return windowHandle() && windowHandle()->isExposed(); };
    if (exposed())
        return;
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !exposed() && waited.elapsed() < ExposeWait) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers, 10);
        if (!exposed())
            QThread::msleep(2);
    }
    // A window is painted in full as it is exposed; only one that was not is painted here.
    if (!exposed())
        repaint();
}

bool TQalProgressForm::StepBy(int N)
{
    SetPosition(Wrapped(quint32(FProgressPos) + quint32(N)));
    return Gauge->MaxValue() > FProgressPos;
}

void TQalProgressForm::SetPosition(int P)
{
    FProgressPos = P;
    int width = 0;
    if (Gauge->MaxValue() != Gauge->MinValue()) {
        // The bar inside the gauge's frame, so that a new width is a new picture.
        const qint32 product = Wrapped(quint32(Gauge->BarWidth()) * quint32(P));
        const qint32 range = Wrapped(quint32(Gauge->MaxValue()) - quint32(Gauge->MinValue()));
        // The one quotient that does not fit is negated instead of trapping.
        width = range == -1 ? Wrapped(0U - quint32(product)) : product / range;
    }
    // Repainting only when the filled pixels change keeps long runs cheap.
    if (width != FFilledWidth) {
        FFilledWidth = width;
        Gauge->SetProgress(P);
    }
}

void TQalProgressForm::SetStatus(const QString &Text)
{
    const QRect before = lblStatus->geometry();
    lblStatus->setText(Text);
    // As adjustSize(), with the status lines of earlier operations measured once.
    lblStatus->resize(TextWidths::LabelSize(lblStatus));
    // The caller's work keeps the event loop busy, so the new text is painted now (if the form
    // shows yet); the old text's area is included in case the line got shorter.
    repaint(before.united(lblStatus->geometry()));
}

void TQalProgressForm::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void TQalProgressForm::reject()
{
    if (btnButton->isVisible() && btnButton->isEnabled())
        btnButton->click();
}

void TQalProgressForm::btnButtonClick()
{
    if (FOnButton) {
        HandleExceptions(this, FOnButton);
        return;
    }
    // The cancel result ends a modal showing; a form shown for an operation stays up until
    // its caller frees it, and the caller sees the result.
    if (testAttribute(Qt::WA_ShowModal))
        QDialog::reject();
    else
        setResult(QDialog::Rejected);
}
