#include "exchange/ExchangeFormat.h"

#include "exchange/Cp1251.h"

#include <cmath>
#include <limits>

namespace ExchangeFormat {

namespace {

constexpr char EscapeByte = 127;
constexpr int EscapeShift = 32;
constexpr int SignificantDigits = 15;
constexpr int LowestFixedExponent = -5;

QByteArray DecimalSeparator(const QLocale &Locale)
{
    return ToCp1251(Locale.decimalPoint());
}

bool IsBlank(char C)
{
    return C == ' ' || C == '\t';
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

} // namespace

QByteArray EscapeCaption(const QByteArray &Text)
{
    QByteArray Result;
    Result.reserve(Text.size());
    for (const char Byte : Text) {
        const auto B = static_cast<unsigned char>(Byte);
        if (B < EscapeShift || Byte == EscapeByte) {
            Result.append(EscapeByte);
            Result.append(static_cast<char>(B + EscapeShift));
        } else {
            Result.append(Byte);
        }
    }
    return Result;
}

QByteArray UnescapeCaption(const QByteArray &Text)
{
    QByteArray Result;
    Result.reserve(Text.size());
    const qsizetype Size = Text.size();
    for (qsizetype I = 0; I < Size; ++I) {
        if (Text.at(I) == EscapeByte && I + 1 < Size) {
            const auto Next = static_cast<unsigned char>(Text.at(++I));
            Result.append(static_cast<char>((Next - EscapeShift) & 0xFF));
        } else {
            Result.append(Text.at(I));
        }
    }
    return Result;
}

QByteArray CaptionEntry(const QString &Text)
{
    return '"' + EscapeCaption(ToCp1251(Text)) + '"';
}

QString CaptionFromEntry(const QByteArray &Entry, bool Utf8)
{
    // The escapes are ASCII bytes, so they come off before the text is decoded either way.
    const QByteArray Bytes = UnescapeCaption(Entry);
    return Utf8 ? QString::fromUtf8(Bytes) : FromCp1251(Bytes);
}

QByteArray FormatValue(double Value, const QLocale &Locale)
{
    if (std::isnan(Value))
        return QByteArrayLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QByteArrayLiteral("-INF") : QByteArrayLiteral("INF");
    if (Value == 0)
        return QByteArrayLiteral("0");

    // The rounded digits and the decimal exponent, as "d.dddddddddddddde±x".
    const QByteArray Scientific = QByteArray::number(std::fabs(Value), 'e', SignificantDigits - 1);
    const qsizetype E = Scientific.indexOf('e');
    QByteArray Digits = Scientific.left(E);
    Digits.remove(1, 1); // the point after the first digit
    const int Exponent = Scientific.mid(E + 1).toInt();
    while (Digits.size() > 1 && Digits.endsWith('0'))
        Digits.chop(1);

    const QByteArray Separator = DecimalSeparator(Locale);
    QByteArray Result = Value < 0 ? QByteArrayLiteral("-") : QByteArray();
    if (Exponent >= SignificantDigits || Exponent < LowestFixedExponent) {
        Result += Digits.left(1);
        if (Digits.size() > 1)
            Result += Separator + Digits.mid(1);
        Result += 'E' + QByteArray::number(Exponent);
    } else if (Exponent < 0) {
        Result += '0' + Separator + QByteArray(-Exponent - 1, '0') + Digits;
    } else {
        const qsizetype Whole = Exponent + 1;
        if (Digits.size() <= Whole) {
            Result += Digits + QByteArray(Whole - Digits.size(), '0');
        } else {
            Result += Digits.left(Whole) + Separator + Digits.mid(Whole);
        }
    }
    return Result;
}

bool ParseValue(const QByteArray &Text, const QLocale &Locale, double *Value)
{
    // Blanks around, a sign, digits with at most one decimal separator, an optional exponent.
    // The separator may be the locale's, a point or a comma: files travel between machines of
    // either kind, and with no group separators in the format the two cannot be confused.
    const QByteArray Separator = DecimalSeparator(Locale);
    const auto SeparatorAt = [&Text, &Separator](qsizetype At) -> qsizetype {
        if (Text.at(At) == '.' || Text.at(At) == ',')
            return 1;
        if (!Separator.isEmpty() && Text.mid(At, Separator.size()) == Separator)
            return Separator.size();
        return 0;
    };
    const qsizetype Size = Text.size();
    qsizetype I = 0;
    while (I < Size && IsBlank(Text.at(I)))
        ++I;
    QByteArray Plain; // the same number in the C form that strtod reads
    if (I < Size && (Text.at(I) == '-' || Text.at(I) == '+'))
        Plain += Text.at(I++);
    int MantissaDigits = 0;
    bool SeenSeparator = false;
    while (I < Size) {
        if (IsDigit(Text.at(I))) {
            Plain += Text.at(I++);
            ++MantissaDigits;
        } else if (const qsizetype Length = SeenSeparator ? 0 : SeparatorAt(I)) {
            Plain += '.';
            I += Length;
            SeenSeparator = true;
        } else {
            break;
        }
    }
    if (MantissaDigits == 0)
        return false;
    if (I < Size && (Text.at(I) == 'e' || Text.at(I) == 'E')) {
        Plain += 'e';
        ++I;
        if (I < Size && (Text.at(I) == '-' || Text.at(I) == '+'))
            Plain += Text.at(I++);
        int ExponentDigits = 0;
        while (I < Size && IsDigit(Text.at(I))) {
            Plain += Text.at(I++);
            ++ExponentDigits;
        }
        if (ExponentDigits == 0)
            return false;
    }
    while (I < Size && IsBlank(Text.at(I)))
        ++I;
    if (I != Size)
        return false;
    bool Ok = false;
    const double Result = Plain.toDouble(&Ok);
    if (!Ok || !std::isfinite(Result))
        return false;
    *Value = Result;
    return true;
}

bool ParsePurpose(const QByteArray &Key, int *Purpose)
{
    const QByteArray Text = Key.trimmed();
    qsizetype I = (Text.startsWith('-') || Text.startsWith('+')) ? 1 : 0;
    if (I == Text.size())
        return false;
    for (; I < Text.size(); ++I) {
        if (!IsDigit(Text.at(I)))
            return false;
    }
    bool Ok = false;
    const int Result = Text.toInt(&Ok);
    if (!Ok)
        return false;
    *Purpose = Result;
    return true;
}

} // namespace ExchangeFormat
