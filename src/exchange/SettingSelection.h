#pragma once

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
    std::bitset<256> CaptionPurposes;      // caption purposes 0..255
    std::bitset<47> ExtCaptionPurposes;    // element n: caption purpose 256 + n
    std::bitset<256> ValuePurposes;        // value purposes 0..255
    std::bitset<91> ExtValuePurposes;      // element n: value purpose 256 + n
    TSettingExtras Extras;
};

// What the operator chose: the union of the checked leaves' sets, and whether every node,
// inner ones included, was checked.
struct TSelectedSettings
{
    std::bitset<256> CaptionPurposes;
    std::bitset<47> ExtCaptionPurposes;
    std::bitset<256> ValuePurposes;
    std::bitset<91> ExtValuePurposes;
    TSettingExtras Extras;
    bool AllSelected = false;
};
