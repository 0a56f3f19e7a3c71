#include "components/QalWindowUtils.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double PointSize(const QFont &Font)
{
    const double points = Font.pointSizeF();
    return points > 0 ? points : QFontInfo(Font).pointSizeF();
}

double Ratio(int Available, int Size)
{
    if (Size <= 0)
        return std::numeric_limits<double>::infinity();
    return double(Available) / Size;
}

// N * M / D rounded half away from zero, without overflow in between.
int MulDiv(int N, int M, int D)
{
    qint64 product = qint64(N) * M;
    qint64 divisor = D;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const qint64 half = divisor / 2;
    const qint64 result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    return int(std::clamp<qint64>(result, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QList<QWidget *> ChildWidgets(const QWidget *Parent)
{
    QList<QWidget *> widgets;
    for (QObject *child : Parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow())
            widgets.append(widget);
    }
    return widgets;
}

void ScaleChildren(QWidget *Parent, int M, int D)
{
    for (QWidget *child : ChildWidgets(Parent)) {
        const QRect r = child->geometry();
        child->setGeometry(MulDiv(r.x(), M, D), MulDiv(r.y(), M, D), MulDiv(r.width(), M, D),
                           MulDiv(r.height(), M, D));
        ScaleChildren(child, M, D);
    }
}

} // namespace

double FitFormToFont(QWidget *Form, const QFont *Font, int ReservedWidth, int ReservedHeight)
{
    if (!Font)
        return 1.0;

    const double formPoints = PointSize(Form->font());
    const double r1 = formPoints > 0 ? PointSize(*Font) / formPoints : 1.0;
    const QScreen *screen = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize();
    double k = r1;
    if (screenSize.isValid()) {
        const double r2 = Ratio(screenSize.width() - ReservedWidth, Form->width());
        const double r3 = Ratio(screenSize.height() - ReservedHeight, Form->height());
        k = std::min({r1, r2, r3});
    }

    if (std::abs(k - 1.0) >= 0.0001) {
        // The current rounding mode is to nearest, ties to even.
        const long m = std::lrint(k * 1000.0);
        ScaleBy(Form, int(m), 1000);
    }
    Form->setFont(*Font);
    ApplyFontToChildren(Form, *Font);
    return k;
}

void ApplyFontToChildren(QWidget *Control, const QFont &Font)
{
    for (QWidget *child : ChildWidgets(Control)) {
        if (child->testAttribute(Qt::WA_SetFont)) {
            QFont own = child->font();
            own.setFamilies(Font.families());
            own.setStyleHint(Font.styleHint(), Font.styleStrategy());
            own.setWeight(Font.weight());
            own.setItalic(Font.italic());
            own.setUnderline(Font.underline());
            own.setStrikeOut(Font.strikeOut());
            child->setFont(own);
        }
        ApplyFontToChildren(child, Font);
    }
}

bool IsOnScreen(const QWidget *Window)
{
    const QWindow *native = Window->window()->windowHandle();
    return Window->isVisible() && native && native->isVisible();
}

void ReactivateWindow(QWidget *Wnd)
{
    if (!Wnd || !Wnd->isWindow() || !Wnd->isEnabled() || !Wnd->isVisible())
        return;
    if (Wnd->thread() != QThread::currentThread())
        return;
    if (QApplication::topLevelWidgets().contains(Wnd))
        Wnd->activateWindow();
}

void ScaleBy(QWidget *Form, int M, int D)
{
    if (!Form || D == 0 || M == D)
        return;
    if (!Form->isWindow()) {
        const QRect r = Form->geometry();
        Form->setGeometry(MulDiv(r.x(), M, D), MulDiv(r.y(), M, D), MulDiv(r.width(), M, D),
                          MulDiv(r.height(), M, D));
    } else if (Form->testAttribute(Qt::WA_Resized)) {
        Form->resize(MulDiv(Form->width(), M, D), MulDiv(Form->height(), M, D));
    }
    ScaleChildren(Form, M, D);
}
