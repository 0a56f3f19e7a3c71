#include "exchange/SettingGroups.h"

#include <initializer_list>

namespace {

template <std::size_t N>
std::bitset<N> Bits(std::initializer_list<int> Elements)
{
    std::bitset<N> Result;
    for (const int E : Elements)
        Result.set(std::size_t(E));
    return Result;
}

RSettingNode Node(const QString &Title, qint8 ParentIndex, std::bitset<256> Captions, std::bitset<256> Values)
{
    RSettingNode N;
    N.Title = Title;
    N.ParentIndex = ParentIndex;
    N.CaptionPurposes = Captions;
    N.ValuePurposes = Values;
    return N;
}

} // namespace

const QList<RSettingNode> &FR106SettingNodes()
{
    static const QList<RSettingNode> Table = {
        Node(QStringLiteral("Настройки"), -1, {}, {}),
        Node(QStringLiteral("Основные"), 0, {}, Bits<256>({0, 46, 51, 52, 55, 207})),
        Node(QStringLiteral("Оплата"), 0, Bits<256>({66, 67, 68}), Bits<256>({2, 3, 41})),
        Node(QStringLiteral("Клише/реклама"), 0, Bits<256>({69, 70, 71, 72, 73, 74}), {}),
    };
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
