/*
 * Builds one output line in place, as UTF-16 in FText or as UTF-8 in FUtf8, whichever form Clear
 * chose. In the UTF-8 form text passes through FileNames as it is added, so the line is ready to
 * write; in the String form it stays as given, and whoever prints it must have the names shown.
 * Numbers and escapes are plain ASCII, put together in small stack buffers first.
 */
#include "TextLine.h"

#include "FileNames.h"
#include "NumberText.h"


namespace {

constexpr char LowerHex[] = "0123456789abcdef";

// The control characters are U+0000 to U+001F and U+007F to U+009F, no others.
bool IsControl(char16_t U)
{
    return U < 0x20 || (U >= 0x7F && U <= 0x9F);
}

// A character's escape in a quoted caption, when it has one: "\\t", "\\x1f"; none otherwise.
qsizetype QuotedEscape(char16_t U, char *Escape)
{
    // Escaping the backslash as well as the quote keeps a caption's own \t apart from an escaped
    // tab.
    if (U == u'"' || U == u'\\') {
        Escape[0] = '\\';
        Escape[1] = char(U);
        return 2;
    }
    if (!IsControl(U))
        return 0;
    Escape[0] = '\\';
    switch (U) {
    case u'\t':
        Escape[1] = 't';
        return 2;
    case u'\n':
        Escape[1] = 'n';
        return 2;
    case u'\r':
        Escape[1] = 'r';
        return 2;
    default:
        Escape[1] = 'x';
        // Two digits are enough, as no control character is above 0x9F: U+0085 gives 8 and 5, so
        // \x85.
        Escape[2] = LowerHex[U >> 4];
        Escape[3] = LowerHex[U & 0xF];
        return 4;
    }
}

} // namespace

TTextLine::RWords::RWords(const QString &Words) : Text(Words)
{
    // Sized for the largest result first, then cut back to the end that ShownUtf8 returns.
    Utf8.resize(FileNames::ShownUtf8Room(Words));
    Utf8.truncate(FileNames::ShownUtf8(Utf8.data(), Words) - Utf8.constData());
}

void TTextLine::Clear(TForm Form)
{
    FForm = Form;
    // Truncating keeps the buffer, so the next line can reuse its memory.
    FText.truncate(0);
    FUtf8.Clear();
}

void TTextLine::Ascii(const char *Text, qsizetype Size)
{
    if (FForm == TForm::Utf8)
        FUtf8.Append(Text, Size);
    else
        FText.append(QLatin1StringView(Text, Size));
}

void TTextLine::Utf8Of(QStringView Text)
{
    FUtf8.Commit(FileNames::ShownUtf8(FUtf8.Room(FileNames::ShownUtf8Room(Text)), Text));
}

TTextLine &TTextLine::Latin1(QLatin1StringView Part)
{
    // Goes to the UTF-8 buffer whatever the form, so it is meant for the UTF-8 form only.
    Utf8Of(QString(Part));
    return *this;
}

TTextLine &TTextLine::operator<<(QStringView Part)
{
    if (FForm == TForm::String)
        FText.append(Part);
    else
        Utf8Of(Part);
    return *this;
}


void TTextLine::Number(double Value)
{
    char Digits[NumberText::MaxLength];
    Ascii(Digits, NumberText::FileForm(Value, Digits));
}

void TTextLine::Integer(qint64 Value)
{
    char Digits[NumberText::MaxLength];
    Ascii(Digits, NumberText::Integer(Value, Digits));
}

void TTextLine::Quoted(QStringView Caption)
{
    char Escape[4];
    if (FForm == TForm::String) {
        // Written in place: a character takes at most four ("\\x1f").
        const qsizetype Used = FText.size();
        FText.resize(Used + Caption.size() * 4 + 2);
        // Taken after the resize, which may move the buffer.
        char16_t *Out = reinterpret_cast<char16_t *>(FText.data()) + Used;
        *Out++ = u'"';
        for (const QChar C : Caption) {
            const qsizetype Size = QuotedEscape(C.unicode(), Escape);
            if (Size == 0)
                *Out++ = C.unicode();
            for (qsizetype I = 0; I < Size; ++I)
                *Out++ = char16_t(Escape[I]);
        }
        *Out++ = u'"';
        FText.truncate(Out - reinterpret_cast<const char16_t *>(FText.constData()));
        return;
    }
    // Runs of characters without an escape go to UTF-8 as they are, the escapes between them.
    FUtf8.Append('"');
    const QChar *Run = Caption.begin();
    for (const QChar *C = Caption.begin(); C != Caption.end(); ++C) {
        const qsizetype Size = QuotedEscape(C->unicode(), Escape);
        if (Size == 0)
            continue;
        // For a, b, tab, c this adds "ab" at the tab, then the escape, and the run restarts at c.
        // Surrogates are never escaped, so no pair is split between runs.
        Utf8Of(QStringView(Run, C));
        FUtf8.Append(Escape, Size);
        Run = C + 1;
    }
    // The rest after the last escape, or the whole caption when it had none.
    Utf8Of(QStringView(Run, Caption.end()));
    FUtf8.Append('"');
}
