#include "platform/DropDownList.h"

#include <QAbstractItemView>

#include <algorithm>

TDropDownList::TDropDownList(QWidget *Parent)
    : QComboBox(Parent)
{
}

TDropDownList::~TDropDownList() = default;

void TDropDownList::SetDropDownMinWidth(int Width)
{
    FDropDownMinWidth = std::max(Width, 0);
}

void TDropDownList::showPopup()
{
    if (FDropDownMinWidth > 0) {
        QAbstractItemView *items = view();
        // The widest item with the list's frame on both sides and the room its delegate keeps.
        const int widest = items->sizeHintForColumn(0) + 2 * items->frameWidth() + 8;
        items->setMinimumWidth(std::max(FDropDownMinWidth, widest));
    }
    QComboBox::showPopup();
}
