#pragma once

#include <QWidget>

class QLabel;

// The line a page shows while it does not hold what the device holds, because its reading
// failed: it says so, that nothing on the page can be changed meanwhile, and offers to read the
// page again (showing its tab again does so too).
class TPageReadNotice : public QWidget
{
    Q_OBJECT

public:
    explicit TPageReadNotice(QWidget *Parent = nullptr);

    QLabel *imgIcon = nullptr;
    QLabel *lblText = nullptr;

    // What the line says, and its link.
    static QString Text();
    static QString LinkText();

Q_SIGNALS:
    // The operator asked to read the page again.
    void ReadAgain();
};
