#include "exchangeui/Wizard_SelectSettings.h"

#include "components/QalModalForm.h"
#include "exchange/SettingGroups.h"
#include "platform/ApplicationLocal.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {
constexpr QSize ClientSize(357, 343);
constexpr QSize StateImageSize(16, 16);

// Item data of column 0: the node's TNodeState, and the index of the record it was made from.
constexpr int StateRole = Qt::UserRole;

// The tree draws its boxes as state images and toggles them itself; the check state that the
// items also carry is for accessibility alone, so the delegate neither draws nor toggles it.
class TStateImageDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        Option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        return false;
    }
};

Qt::CheckState CheckStateOf(TNodeState State)
{
    return State == nsChecked ? Qt::Checked : State == nsPartlyChecked ? Qt::PartiallyChecked : Qt::Unchecked;
}

// Qt's accessibility tells checked from unchecked, but not a partly checked item from an
// unchecked one: the description says which it is.
QString CheckDescription(TNodeState State)
{
    switch (State) {
    case nsChecked:
        return QStringLiteral("Отмечено");
    case nsPartlyChecked:
        return QStringLiteral("Отмечено частично");
    default:
        return QStringLiteral("Не отмечено");
    }
}
constexpr int RecordRole = Qt::UserRole + 1;

// The tick of images 1 and 3, one text row per pixel row, drawn one pixel inside the frame.
constexpr const char *TickRows[] = {
    ".....X",
    "....XX",
    "X..XXX",
    "XXXXX.",
    ".XXX..",
    "..X...",
};

// The colours of the state images: the box in the tree's base colour, the tick in its text
// colour, and the frame and the partial tick halfway between the two, which keeps them visible
// on any palette (and is the classic grey on black and white).
struct TStateColours
{
    explicit TStateColours(const QPalette &Palette)
        : Box(Palette.color(QPalette::Base))
        , Tick(Palette.color(QPalette::Text))
        , Half((Box.red() + Tick.red() + 1) / 2, (Box.green() + Tick.green() + 1) / 2,
               (Box.blue() + Tick.blue() + 1) / 2)
    {
    }
    // What the drawn images depend on: one set per pair of colours.
    quint64 Key() const { return quint64(Box.rgba()) << 32 | Tick.rgba(); }

    QColor Box;
    QColor Tick;
    QColor Half;
};

QPixmap DrawStateImage(int Index, const TStateColours &Colours)
{
    QPixmap Image(StateImageSize);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    // A 10 x 10 frame in the middle of the cell.
    Painter.setPen(Colours.Half);
    Painter.setBrush(Colours.Box);
    Painter.drawRect(3, 3, 9, 9);
    if (Index == nsChecked || Index == nsPartlyChecked) {
        const QColor Tick = Index == nsChecked ? Colours.Tick : Colours.Half;
        int Y = 5;
        for (const char *Row : TickRows) {
            for (int X = 0; Row[X]; ++X) {
                if (Row[X] == 'X')
                    Painter.fillRect(5 + X, Y, 1, 1, Tick);
            }
            ++Y;
        }
    }
    return Image;
}

// The state icons for one palette: 0 an empty box that no node shows, 1 checked, 2 unchecked,
// 3 partly checked, and last a blank cell of the same size for fixed nodes (4), so that their
// text stays in line with their siblings'. Selected nodes show the image untinted.
QList<QIcon> MakeStateIcons(const TStateColours &Colours)
{
    QList<QIcon> List;
    for (int Index = 0; Index <= nsPartlyChecked; ++Index) {
        const QPixmap Image = DrawStateImage(Index, Colours);
        QIcon Icon;
        Icon.addPixmap(Image, QIcon::Normal);
        Icon.addPixmap(Image, QIcon::Selected);
        List.append(Icon);
    }
    QPixmap Blank(StateImageSize);
    Blank.fill(Qt::transparent);
    List.append(QIcon(Blank));
    return List;
}

// The icon a node in State shows under Palette. The sets are kept per application (pixmaps
// belong to the application they were drawn under) and per palette, so that a tree follows a
// change of palette and trees of different palettes each get their own.
QIcon StateIcon(int State, const QPalette &Palette)
{
    static TApplicationLocal<QHash<quint64, QList<QIcon>>> StateIcons;
    QHash<quint64, QList<QIcon>> &Sets = StateIcons.Get([] { return QHash<quint64, QList<QIcon>>(); });
    const TStateColours Colours(Palette);
    auto Found = Sets.find(Colours.Key());
    if (Found == Sets.end()) {
        // Nodes keep the icons they were given; only palettes come and go here.
        if (Sets.size() >= 8)
            Sets.clear();
        Found = Sets.insert(Colours.Key(), MakeStateIcons(Colours));
    }
    const QList<QIcon> &Icons = *Found;
    return State > 0 && State < Icons.size() - 1 ? Icons.at(State) : Icons.last();
}

QPalette PaletteOf(const QTreeWidgetItem *Node)
{
    const QTreeWidget *Tree = Node->treeWidget();
    return Tree ? Tree->palette() : QApplication::palette("QTreeWidget");
}

// The tree of the form; it knows where a node's state image is painted.
class TSettingsTree final : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

    // The rectangle, in viewport coordinates, the item's state image is drawn in: the
    // decoration rectangle the style lays out for the item's cell.
    QRect StateImageRect(const QTreeWidgetItem *Item) const
    {
        QStyleOptionViewItem Option;
        initViewItemOption(&Option);
        Option.rect = visualItemRect(Item);
        Option.index = indexFromItem(Item);
        Option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
        Option.icon = Item->icon(0);
        Option.text = Item->text(0);
        return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &Option, this);
    }

protected:
    void changeEvent(QEvent *Event) override
    {
        QTreeWidget::changeEvent(Event);
        if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::ApplicationPaletteChange) {
            for (QTreeWidgetItemIterator It(this); *It; ++It)
                (*It)->setIcon(0, StateIcon(TfrmWizard_SelectSettings::NodeState(*It), palette()));
        }
    }
};
} // namespace

TfrmWizard_SelectSettings::TfrmWizard_SelectSettings(QWidget *Parent)
    : QDialog(Parent)
    , TVSettings(new TSettingsTree(this))
    , btnOK(new QPushButton(QStringLiteral("OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("Отмена"), this))
{
    setObjectName(QStringLiteral("frmWizard_SelectSettings"));
    // A title bar without a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Выбор настроек"));
    setFont(DialogFont());
    setFixedSize(ClientSize);

    TVSettings->setObjectName(QStringLiteral("TVSettings"));
    TVSettings->setGeometry(4, 4, 349, 301);
    TVSettings->setColumnCount(1);
    TVSettings->setHeaderHidden(true);
    TVSettings->setIndentation(19);
    TVSettings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TVSettings->setSelectionMode(QAbstractItemView::SingleSelection);
    TVSettings->setIconSize(StateImageSize);
    TVSettings->setItemDelegate(new TStateImageDelegate(TVSettings));
    TVSettings->setAccessibleName(QStringLiteral("Группы настроек"));
    TVSettings->installEventFilter(this);
    TVSettings->viewport()->installEventFilter(this);

    // Neither button is the default one, so Enter leaves the dialog open.
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(184, 312, 80, 25);
    btnOK->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(276, 312, 80, 25);
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (const QScreen *Screen = QGuiApplication::primaryScreen())
        move(Screen->geometry().center() - rect().center());
}

void TfrmWizard_SelectSettings::Build(const QList<RSettingNode> &Table)
{
    // The whole table is checked first, so a faulty one leaves no half-built tree behind.
    for (qsizetype Index = 0; Index < Table.size(); ++Index) {
        const int Parent = Table.at(Index).ParentIndex;
        if (Parent != -1 && (Parent < 0 || Parent >= Index))
            throw Exception(QStringLiteral("Неверная таблица выбора настроек: родитель записи %1 («%2») — "
                                           "запись %3, а не одна из предыдущих записей.")
                                .arg(Index)
                                .arg(Table.at(Index).Title)
                                .arg(Parent));
    }

    QList<QTreeWidgetItem *> Nodes;
    Nodes.reserve(Table.size());
    for (qsizetype Index = 0; Index < Table.size(); ++Index) {
        const RSettingNode &Record = Table.at(Index);
        auto *Node = Record.ParentIndex == -1 ? new QTreeWidgetItem(TVSettings)
                                              : new QTreeWidgetItem(Nodes.at(Record.ParentIndex));
        Node->setText(0, Record.Title);
        Node->setData(0, RecordRole, int(Index));
        SetNodeState(Node, nsChecked);
        Nodes.append(Node);
    }
}

TSelectedSettings TfrmWizard_SelectSettings::Selection(const QList<RSettingNode> &Table) const
{
    // A node answers for the record it was made from, wherever the tree shows it.
    QList<bool> Checked(Table.size(), false);
    bool AllChecked = true;
    for (QTreeWidgetItemIterator It(TVSettings); *It; ++It) {
        const QTreeWidgetItem *Node = *It;
        const int Index = Node->data(0, RecordRole).toInt();
        if (NodeState(Node) != nsChecked)
            AllChecked = false;
        else if (Index >= 0 && Index < Table.size())
            Checked[Index] = true;
    }
    TSelectedSettings Result = SelectionOf(Table, Checked);
    // Every node the tree shows, as the operator left it.
    Result.AllSelected = AllChecked;
    return Result;
}

TNodeState TfrmWizard_SelectSettings::NodeState(const QTreeWidgetItem *Node)
{
    return Node ? TNodeState(Node->data(0, StateRole).toInt()) : nsUnchecked;
}

void TfrmWizard_SelectSettings::SetNodeState(QTreeWidgetItem *Node, TNodeState State)
{
    if (!Node)
        return;
    Node->setData(0, StateRole, int(State));
    Node->setIcon(0, StateIcon(State, PaletteOf(Node)));
    // What a screen reader announces: a fixed node has no box.
    if (State == nsFixed) {
        Node->setFlags(Node->flags() & ~Qt::ItemIsUserCheckable);
        Node->setData(0, Qt::CheckStateRole, QVariant());
        Node->setData(0, Qt::AccessibleDescriptionRole, QVariant());
    } else {
        Node->setFlags(Node->flags() | Qt::ItemIsUserCheckable);
        Node->setData(0, Qt::CheckStateRole, CheckStateOf(State));
        Node->setData(0, Qt::AccessibleDescriptionRole, CheckDescription(State));
    }
}

TNodeState TfrmWizard_SelectSettings::StateFromChildStates(const QTreeWidgetItem *Node)
{
    bool AnyChecked = false;
    bool AnyUnchecked = false;
    bool AnyFixed = false;
    bool AnyOther = false;
    for (int I = 0, Count = Node ? Node->childCount() : 0; I < Count; ++I) {
        switch (NodeState(Node->child(I))) {
        case nsChecked:
            AnyChecked = true;
            break;
        case nsUnchecked:
            AnyUnchecked = true;
            break;
        case nsFixed:
            AnyFixed = true;
            break;
        default:
            AnyOther = true;
            break;
        }
    }
    if (AnyOther || (AnyChecked && AnyUnchecked))
        return nsPartlyChecked;
    if (AnyChecked)
        return nsChecked;
    if (AnyFixed && !AnyUnchecked)
        return nsFixed;
    return nsUnchecked;
}

void TfrmWizard_SelectSettings::UpdateParentStates(QTreeWidgetItem *Node)
{
    for (; Node; Node = Node->parent())
        SetNodeState(Node, StateFromChildStates(Node));
}

void TfrmWizard_SelectSettings::SetSubtreeState(QTreeWidgetItem *Node, TNodeState State)
{
    if (!Node)
        return;
    if (NodeState(Node) != nsFixed)
        SetNodeState(Node, State);
    for (int I = 0; I < Node->childCount(); ++I)
        SetSubtreeState(Node->child(I), State);
}

void TfrmWizard_SelectSettings::ToggleNodeState(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    switch (NodeState(Node)) {
    case nsChecked:
    case nsPartlyChecked:
        SetSubtreeState(Node, nsUnchecked);
        break;
    case nsUnchecked:
        SetSubtreeState(Node, nsChecked);
        break;
    default:
        break;
    }
    UpdateParentStates(Node->parent());
}

void TfrmWizard_SelectSettings::UpdateOKButton()
{
    const QTreeWidgetItem *Root = TVSettings->topLevelItem(0);
    // An empty tree offers nothing to choose.
    btnOK->setEnabled(Root && NodeState(Root) != nsUnchecked);
}

void TfrmWizard_SelectSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TfrmWizard_SelectSettings::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == TVSettings && Event->type() == QEvent::KeyPress) {
        const auto *Key = static_cast<QKeyEvent *>(Event);
        const Qt::KeyboardModifiers Held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
        if (Key->key() == Qt::Key_Space && !(Key->modifiers() & Held)) {
            Toggle();
            return true;
        }
    } else if (Watched == TVSettings->viewport()
               && (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick)) {
        const auto *Mouse = static_cast<QMouseEvent *>(Event);
        const QPoint At = Mouse->position().toPoint();
        QTreeWidgetItem *Node = TVSettings->itemAt(At);
        if (Mouse->button() == Qt::LeftButton && Node
            && static_cast<const TSettingsTree *>(TVSettings)->StateImageRect(Node).contains(At)) {
            // The second press of a double click arrives as a press too; the double click itself
            // must not fold the node away.
            if (Event->type() == QEvent::MouseButtonPress) {
                TVSettings->setCurrentItem(Node);
                Toggle();
            }
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfrmWizard_SelectSettings::keyPressEvent(QKeyEvent *Event)
{
    // There is no cancel button: Esc leaves the dialog open.
    if (Event->matches(QKeySequence::Cancel)) {
        Event->ignore();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TfrmWizard_SelectSettings::FormShow()
{
    TVSettings->expandAll();
    UpdateOKButton();
}

void TfrmWizard_SelectSettings::Toggle()
{
    QTreeWidgetItem *Node = TVSettings->currentItem();
    if (!Node)
        return;
    ToggleNodeState(Node);
    UpdateOKButton();
}

bool SelectSettings(const QList<RSettingNode> &Table, TSelectedSettings &Result, QWidget *Parent)
{
    const auto Form = std::make_unique<TfrmWizard_SelectSettings>(Parent);
    Form->Build(Table);
    if (Form->exec() != QDialog::Accepted)
        return false;
    Result = Form->Selection(Table);
    return true;
}
