#include "exchange/RepeatedEntries.h"

#include "exchange/ExchangeFormat.h"
#include "exchange/FileMessages.h"
#include "platform/CoreText.h"

TRepeatedEntries::TRepeatedEntries(const QString &FileName, bool Utf8)
    : FFileName(FileName), FUtf8(Utf8), FValues(std::size_t(PurposeRanges::ValueCount), false),
      FCaptions(std::size_t(PurposeRanges::CaptionCount), false)
{
}

bool TRepeatedEntries::Repeated(TSettingKind Kind, const QByteArray &Key, int Purpose)
{
    std::vector<bool> &Seen = Kind == TSettingKind::Value ? FValues : FCaptions;
    if (Purpose < 0 || std::size_t(Purpose) >= Seen.size())
        return false;
    if (!Seen[std::size_t(Purpose)]) {
        Seen[std::size_t(Purpose)] = true;
        return false;
    }
    if (++FCount <= WarningsInFull) {
        const QByteArray Section =
            Kind == TSettingKind::Value ? ExchangeFormat::ValuesSection() : ExchangeFormat::CaptionsSection();
        FWarnings << CoreText::tr("Файл %1, раздел [%2], ключ \"%3\": настройка %4 уже задана выше; записана "
                                  "первая из её записей, эта пропущена.")
                         .arg(ShownFileName(FFileName), QString::fromLatin1(Section), ShownEntryText(Key, FUtf8))
                         .arg(Purpose);
    }
    return true;
}

QStringList TRepeatedEntries::Warnings() const
{
    QStringList Result = FWarnings;
    if (FCount > WarningsInFull) {
        const qsizetype More = FCount - WarningsInFull;
        Result << CoreText::tr("Файл %1: ещё записей настроек, уже заданных выше: %2; все они пропущены.", nullptr,
                               int(More))
                      .arg(ShownFileName(FFileName))
                      .arg(More);
    }
    return Result;
}
