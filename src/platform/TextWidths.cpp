#include "platform/TextWidths.h"

#include "platform/ApplicationLocal.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace {

enum class TMeasure : char { WidestAdvance = 'w', Mnemonic = 'm', Label = 'l' };

// What a measure is taken in: the widget's font as resolved, at the widget's resolution. Fonts
// compare by all they ask for, the look-alikes they name included, and hash without the text
// that spelling them out would take.
struct TFontAt
{
    QFont Font;
    int Dpi = 0;

    bool operator==(const TFontAt &Other) const { return Dpi == Other.Dpi && Font == Other.Font; }
};

size_t qHash(const TFontAt &Key, size_t Seed = 0)
{
    return qHashMulti(Seed, Key.Font, Key.Dpi);
}

// The measures taken in one font, by what is measured, what else it depends on, and the text.
using TFontMeasures = QHash<QString, QSize>;

// The measures taken under the running application: its fonts resolve for its screens.
QHash<TFontAt, TFontMeasures> &Measures()
{
    static TApplicationLocal<QHash<TFontAt, TFontMeasures>> measures;
    return measures.Get([] { return QHash<TFontAt, TFontMeasures>(); });
}

QString KeyOf(TMeasure Measure, const QString &Text, QStringView Extra = {})
{
    QString key;
    key.reserve(2 + Extra.size() + Text.size());
    key += QChar(char16_t(Measure));
    key += Extra;
    key += u'\n';
    key += Text;
    return key;
}

template <typename Measure>
QSize Remembered(const QWidget *Widget, const QString &Key, Measure &&Measured)
{
    TFontMeasures &measures = Measures()[TFontAt{Widget->font(), Widget->logicalDpiX()}];
    if (const auto found = measures.constFind(Key); found != measures.cend())
        return *found;
    const QSize size = Measured();
    measures.insert(Key, size);
    return size;
}

// Text takes the place of a picture, so a label with text shows no picture.
bool IsPlainLine(const QLabel *Label)
{
    if (Label->text().isEmpty())
        return false;
    const bool plainText = Label->textFormat() == Qt::PlainText
        || (Label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(Label->text()));
    return plainText && !Label->wordWrap() && Label->margin() == 0 && Label->indent() == -1
        && Label->frameWidth() == 0 && Label->contentsMargins().isNull() && Label->minimumSize().isNull();
}

// Whether a plain line's size hint can be had in one layout of its text: not for selectable
// text, which the label lays out as a document, nor for a text with "&", which the label takes
// for a mark or not by buddies it may have had.
bool MeasuresInOneLayout(const QLabel *Label)
{
    const bool selectable = Label->textInteractionFlags()
        & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
    return !selectable && !Label->text().contains(u'&');
}

// A plain line's size hint as the label reckons it (without margins, frame or a least size), in
// one layout of its text rather than the label's three: its minimum size hint takes two more.
QSize PlainLineSize(const QLabel *Label)
{
    Label->ensurePolished();
    const Qt::LayoutDirection direction = Label->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    // A label expands tabs; centring is left out, as it would only round the size.
    const int flags = (int(QStyle::visualAlignment(direction, Label->alignment())) | Qt::TextExpandTabs)
        & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    return Label->fontMetrics().boundingRect(0, 0, 2000, 2000, flags, Label->text()).size();
}

} // namespace

namespace TextWidths {

int WidestAdvance(const QWidget *Widget, const QStringList &Texts)
{
    if (Texts.isEmpty())
        return 0;
    return Remembered(Widget, KeyOf(TMeasure::WidestAdvance, Texts.join(u'\n')),
                      [&] {
                          const QFontMetrics metrics = Widget->fontMetrics();
                          int widest = 0;
                          for (const QString &text : Texts)
                              widest = std::max(widest, metrics.horizontalAdvance(text));
                          return QSize(widest, 0);
                      })
        .width();
}

int MnemonicWidth(const QWidget *Widget, const QString &Text)
{
    return Remembered(Widget, KeyOf(TMeasure::Mnemonic, Text),
                      [&] { return Widget->fontMetrics().size(Qt::TextShowMnemonic, Text); })
        .width();
}

QSize LabelSize(const QLabel *Label)
{
    if (!IsPlainLine(Label))
        return Label->sizeHint();
    // The alignment decides the layout flags; a buddy makes "&" a mark rather than a character.
    const QString extra = QString::number(int(Label->alignment())) + (Label->buddy() ? u'b' : u'-');
    return Remembered(Label, KeyOf(TMeasure::Label, Label->text(), extra), [&] {
        return MeasuresInOneLayout(Label) ? PlainLineSize(Label) : Label->sizeHint();
    });
}

} // namespace TextWidths
