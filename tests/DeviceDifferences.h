#pragma once

#include "FpEmulator.h"

#include <QStringList>

// Where two devices differ: "V2" for value purpose 2, "C66" for caption purpose 66, "pictures".
inline QStringList Differences(const FpEmulator &A, const FpEmulator &B)
{
    QStringList Result;
    for (int P = 0; P < FpDeviceModel::ValuePurposeCount; ++P) {
        if (A.value(P) != B.value(P))
            Result << QStringLiteral("V%1").arg(P);
    }
    for (int P = 0; P < FpDeviceModel::CaptionPurposeCount; ++P) {
        if (A.caption(P) != B.caption(P))
            Result << QStringLiteral("C%1").arg(P);
    }
    if (A.pictures() != B.pictures())
        Result << QStringLiteral("pictures");
    return Result;
}
