#include "WindowPicture.h"
#include "DemoText.h"

#include "platform/SafeFile.h"

#include <QBuffer>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

namespace {

// The title bar as the style draws one for an active window (the way QMdiSubWindow has it
// drawn), over the picture's whole width.
QStyleOptionTitleBar TitleBarOption(const QWidget *Window, int Width)
{
    QStyleOptionTitleBar Option;
    Option.initFrom(Window);
    // The style draws only the buttons the flags hold; a window without an icon of its own shows
    // none, rather than the style's stand-in.
    Option.subControls = QStyle::SC_All;
    if (Window->windowIcon().isNull())
        Option.subControls &= ~QStyle::SC_TitleBarSysMenu;
    Option.titleBarFlags = Window->windowFlags();
    Option.titleBarState = int(Window->windowState()) | QStyle::State_Active;
    Option.state |= QStyle::State_Active;
    Option.palette.setCurrentColorGroup(QPalette::Active);
    Option.icon = Window->windowIcon();
    Option.rect = QRect(0, 0, Width, Window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &Option, Window));
    Option.text = Window->windowTitle();
    const int LabelWidth =
        Window->style()->subControlRect(QStyle::CC_TitleBar, &Option, QStyle::SC_TitleBarLabel, Window).width();
    Option.text = Option.fontMetrics.elidedText(Option.text, Qt::ElideRight, LabelWidth);
    return Option;
}

} // namespace

QImage WindowPicture(QWidget *Window, bool WithTitleBar)
{
    const QPixmap Content = Window->grab();
    if (!WithTitleBar)
        return Content.toImage();

    const QSize Size = Content.deviceIndependentSize().toSize();
    const QStyleOptionTitleBar Option = TitleBarOption(Window, Size.width());
    const qreal Ratio = Content.devicePixelRatio();
    QImage Picture(QSize(Size.width(), Size.height() + Option.rect.height()) * Ratio, QImage::Format_RGB32);
    Picture.setDevicePixelRatio(Ratio);
    Picture.fill(Window->palette().color(QPalette::Window));

    QPainter Painter(&Picture);
    Painter.setFont(Window->font());
    Window->style()->drawComplexControl(QStyle::CC_TitleBar, &Option, &Painter, Window);
    Painter.drawPixmap(0, Option.rect.height(), Content);
    // The frame's edge, so that the window stands out from a page of the same colour.
    Painter.setPen(Window->palette().color(QPalette::Dark));
    Painter.drawRect(QRect(QPoint(0, 0), Picture.deviceIndependentSize().toSize()).adjusted(0, 0, -1, -1));
    return Picture;
}

bool SaveWindowPicture(QWidget *Window, bool WithTitleBar, const QString &File, QString *Reason)
{
    QByteArray Png;
    QBuffer Buffer(&Png);
    if (!Buffer.open(QIODevice::WriteOnly) || !WindowPicture(Window, WithTitleBar).save(&Buffer, "PNG")) {
        *Reason = Demo::tr("cannot encode the picture");
        return false;
    }
    return WriteFileSafely(File, Png, Reason);
}
