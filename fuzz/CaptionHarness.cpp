#include "FuzzHarness.h"

#include "exchange/Cp1251.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/IniFile.h"
#include "platform/Exception.h"

#include <array>

namespace FuzzHarness {

namespace {

// The characters that have a Windows-1251 byte, as the decoder gives them.
const QString &CodePageCharacters()
{
    static const QString All = [] {
        QByteArray Bytes(256, Qt::Uninitialized);
        for (int B = 0; B < 256; ++B)
            Bytes[B] = char(B);
        return FromCp1251(Bytes);
    }();
    return All;
}

void CheckEscaping(const QByteArray &Bytes)
{
    const QByteArray Plain = ExchangeFormat::UnescapeCaption(Bytes);
    Check(Plain.size() <= Bytes.size(), "unescaping made a text longer");

    const QByteArray Escaped = ExchangeFormat::EscapeCaption(Bytes);
    for (const char C : Escaped)
        Check(static_cast<unsigned char>(C) >= 32, "an escaped caption holds a control byte");
    if (ExchangeFormat::UnescapeCaption(Escaped) != Bytes)
        Fail(QStringLiteral("unescape(escape(x)) != x for x = %1").arg(Shown(Bytes)));
}

void CheckCodePage(const QByteArray &Bytes)
{
    // Every byte sequence survives a decode and an encode unchanged.
    const QString Text = FromCp1251(Bytes);
    Check(Text.size() == Bytes.size(), "decoding changed the length");
    if (ToCp1251(Text) != Bytes)
        Fail(QStringLiteral("encode(decode(x)) != x for x = %1").arg(Shown(Bytes)));

    // Any text encodes character by character: its own byte where it has one, else "?".
    const QString Unicode = QString::fromUtf8(Bytes);
    const QByteArray Encoded = ToCp1251(Unicode);
    const QString Back = FromCp1251(Encoded);
    qsizetype J = 0;
    for (qsizetype I = 0; I < Unicode.size(); ++I, ++J) {
        Check(J < Back.size(), "encoding lost characters");
        const QChar C = Unicode.at(I);
        const bool Pair = C.isHighSurrogate() && I + 1 < Unicode.size() && Unicode.at(I + 1).isLowSurrogate();
        if (Pair)
            ++I;
        const bool Representable = !Pair && CodePageCharacters().contains(C);
        if (Back.at(J) != (Representable ? C : QLatin1Char('?')))
            Fail(QStringLiteral("U+%1 encodes wrongly").arg(C.unicode(), 4, 16, QLatin1Char('0')));
    }
    Check(J == Back.size(), "encoding added characters");
}

void CheckEntryThroughFile(const QByteArray &Bytes)
{
    // A driver text written as a caption entry reads back as the same text, blanks, quotes and
    // control characters included.
    const QString Text = FromCp1251(Bytes);
    const QByteArray Entry = ExchangeFormat::CaptionEntry(Text);
    const QString Path = FreshFile("caption.xch");
    try {
        {
            TIniFile File(Path);
            File.WriteString(ExchangeFormat::CaptionsSection(), QByteArrayLiteral("1"), Entry);
        }
        const TIniFile File(Path);
        const QByteArray Read = File.ReadString(ExchangeFormat::CaptionsSection(), QByteArrayLiteral("1"), QByteArray());
        if (ExchangeFormat::CaptionFromEntry(Read) != Text)
            Fail(QStringLiteral("caption %1 reads back as %2").arg(Shown(Bytes), Shown(Read)));
    } catch (const Exception &E) {
        Fail(QStringLiteral("a caption entry could not go through the file: %1").arg(E.message()));
    }
}

} // namespace

void Caption(QByteArrayView Input)
{
    const QByteArray Bytes = Input.toByteArray();
    CheckEscaping(Bytes);
    CheckCodePage(Bytes);
    CheckEntryThroughFile(Bytes);
}

} // namespace FuzzHarness
