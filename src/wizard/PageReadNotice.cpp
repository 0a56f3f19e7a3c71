/*
 * Builds a one-row notice of a warning icon and a rich-text label, whose single link is turned
 * into the ReadAgain signal; the reading itself is left to whoever connects to it.
 */
#include "wizard/PageReadNotice.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStyle>

namespace {
constexpr int IconSize = 16;
}

TPageReadNotice::TPageReadNotice(QWidget *Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("PageReadNotice"));
    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(IconSize, IconSize));
    imgIcon->setFixedSize(IconSize, IconSize);

    // The call to arg() binds to the literal alone, so a percent sign in Text() is never taken for
    // a placeholder.
    lblText = new QLabel(Text().toHtmlEscaped() + QStringLiteral(" <a href=\"read\">%1</a>").arg(LinkText()), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setTextFormat(Qt::RichText);
    lblText->setWordWrap(true);
    // The link is reached by Tab and followed by Enter, as by a click.
    lblText->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblText->setFocusPolicy(Qt::TabFocus);
    // Plain wording without the markup, for assistive tools.
    lblText->setAccessibleName(Text() + QLatin1Char(' ') + LinkText());
    // The signal takes no argument, so the link's "read" target is dropped here.
    connect(lblText, &QLabel::linkActivated, this, &TPageReadNotice::ReadAgain);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 1, 6, 1);
    layout->setSpacing(4);
    // Top alignment keeps the icon beside the first line when the text wraps.
    layout->addWidget(imgIcon, 0, Qt::AlignTop);
    layout->addWidget(lblText, 1, Qt::AlignTop);
}

QString TPageReadNotice::Text()
{
    return QStringLiteral("Настройки не прочитаны из ККМ, их нельзя изменить.");
}

QString TPageReadNotice::LinkText()
{
    return QStringLiteral("Прочитать снова");
}
