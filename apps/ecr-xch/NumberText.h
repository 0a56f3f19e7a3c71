#pragma once

#include <QtGlobal>

// A number as ecr-xch prints it, written into a buffer of MaxLength characters without a QString
// or QByteArray of its own: a listing prints one per entry. The usual numbers, whole or with a
// few decimals, take a short path; every other one the general form each stands for.
namespace NumberText {

constexpr qsizetype MaxLength = 32;

// As the exchange file writes a value (ExchangeFormat::FormatValue, with a point): the text form.
qsizetype FileForm(double Value, char *Out);
// As QJsonDocument writes QJsonValue(Value): a whole number below 2^53 as its digits (QJsonValue
// keeps it as an integer), NaN and the infinities as null, any other in the shortest form that
// reads back as Value.
qsizetype JsonForm(double Value, char *Out);
// Value's decimal digits.
qsizetype Integer(qint64 Value, char *Out);

} // namespace NumberText
