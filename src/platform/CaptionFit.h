#pragma once

#include <QStyleOptionButton>

class QComboBox;
class QPushButton;

// The widths at which controls show their captions whole in their current font and style,
// for layouts drawn for narrower fonts.

// A push button: its caption with the style's frame and margin around it.
int CaptionWidth(const QPushButton *Button);
// The style option a push button draws itself with.
QStyleOptionButton ButtonStyleOption(const QPushButton *Button);

// A drop-down list, closed: wide enough for whichever of its items is selected.
int ItemsWidth(const QComboBox *List);
