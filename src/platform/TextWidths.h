#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// What captions measure in the fonts they are shown in, remembered for the application: the
// forms are laid out in the same fonts with the same captions whenever they open, and shaping a
// caption's text costs more than making its control. Each answer is the one the widget itself
// would give at that moment.
namespace TextWidths {

// The largest Widget->fontMetrics().horizontalAdvance() of Texts, 0 for none.
int WidestAdvance(const QWidget *Widget, const QStringList &Texts);
// Widget->fontMetrics().size(Qt::TextShowMnemonic, Text).width(): a caption with its "&" marks.
int MnemonicWidth(const QWidget *Widget, const QString &Text);
// Label->sizeHint(); only that of a plain one-line label without frame, margins or a least size
// is remembered, any other is measured every time.
QSize LabelSize(const QLabel *Label);

} // namespace TextWidths
