#include "exchange/WrittenLast.h"

#include "driver/DriverResults.h"

#include <utility>

bool TWrittenLast::HoldBack(const RCatalogueSetting &Setting, std::function<bool()> Write)
{
    return HoldBackIf(Setting.Has(TSettingRule::WrittenLast), std::move(Write));
}

bool TWrittenLast::HoldBack(TSettingKind Kind, int Purpose, std::function<bool()> Write)
{
    return HoldBackIf(FR106Catalogue::IsWrittenLast(Kind, Purpose), std::move(Write));
}

bool TWrittenLast::HoldBackIf(bool Last, std::function<bool()> &&Write)
{
    if (Last)
        FHeld.append(std::move(Write));
    return Last;
}

void TWrittenLast::Finish()
{
    const QList<std::function<bool()>> Held = std::exchange(FHeld, {});
    bool Reached = false;
    for (const std::function<bool()> &Write : Held)
        Reached = Write() || Reached;
    if (Reached)
        PauseAfterSpeedChange();
}
