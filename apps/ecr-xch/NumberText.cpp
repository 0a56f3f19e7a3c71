#include "NumberText.h"

#include "exchange/ExchangeFormat.h"

#include <QByteArray>
#include <QLocale>

#include <cmath>
#include <cstring>

namespace NumberText {

namespace {

// Whole numbers up to here are integers to QJsonValue.
constexpr double WholeJsonBelow = 9007199254740992.0; // 2^53
// 15 significant digits: the file's form turns to an exponent from here, and a double tells
// every such decimal apart.
constexpr double FifteenDigits = 1e15;
// Below this, JSON writes a number with an exponent.
constexpr double LeastShort = 1e-3;
// 15 significant digits after the two zeros of 0.00…
constexpr int MostDecimals = 17;

constexpr double Powers[MostDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                             1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

// The decimal of at most 15 significant digits, Digits / 10^Decimals, that reads back as Magnitude
// (a number that is not whole, from LeastShort to below FifteenDigits), with the fewest decimals.
// Both forms print it: it is the shortest decimal that reads back as the number, and since no other
// decimal of 15 digits lies as near, also the number rounded to 15 significant digits.
bool ShortDecimal(double Magnitude, qint64 *Digits, int *Decimals)
{
    for (int K = 1; K <= MostDecimals; ++K) {
        // Magnitude × 10^K lies within 0.2 of the decimal's digits (the decimal's own distance
        // from Magnitude, and the product's rounding), so rounding finds them.
        const double Scaled = std::nearbyint(Magnitude * Powers[K]);
        if (Scaled >= FifteenDigits)
            return false;
        // Both exact, so the division rounds as reading the decimal does.
        if (Scaled / Powers[K] == Magnitude) {
            *Digits = qint64(Scaled);
            *Decimals = K;
            return true;
        }
    }
    return false;
}

qsizetype Decimal(bool Negative, qint64 Digits, int Decimals, char *Out)
{
    char *At = Out;
    if (Negative)
        *At++ = '-';
    qint64 Divisor = 1;
    for (int I = 0; I < Decimals; ++I)
        Divisor *= 10;
    At += Integer(Digits / Divisor, At);
    *At++ = '.';
    qint64 Fraction = Digits % Divisor;
    for (int I = Decimals - 1; I >= 0; --I) {
        At[I] = char('0' + Fraction % 10);
        Fraction /= 10;
    }
    return At + Decimals - Out;
}

qsizetype Copy(const QByteArray &Text, char *Out)
{
    const qsizetype Length = qMin(Text.size(), MaxLength);
    std::memcpy(Out, Text.constData(), size_t(Length));
    return Length;
}

} // namespace

qsizetype Integer(qint64 Value, char *Out)
{
    char Reversed[20];
    int Count = 0;
    // Unsigned, so that the least qint64 has its magnitude too.
    quint64 Magnitude = Value < 0 ? 0 - quint64(Value) : quint64(Value);
    do {
        Reversed[Count++] = char('0' + Magnitude % 10);
        Magnitude /= 10;
    } while (Magnitude != 0);
    char *At = Out;
    if (Value < 0)
        *At++ = '-';
    while (Count > 0)
        *At++ = Reversed[--Count];
    return At - Out;
}

qsizetype FileForm(double Value, char *Out)
{
    const double Magnitude = std::fabs(Value);
    // A whole number is written as its digits, -0 as 0.
    if (Magnitude < FifteenDigits && Value == std::trunc(Value))
        return Integer(qint64(Value), Out);
    qint64 Digits = 0;
    int Decimals = 0;
    if (Magnitude >= LeastShort && Magnitude < FifteenDigits && ShortDecimal(Magnitude, &Digits, &Decimals))
        return Decimal(Value < 0, Digits, Decimals, Out);
    return Copy(ExchangeFormat::FormatValue(Value, QLocale::c()), Out);
}

qsizetype JsonForm(double Value, char *Out)
{
    if (!std::isfinite(Value)) {
        std::memcpy(Out, "null", 4);
        return 4;
    }
    const double Magnitude = std::fabs(Value);
    if (Magnitude < WholeJsonBelow && Value == std::trunc(Value))
        return Integer(qint64(Value), Out);
    qint64 Digits = 0;
    int Decimals = 0;
    if (Magnitude >= LeastShort && Magnitude < FifteenDigits && ShortDecimal(Magnitude, &Digits, &Decimals))
        return Decimal(Value < 0, Digits, Decimals, Out);
    return Copy(QByteArray::number(Value, 'g', QLocale::FloatingPointShortest), Out);
}

} // namespace NumberText
