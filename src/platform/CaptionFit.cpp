#include "platform/CaptionFit.h"

#include "platform/TextWidths.h"

#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

QStyleOptionButton ButtonStyleOption(const QPushButton *Button)
{
    QStyleOptionButton option;
    option.initFrom(Button);
    option.text = Button->text();
    if (Button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (Button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    return option;
}

int CaptionWidth(const QPushButton *Button)
{
    const QStyleOptionButton option = ButtonStyleOption(Button);
    // The style's own size for a caption has a floor of its own (80 pixels in some styles), which
    // the layouts do not share: the frame is taken from where the caption goes instead.
    const QStyle *style = Button->style();
    const int frame = option.rect.width() - style->subElementRect(QStyle::SE_PushButtonContents, &option, Button).width();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, Button);
    return TextWidths::MnemonicWidth(Button, Button->text()) + frame + margin;
}

int ItemsWidth(const QComboBox *List)
{
    QStyleOptionComboBox option;
    option.initFrom(List);
    option.editable = List->isEditable();
    option.frame = List->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = List->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, List);
    QStringList items;
    items.reserve(List->count());
    for (int i = 0; i < List->count(); ++i)
        items.append(List->itemText(i));
    const int widest = TextWidths::WidestAdvance(List, items);
    // The frame and the arrow around the field, and the pixel each side that the text keeps from
    // the field's edges.
    return widest + 2 + List->width() - field.width();
}
