#pragma once

#include "exchange/SettingsCatalogue.h"

#include <QList>

#include <functional>

// The settings written after all others (the exchange speed): once the device switches its link,
// the calls that follow may not be understood until it has. A writer hands each setting here;
// one written last is held back and written by Finish, after the rest, and the pause that gives
// the device the time to switch follows when one of them reached it. The pages and the import
// both write by this rule.
class TWrittenLast
{
public:
    // Write sends the setting and answers whether it reached the device. Held back (true) when
    // the setting is written last; otherwise the caller writes it now.
    bool HoldBack(const RCatalogueSetting &Setting, std::function<bool()> Write);
    // The same for a setting known by its purpose alone, as the catalogue states it.
    bool HoldBack(TSettingKind Kind, int Purpose, std::function<bool()> Write);

    // Writes what was held back in the order it came, then pauses once if any reached the device.
    void Finish();
    void Clear() { FHeld.clear(); }

private:
    bool HoldBackIf(bool Last, std::function<bool()> &&Write);

    QList<std::function<bool()>> FHeld;
};
