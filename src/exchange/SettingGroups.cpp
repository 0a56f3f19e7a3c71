#include "exchange/SettingGroups.h"

#include "exchange/SettingsCatalogue.h"

const QList<RSettingNode> &FR106SettingNodes()
{
    // The root, then one group per page with the settings of the page that are grouped.
    static const QList<RSettingNode> Table = [] {
        QList<RSettingNode> Nodes;
        RSettingNode Root;
        Root.Title = QStringLiteral("Настройки");
        Nodes.append(Root);
        for (const RCataloguePage *Page : FR106Catalogue::Pages()) {
            RSettingNode Group;
            Group.Title = Page->Title;
            Group.ParentIndex = 0;
            for (const RCatalogueSetting &Setting : Page->Settings) {
                if (Setting.Grouped)
                    AddPurpose(Group, Setting.Kind, Setting.Purpose);
            }
            Nodes.append(Group);
        }
        return Nodes;
    }();
    return Table;
}

bool IsLeafSetting(const QList<RSettingNode> &Table, qsizetype Index)
{
    for (const RSettingNode &Record : Table) {
        if (Record.ParentIndex == Index)
            return false;
    }
    return true;
}

QList<bool> CheckedSettings(const QList<RSettingNode> &Table, const QList<qsizetype> &Chosen)
{
    const qsizetype Size = Table.size();
    const auto ParentOf = [&Table, Size](qsizetype Index) -> qsizetype {
        const qsizetype Parent = Table.at(Index).ParentIndex;
        return Parent >= 0 && Parent < Size ? Parent : -1;
    };
    QList<bool> Checked(Size, false);
    for (const qsizetype Index : Chosen) {
        if (Index >= 0 && Index < Size)
            Checked[Index] = true;
    }
    // A checked node checks its subtree; a parent may be listed after its children, so the
    // subtree is followed until nothing changes.
    for (bool Changed = true; Changed;) {
        Changed = false;
        for (qsizetype Index = 0; Index < Size; ++Index) {
            const qsizetype Parent = ParentOf(Index);
            if (!Checked.at(Index) && Parent != -1 && Checked.at(Parent)) {
                Checked[Index] = true;
                Changed = true;
            }
        }
    }
    // Then each inner node from its children, deepest first: checked only when all are.
    for (bool Changed = true; Changed;) {
        Changed = false;
        for (qsizetype Index = 0; Index < Size; ++Index) {
            if (Checked.at(Index) || IsLeafSetting(Table, Index))
                continue;
            bool All = true;
            for (qsizetype Child = 0; Child < Size && All; ++Child)
                All = ParentOf(Child) != Index || Checked.at(Child);
            if (All) {
                Checked[Index] = true;
                Changed = true;
            }
        }
    }
    return Checked;
}

TSelectedSettings SelectionOf(const QList<RSettingNode> &Table, const QList<bool> &Checked)
{
    TSelectedSettings Result;
    Result.AllSelected = true;
    for (qsizetype Index = 0; Index < Table.size(); ++Index) {
        if (Index >= Checked.size() || !Checked.at(Index)) {
            Result.AllSelected = false;
            continue;
        }
        if (!IsLeafSetting(Table, Index))
            continue;
        const RSettingNode &Record = Table.at(Index);
        Result.CaptionPurposes |= Record.CaptionPurposes;
        Result.ExtCaptionPurposes |= Record.ExtCaptionPurposes;
        Result.ValuePurposes |= Record.ValuePurposes;
        Result.ExtValuePurposes |= Record.ExtValuePurposes;
        Result.Extras |= Record.Extras;
    }
    return Result;
}
