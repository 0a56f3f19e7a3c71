#include "exchange/Cp1251.h"

#include <array>

namespace {

// The characters of the bytes 0x80..0xFF; the bytes below are ASCII.
constexpr std::array<char16_t, 128> HighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Every character of the high half lies below U+2200.
constexpr char16_t ReverseLimit = 0x2200;

// The byte of each character below ReverseLimit that has one in the high half, else 0.
const std::array<unsigned char, ReverseLimit> &ReverseTable()
{
    static const std::array<unsigned char, ReverseLimit> Table = [] {
        std::array<unsigned char, ReverseLimit> T{};
        for (std::size_t I = 0; I < HighHalf.size(); ++I)
            T[HighHalf[I]] = static_cast<unsigned char>(0x80 + I);
        return T;
    }();
    return Table;
}

} // namespace

QByteArray ToCp1251(const QString &Text)
{
    const auto &Reverse = ReverseTable();
    QByteArray Result;
    Result.reserve(Text.size());
    const qsizetype Count = Text.size();
    for (qsizetype I = 0; I < Count; ++I) {
        const char16_t C = Text.at(I).unicode();
        if (C < 0x80) {
            Result.append(static_cast<char>(C));
        } else if (C < ReverseLimit && Reverse[C] != 0) {
            Result.append(static_cast<char>(Reverse[C]));
        } else {
            // A character outside the Basic Multilingual Plane is one character, not two.
            if (QChar::isHighSurrogate(C) && I + 1 < Count && Text.at(I + 1).isLowSurrogate())
                ++I;
            Result.append('?');
        }
    }
    return Result;
}

QString FromCp1251(const QByteArray &Bytes)
{
    QString Result(Bytes.size(), Qt::Uninitialized);
    QChar *Out = Result.data();
    for (const char Byte : Bytes) {
        const auto B = static_cast<unsigned char>(Byte);
        *Out++ = QChar(B < 0x80 ? char16_t(B) : HighHalf[B - 0x80]);
    }
    return Result;
}

qsizetype FirstNonUtf8Byte(QByteArrayView Bytes, bool *BeyondAscii)
{
    if (BeyondAscii)
        *BeyondAscii = false;
    const auto *Begin = reinterpret_cast<const unsigned char *>(Bytes.data());
    const auto *End = Begin + Bytes.size();
    const auto *P = Begin;
    while (P < End) {
        const auto *Start = P;
        const unsigned char Lead = *P++;
        if (Lead < 0x80)
            continue;
        if (BeyondAscii)
            *BeyondAscii = true;
        int Continuations = 0;
        char32_t Code = 0;
        char32_t Least = 0;
        if (Lead >= 0xC2 && Lead <= 0xDF) {
            Continuations = 1;
            Code = Lead & 0x1F;
            Least = 0x80;
        } else if (Lead >= 0xE0 && Lead <= 0xEF) {
            Continuations = 2;
            Code = Lead & 0x0F;
            Least = 0x800;
        } else if (Lead >= 0xF0 && Lead <= 0xF4) {
            Continuations = 3;
            Code = Lead & 0x07;
            Least = 0x10000;
        } else {
            return Start - Begin;
        }
        if (End - P < Continuations)
            return Start - Begin;
        for (int I = 0; I < Continuations; ++I) {
            const unsigned char Next = *P++;
            if ((Next & 0xC0) != 0x80)
                return Start - Begin;
            Code = (Code << 6) | (Next & 0x3F);
        }
        if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
            return Start - Begin;
    }
    return -1;
}

bool IsUtf8Text(const QByteArray &Bytes)
{
    bool BeyondAscii = false;
    return FirstNonUtf8Byte(Bytes, &BeyondAscii) < 0 && BeyondAscii;
}
