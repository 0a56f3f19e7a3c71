#pragma once

#include "exchange/SettingsCatalogue.h"

#include <QString>

#include <bitset>

// Extra data a node of the selection tree can stand for, besides settings.
enum TSettingExtra {
    sxPictures = 0, // the device's picture memory
};
using TSettingExtras = std::bitset<1>;

// One node of the selection tree. Records are listed in display order (a parent, then its whole
// subtree); only the sets of leaves are read.
struct RSettingNode
{
    QString Title;
    qint8 ParentIndex = -1;                // the parent's index in the same table; -1 at the top
    std::bitset<PurposeRanges::CaptionBlock> CaptionPurposes;        // caption purposes 0..255
    std::bitset<PurposeRanges::CaptionExtension> ExtCaptionPurposes; // element n: caption purpose 256 + n
    std::bitset<PurposeRanges::ValueBlock> ValuePurposes;            // value purposes 0..255
    std::bitset<PurposeRanges::ValueExtension> ExtValuePurposes;     // element n: value purpose 256 + n
    TSettingExtras Extras;
};

// What the operator chose: the union of the checked leaves' sets, and whether every node,
// inner ones included, was checked.
struct TSelectedSettings
{
    std::bitset<PurposeRanges::CaptionBlock> CaptionPurposes;
    std::bitset<PurposeRanges::CaptionExtension> ExtCaptionPurposes;
    std::bitset<PurposeRanges::ValueBlock> ValuePurposes;
    std::bitset<PurposeRanges::ValueExtension> ExtValuePurposes;
    TSettingExtras Extras;
    bool AllSelected = false;
};

// Whether the sets of a node or a selection hold a purpose, and adding one to them. A purpose
// outside the ranges is in no set and is not added.
template <typename TSets>
bool HoldsPurpose(const TSets &Sets, TSettingKind Kind, int Purpose)
{
    using namespace PurposeRanges;
    if (Kind == TSettingKind::Value) {
        if (!HasValue(Purpose))
            return false;
        return Purpose < ValueBlock ? Sets.ValuePurposes.test(std::size_t(Purpose))
                                    : Sets.ExtValuePurposes.test(std::size_t(Purpose - ValueBlock));
    }
    if (!HasCaption(Purpose))
        return false;
    return Purpose < CaptionBlock ? Sets.CaptionPurposes.test(std::size_t(Purpose))
                                  : Sets.ExtCaptionPurposes.test(std::size_t(Purpose - CaptionBlock));
}

template <typename TSets>
void AddPurpose(TSets &Sets, TSettingKind Kind, int Purpose)
{
    using namespace PurposeRanges;
    if (Kind == TSettingKind::Value) {
        if (!HasValue(Purpose))
            return;
        if (Purpose < ValueBlock)
            Sets.ValuePurposes.set(std::size_t(Purpose));
        else
            Sets.ExtValuePurposes.set(std::size_t(Purpose - ValueBlock));
        return;
    }
    if (!HasCaption(Purpose))
        return;
    if (Purpose < CaptionBlock)
        Sets.CaptionPurposes.set(std::size_t(Purpose));
    else
        Sets.ExtCaptionPurposes.set(std::size_t(Purpose - CaptionBlock));
}
