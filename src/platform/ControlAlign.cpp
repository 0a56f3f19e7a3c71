#include "platform/ControlAlign.h"

#include <QBoxLayout>
#include <QWidget>

namespace {

QVBoxLayout *HostLayout(QWidget *Host)
{
    if (auto *existing = qobject_cast<QVBoxLayout *>(Host->layout()))
        return existing;
    auto *layout = new QVBoxLayout(Host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Keeps top-aligned controls at the top while nothing fills the rest.
    layout->addStretch(1);
    return layout;
}

} // namespace

void AlignInHost(QWidget *Host, QWidget *Control, TAlign Align)
{
    if (Control->parentWidget() != Host)
        Control->setParent(Host);
    if (Align == TAlign::None)
        return;

    QVBoxLayout *layout = HostLayout(Host);
    const int stretchIndex = layout->count() - 1; // the trailing stretch, while it is there
    QLayoutItem *last = layout->itemAt(stretchIndex);
    const bool hasStretch = last && last->spacerItem();

    if (Align == TAlign::Top) {
        Control->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        Control->setFixedHeight(Control->height());
        layout->insertWidget(hasStretch ? stretchIndex : layout->count(), Control);
        return;
    }

    // A client-aligned control takes the space of the stretch.
    if (hasStretch)
        delete layout->takeAt(stretchIndex);
    layout->addWidget(Control, 1);
}
