#include "components/QalMessageBox.h"

#include "components/QalModalForm.h"
#include "components/QalWindowUtils.h"
#include "platform/ApplicationLocal.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringView>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <span>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

struct TRButton
{
    QStringView Caption;
    int ModalResult;
    bool Default;
    bool Cancel;
};

struct TRButtonSet
{
    quint32 Code;
    std::span<const TRButton> Buttons;
    int CloseResult;
};

constexpr TRButton OkButtons[] = {{u"ОК", mrOk, true, true}};
constexpr TRButton OkCancelButtons[] = {{u"ОК", mrOk, true, false}, {u"Отмена", mrCancel, false, true}};
constexpr TRButton YesNoButtons[] = {{u"Да", mrYes, true, false}, {u"Нет", mrNo, false, true}};
constexpr TRButton YesNoCancelButtons[] = {
    {u"Да", mrYes, true, false}, {u"Нет", mrNo, false, false}, {u"Отмена", mrCancel, false, true}};
constexpr TRButton RetryCancelButtons[] = {{u"Повторить", mrRetry, true, false},
                                           {u"Отмена", mrCancel, false, true}};
constexpr TRButton AbortRetryIgnoreButtons[] = {{u"Прервать", mrAbort, false, false},
                                                {u"Повторить", mrRetry, false, false},
                                                {u"Игнорировать", mrIgnore, false, true}};

// Searched in this order; a code not listed gets the first set.
constexpr TRButtonSet ButtonSets[] = {
    {0, OkButtons, mrOk},
    {1, OkCancelButtons, mrCancel},
    {4, YesNoButtons, mrNo},
    {3, YesNoCancelButtons, mrCancel},
    {5, RetryCancelButtons, mrCancel},
    {2, AbortRetryIgnoreButtons, mrIgnore},
};

const TRButtonSet &ButtonSetOf(quint32 Flags)
{
    const quint32 code = Flags & QalMessageBoxFlags::ButtonSetMask;
    const auto found = std::find_if(std::begin(ButtonSets), std::end(ButtonSets),
                                    [code](const TRButtonSet &Set) { return Set.Code == code; });
    return found != std::end(ButtonSets) ? *found : ButtonSets[0];
}

struct TRIcon
{
    quint32 Flag;
    QStyle::StandardPixmap Pixmap;
};

constexpr TRIcon Icons[] = {
    {QalMessageBoxFlags::IconStop, QStyle::SP_MessageBoxCritical},
    {QalMessageBoxFlags::IconQuestion, QStyle::SP_MessageBoxQuestion},
    {QalMessageBoxFlags::IconExclamation, QStyle::SP_MessageBoxWarning},
    {QalMessageBoxFlags::IconInformation, QStyle::SP_MessageBoxInformation},
};

const TRIcon *IconOf(quint32 Flags)
{
    const quint32 flag = Flags & QalMessageBoxFlags::IconMask;
    const auto found = std::find_if(std::begin(Icons), std::end(Icons),
                                    [flag](const TRIcon &Icon) { return Icon.Flag == flag; });
    return found != std::end(Icons) ? found : nullptr;
}

// The system sound of the icon type; off Windows there is only the one beep.
void PlayIconSound(quint32 IconFlag)
{
#ifdef Q_OS_WIN
    MessageBeep(UINT(IconFlag));
#else
    Q_UNUSED(IconFlag)
    QApplication::beep();
#endif
}

int ScreenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

constexpr QSize DesignedClientSize(278, 81);
constexpr QSize ButtonSize(80, 25);

} // namespace

TLabelEx::TLabelEx(QWidget *parent)
    : QLabel(parent)
{
    // The text is shown as it is: no markup, and an ampersand stays an ampersand.
    setTextFormat(Qt::PlainText);
}

void TLabelEx::SetCaption(const QString &Text)
{
    setText(Text);
    AdjustBounds();
    Q_EMIT CaptionChanged(Text);
}

void TLabelEx::AdjustBounds()
{
    if (wordWrap())
        resize(width(), heightForWidth(width()));
    else
        resize(sizeHint());
}

void TLabelEx::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
}

TfrmQalMessageBox::TfrmQalMessageBox(QWidget *Owner)
    : QDialog(Owner)
{
    setObjectName(QStringLiteral("frmQalMessageBox"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // The box is laid out in the dialog font; fitting to it later then changes nothing unless the
    // screen is too small for the box.
    setFont(DialogFont());
    resize(DesignedClientSize);

    lblText = new TLabelEx(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->move(60, 20);
    lblText->SetCaption(QStringLiteral("lblText"));

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(10, 10, 32, 32);
    imgIcon->setAlignment(Qt::AlignCenter);
    imgIcon->setScaledContents(true);

    // A second, invisible holder of the message text.
    stText = new QLabel(QStringLiteral("stText"), this);
    stText->setObjectName(QStringLiteral("stText"));
    stText->setTextFormat(Qt::PlainText);
    stText->setGeometry(0, 0, 0, 0);
    stText->setEnabled(false);
    connect(lblText, &TLabelEx::CaptionChanged, stText, &QLabel::setText);

    tmrClose = new QTimer(this);
    tmrClose->setObjectName(QStringLiteral("tmrClose"));
    connect(tmrClose, &QTimer::timeout, this, &TfrmQalMessageBox::tmrCloseTimer);
}

TfrmQalMessageBox::~TfrmQalMessageBox() = default;

void TfrmQalMessageBox::Prepare()
{
    PrepareIcon();
    CreateButtons();
    FitFormToFont(this, &DialogFont(), 0, 0);
    ArrangeControls();
}

void TfrmQalMessageBox::PrepareIcon()
{
    const TRIcon *kind = IconOf(FTag);
    const QIcon icon = kind ? style()->standardIcon(kind->Pixmap, nullptr, this) : QIcon();
    // The icon at its own size, up to the style's message-box icon size, fills the picture, which
    // the image then stretches to its place: an icon smaller than the style's size is not shrunk.
    const int styleSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const QSize size = icon.isNull() ? QSize(styleSize, styleSize) : icon.actualSize(QSize(styleSize, styleSize));
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    // Filled with the box's own background, so the picture blends in with or without an icon.
    picture.fill(palette().color(backgroundRole()));
    if (!icon.isNull()) {
        QPainter painter(&picture);
        icon.paint(&painter, QRect(QPoint(0, 0), size));
    }
    imgIcon->setPixmap(picture);
}

void TfrmQalMessageBox::CreateButtons()
{
    const TRButtonSet &set = ButtonSetOf(FTag);
    FCloseResult = set.CloseResult;
    int number = 1;
    for (const TRButton &entry : set.Buttons) {
        auto *button = new QPushButton(entry.Caption.toString(), this);
        button->setObjectName(QStringLiteral("btn%1").arg(number++));
        button->resize(ButtonSize);
        button->setDefault(entry.Default);
        connect(button, &QPushButton::clicked, this, [this, result = entry.ModalResult] { done(result); });
        if (entry.Cancel)
            FCancelButton = button;
        FButtons.append(button);
    }
}

// Sizes the box around the text, the icon and the buttons and centres the button row at the
// bottom: the icon's left as margin on both sides, an eighth of a button between buttons.
void TfrmQalMessageBox::ArrangeControls()
{
    const QPushButton *first = FButtons.constFirst();
    const int count = int(FButtons.size());
    const int margin = imgIcon->x();
    const int textRight = lblText->x() + lblText->width() - margin;
    const int buttonsWidth = (first->width() * (9 * count - 1)) / 8;
    const int width = std::max(textRight, buttonsWidth) + 2 * margin;

    int clientWidth = width;
    const int widest = ScreenWidth() - 20;
    if (width > widest) {
        clientWidth = widest;
        lblText->setWordWrap(true);
        lblText->resize(clientWidth - lblText->x() - margin, lblText->height());
        lblText->AdjustBounds();
    }
    const int clientHeight = std::max(lblText->y() + lblText->height(), imgIcon->y() + imgIcon->height())
                             + (first->height() * 6) / 4;
    setFixedSize(clientWidth, clientHeight);

    int x = (clientWidth - buttonsWidth) / 2;
    for (QPushButton *button : std::as_const(FButtons)) {
        button->move(x, clientHeight - (button->height() * 5) / 4);
        x += (button->width() * 9) / 8;
    }
}

void TfrmQalMessageBox::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // After QDialog's own choice of a focus and default button, so that the flag word has the
    // last word on which button starts with the focus.
    if (visible && isVisible()) {
        // A window just shown is at the front already; activating it brings it forward where
        // the window system kept another window above it.
        activateWindow();
        FocusButton();
    }
}

// The button numbered in the flag word gets the focus; a number naming no button of the set
// leaves it on the first one.
void TfrmQalMessageBox::FocusButton()
{
    if (FButtons.isEmpty())
        return;
    const qsizetype number = (FTag & QalMessageBoxFlags::FocusMask) >> QalMessageBoxFlags::FocusShift;
    FButtons.value(number, FButtons.constFirst())->setFocus();
}

void TfrmQalMessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && isVisible())
        PlayIconSound(FTag & QalMessageBoxFlags::IconMask);
}

void TfrmQalMessageBox::keyPressEvent(QKeyEvent *event)
{
    // Escape presses the set's cancel button rather than just cancelling.
    if (event->matches(QKeySequence::Cancel) && FCancelButton) {
        FCancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmQalMessageBox::done(int r)
{
    if (r == mrCancel && FCloseResult != mrCancel)
        r = FCloseResult;
    QDialog::done(r);
}

void TfrmQalMessageBox::reject()
{
    done(mrCancel);
}

void TfrmQalMessageBox::tmrCloseTimer()
{
    if (FTimeoutResult != 0)
        done(FTimeoutResult);
    else if (!FButtons.isEmpty())
        FButtons.constFirst()->click();
}

int ShowMessageBox(const QString &Text, quint32 Flags, int Timeout, int TimeoutResult)
{
    const auto box = std::make_unique<TfrmQalMessageBox>();
    box->setWindowTitle(QGuiApplication::applicationDisplayName());
    box->lblText->SetCaption(Text);
    box->SetTag(Flags);
    box->Prepare();
    box->SetTimeoutResult(TimeoutResult);
    // A negative timeout cannot be timed; it is taken as none.
    if (Timeout > 0) {
        box->tmrClose->setInterval(Timeout);
        box->tmrClose->start();
    }
    CenterOnWorkArea(box.get(), true);
    return box->exec();
}

void CenterOnWorkArea(QWidget *Form, bool SetDesigned)
{
    const bool placed = Form->testAttribute(Qt::WA_Moved);
    const QRect area = WorkArea();
    const QSize size = Form->frameGeometry().size();
    Form->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
    // Without SetDesigned a window that Qt would still place itself keeps that rule.
    if (!SetDesigned)
        Form->setAttribute(Qt::WA_Moved, placed);
}

QRect WorkArea()
{
    // Read once for each application: a later change of the desktop's work area is not followed.
    // Qt knows the screens only while an application object exists.
    static TApplicationLocal<QRect> area;
    if (const QRect *known = area.Find())
        return *known;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect();
    return area.Get([screen] { return screen->availableGeometry(); });
}
