#pragma once

#include <QImage>
#include <QString>

class QWidget;

// A window as a picture: what QWidget::grab() paints of it and, when asked, a title bar above
// it, drawn by the window's style with the window's title and flags, since an offscreen window
// has no frame of a window system.
QImage WindowPicture(QWidget *Window, bool WithTitleBar);

// Writes WindowPicture() to File as a PNG; false with the reason.
bool SaveWindowPicture(QWidget *Window, bool WithTitleBar, const QString &File, QString *Reason);
