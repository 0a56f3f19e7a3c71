#include "TextLine.h"

#include "NumberText.h"

TTextLine &TTextLine::operator<<(QLatin1StringView Part)
{
    FText.append(Part);
    return *this;
}

void TTextLine::Number(double Value)
{
    char Digits[NumberText::MaxLength];
    FText.append(QLatin1StringView(Digits, NumberText::FileForm(Value, Digits)));
}

void TTextLine::Integer(qint64 Value)
{
    char Digits[NumberText::MaxLength];
    FText.append(QLatin1StringView(Digits, NumberText::Integer(Value, Digits)));
}

void TTextLine::Quoted(QStringView Caption)
{
    // Written in place: a character takes at most four ("\\x1f").
    const qsizetype Used = FText.size();
    FText.resize(Used + Caption.size() * 4 + 2);
    char16_t *Out = reinterpret_cast<char16_t *>(FText.data()) + Used;
    const auto Put = [&Out](QLatin1StringView Escape) {
        for (const char C : Escape)
            *Out++ = char16_t(C);
    };
    *Out++ = u'"';
    for (const QChar C : Caption) {
        const char16_t U = C.unicode();
        // The control characters are U+0000 to U+001F and U+007F to U+009F, no others.
        const bool Control = U < 0x20 || (U >= 0x7F && U <= 0x9F);
        if (U == u'"' || U == u'\\') {
            *Out++ = u'\\';
            *Out++ = U;
        } else if (!Control) {
            *Out++ = U;
        } else if (U == u'\t') {
            Put(QLatin1StringView("\\t"));
        } else if (U == u'\n') {
            Put(QLatin1StringView("\\n"));
        } else if (U == u'\r') {
            Put(QLatin1StringView("\\r"));
        } else {
            static constexpr char Hex[] = "0123456789abcdef";
            *Out++ = u'\\';
            *Out++ = u'x';
            *Out++ = char16_t(Hex[U >> 4]);
            *Out++ = char16_t(Hex[U & 0xF]);
        }
    }
    *Out++ = u'"';
    FText.truncate(Out - reinterpret_cast<const char16_t *>(FText.constData()));
}
