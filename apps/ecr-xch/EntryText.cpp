#include "EntryText.h"

#include "Output.h"
#include "XchText.h"

#include "exchange/ExchangeFormat.h"

#include <QJsonObject>
#include <QLocale>
#include <QStringBuilder>

#include <cmath>

namespace {

// Where the file's number form turns to an exponent.
constexpr double WholeDigitsBelow = 1e15;

QString StateName(TEntryState State)
{
    switch (State) {
    case TEntryState::Same:
        return QStringLiteral("same");
    case TEntryState::Differs:
        return QStringLiteral("differs");
    case TEntryState::NotSupported:
        return QStringLiteral("not-supported");
    case TEntryState::OutOfRange:
        return QStringLiteral("out-of-range");
    case TEntryState::Password:
        return QStringLiteral("password");
    case TEntryState::ReadOnly:
        return QStringLiteral("read-only");
    case TEntryState::Refused:
        return QStringLiteral("refused");
    }
    return QString();
}

} // namespace

QString ShownValue(const QJsonValue &Value)
{
    if (Value.isDouble()) {
        const double Number = Value.toDouble();
        // A whole number below 1E15 is written as its digits: most settings are, and the
        // general form costs many times as much.
        if (Number == std::trunc(Number) && std::fabs(Number) < WholeDigitsBelow)
            return QString::number(qint64(Number));
        return QString::fromLatin1(ExchangeFormat::FormatValue(Number, QLocale::c()));
    }
    if (Value.isString())
        return QuotedText(Value.toString());
    if (Value.isObject()) {
        const QJsonObject Summary = Value.toObject();
        return Xch::tr("%1 (%2)").arg(Xch::tr("%n pictures", nullptr, Summary.value(QStringLiteral("pictures")).toInt()),
                                      Xch::tr("%n records", nullptr, Summary.value(QStringLiteral("records")).toInt()));
    }
    return QString();
}

QString EntryName(const REntryComparison &Entry)
{
    // A key is a number (the file was refused otherwise), and so ASCII.
    if (Entry.Key.isEmpty())
        return QLatin1Char('[') % QLatin1StringView(Entry.Section) % QLatin1Char(']');
    return QLatin1Char('[') % QLatin1StringView(Entry.Section) % QLatin1StringView("] ") % QLatin1StringView(Entry.Key);
}

QJsonObject EntryJson(const REntryComparison &Entry)
{
    QJsonObject Result{{QStringLiteral("section"), QString::fromLatin1(Entry.Section)},
                       {QStringLiteral("state"), StateName(Entry.State)}};
    if (!Entry.Key.isEmpty()) {
        Result.insert(QStringLiteral("key"), QString::fromUtf8(Entry.Key));
        int Purpose = 0;
        if (ExchangeFormat::ParsePurpose(Entry.Key, &Purpose))
            Result.insert(QStringLiteral("purpose"), Purpose);
    }
    if (Entry.State == TEntryState::Password) {
        Result.insert(QStringLiteral("file"), HiddenPassword());
        return Result;
    }
    if (!Entry.Device.isNull())
        Result.insert(QStringLiteral("device"), Entry.Device);
    if (!Entry.File.isNull())
        Result.insert(QStringLiteral("file"), Entry.File);
    return Result;
}
