/*
 * Exercises the settings tree dialog from its static state rules up to real key presses and mouse
 * clicks. Record makes the rows of a table, which goes either straight to Build on a form held by
 * the test, or to SelectSettings, which runs the dialog modally. Modal tests must hand their
 * actions to WhenModalNamed beforehand, because SelectSettings returns only once the dialog has
 * ended. Results come back as text from States, one digit per node in display order, or as
 * ascending number lists from Elements. Clicks are aimed by looking for a node's state image in a
 * grab of the tree, so they need a form that is on screen.
 */
#include "exchangeui/Wizard_SelectSettings.h"
#include "platform/Exception.h"

#include "TestSupport.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// A repeated number sets the same bit again. A number outside 0 to N - 1 makes std::bitset::set
// throw std::out_of_range, and a negative one does too, since it turns into a huge std::size_t.
template <std::size_t N>
std::bitset<N> Bits(const QList<int> &Elements)
{
    std::bitset<N> Result;
    for (const int E : Elements)
        Result.set(std::size_t(E));
    return Result;
}

// The inverse of Bits. The numbers come out ascending whatever record they came from, so expected
// lists must be written in ascending order: {0, 46} from one record and {2, 3} from another read
// back as 0, 2, 3, 46.
template <std::size_t N>
QList<int> Elements(const std::bitset<N> &Set)
{
    QList<int> Result;
    for (std::size_t E = 0; E < N; ++E) {
        if (Set.test(E))
            Result.append(int(E));
    }
    return Result;
}

// Parent is the index of the parent's record in the same list, or -1 for a root, and has to point
// to an earlier record. The extended sets and Extras are not filled here; a test that needs them
// sets them on the finished record.
RSettingNode Record(const QString &Title, qint8 Parent, const QList<int> &Captions = {}, const QList<int> &Values = {})
{
    RSettingNode Node;
    Node.Title = Title;
    Node.ParentIndex = Parent;
    Node.CaptionPurposes = Bits<256>(Captions);
    Node.ValuePurposes = Bits<256>(Values);
    return Node;
}

// The table of the device model.
QList<RSettingNode> ModelTable()
{
    return {
        Record(QStringLiteral("Настройки"), -1),
        Record(QStringLiteral("Основные"), 0, {}, {0, 46, 51, 52, 55, 207}),
        Record(QStringLiteral("Оплата"), 0, {66, 67, 68}, {2, 3, 41}),
        Record(QStringLiteral("Клише/реклама"), 0, {69, 70, 71, 72, 73, 74}),
    };
}

// A root "A" with children "B" and "D"; "B" has the child "C".
QList<RSettingNode> NestedTable()
{
    // The 1 given for "C" is the index of "B". Display order equals record order here, which lets
    // the state strings of the toggle tests be read against either.
    return {Record(QStringLiteral("A"), -1), Record(QStringLiteral("B"), 0), Record(QStringLiteral("C"), 1),
            Record(QStringLiteral("D"), 0)};
}

// Lists each parent before its children, collapsed branches included. The iterator accepts only a
// non-const tree, hence the cast; the walk itself changes nothing.
QList<QTreeWidgetItem *> Nodes(const QTreeWidget *Tree)
{
    QList<QTreeWidgetItem *> Result;
    for (QTreeWidgetItemIterator It(const_cast<QTreeWidget *>(Tree)); *It; ++It)
        Result.append(*It);
    return Result;
}

// The states of all nodes in display order: "1 2 4".
QString States(const QTreeWidget *Tree)
{
    QStringList Result;
    for (const QTreeWidgetItem *Node : Nodes(Tree))
        Result.append(QString::number(TfrmWizard_SelectSettings::NodeState(Node)));
    return Result.join(QLatin1Char(' '));
}

// Gives every node its state one by one, in the order States prints them, so that a test can start
// from any combination, with a parent's digit spelled out too.
void SetStates(const QTreeWidget *Tree, const QString &States)
{
    const QList<QTreeWidgetItem *> All = Nodes(Tree);
    const QStringList List = States.split(QLatin1Char(' '));
    // The counts have to agree before the loop, which indexes List by the number of nodes. On a
    // mismatch QCOMPARE returns from this helper before any state is set.
    QCOMPARE(List.size(), All.size());
    for (qsizetype I = 0; I < All.size(); ++I)
        TfrmWizard_SelectSettings::SetNodeState(All.at(I), TNodeState(List.at(I).toInt()));
}

// Gives null for a title that is missing and also for one found twice, so titles must be unique
// within a test's table. Without Qt::MatchRecursive only the top-level items would be searched.
QTreeWidgetItem *Node(const QTreeWidget *Tree, const QString &Title)
{
    const QList<QTreeWidgetItem *> Found = Tree->findItems(Title, Qt::MatchExactly | Qt::MatchRecursive);
    return Found.size() == 1 ? Found.first() : nullptr;
}

// Whether Box, at X, Y of Shown, shows through: every opaque pixel of Box is there.
bool ShowsAt(const QImage &Shown, const QImage &Box, int X, int Y)
{
    // Stays false for an empty or wholly transparent Box, which would otherwise count as found at
    // the very first place tried.
    bool AnyOpaque = false;
    for (int BY = 0; BY < Box.height(); ++BY) {
        for (int BX = 0; BX < Box.width(); ++BX) {
            const QRgb Pixel = Box.pixel(BX, BY);
            // A pixel that is not fully opaque is blended with the row's background when painted,
            // so its colour on screen tells nothing about the image.
            if (qAlpha(Pixel) != 255)
                continue;
            if (Shown.pixel(X + BX, Y + BY) != Pixel)
                return false;
            AnyOpaque = true;
        }
    }
    return AnyOpaque;
}

// The centre of the state image painted on Item's row, in viewport coordinates: the place on
// screen where the item's image is seen, whatever the style's layout of the row.
QPoint BoxCentre(QTreeWidget *Tree, const QTreeWidgetItem *Item)
{
    // The rectangle is in viewport coordinates, while the grab of it starts at 0, 0. That is why
    // Row.topLeft() is added back to the place found.
    const QRect Row = Tree->visualItemRect(Item);
    const QImage Shown = Tree->viewport()->grab(Row).toImage().convertToFormat(QImage::Format_ARGB32);
    // Both images get the same pixel format, as ShowsAt compares raw pixel values.
    const QImage Box = Item->icon(0).pixmap(Tree->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    // The bounds keep Box wholly inside the grab, so ShowsAt reads no pixel beyond it. A Box
    // larger than the row gives no round at all and ends in the -1, -1 below.
    for (int Y = 0; Y + Box.height() <= Shown.height(); ++Y) {
        for (int X = 0; X + Box.width() <= Shown.width(); ++X) {
            // For example, a 16 by 16 image found at 20, 2 in a row whose top left is 0, 40 gives
            // the point 28, 50.
            if (ShowsAt(Shown, Box, X, Y))
                return Row.topLeft() + QPoint(X + Box.width() / 2, Y + Box.height() / 2);
        }
    }
    return {-1, -1};
}

// The image is looked up afresh for every click, because an earlier click may have changed the
// node's state and with it the picture. Offset moves the press away from the centre of the box.
void ClickBox(QTreeWidget *Tree, const QString &Title, Qt::MouseButton Button = Qt::LeftButton, QPoint Offset = {})
{
    QTreeWidgetItem *Item = Node(Tree, Title);
    QVERIFY2(Item, qPrintable(Title));
    const QPoint At = BoxCentre(Tree, Item);
    QVERIFY2(At.x() >= 0, qPrintable(QStringLiteral("no box painted for ") + Title));
    QTest::mouseClick(Tree->viewport(), Button, Qt::NoModifier, At + Offset);
}

// What a caller holds before the dialog: any field the dialog leaves alone keeps it.
TSelectedSettings Untouched()
{
    // Each set holds a different number, so contents that moved from one set to another would be
    // noticed as well as contents that were lost.
    TSelectedSettings Result;
    Result.CaptionPurposes.set(1);
    Result.ExtCaptionPurposes.set(2);
    Result.ValuePurposes.set(3);
    Result.ExtValuePurposes.set(4);
    Result.Extras.set(sxPictures);
    Result.AllSelected = false;
    return Result;
}

// A field added to TSelectedSettings has to be added here too, or the tests of a cancelled dialog
// would not notice a change to it.
bool Same(const TSelectedSettings &A, const TSelectedSettings &B)
{
    return A.CaptionPurposes == B.CaptionPurposes && A.ExtCaptionPurposes == B.ExtCaptionPurposes
        && A.ValuePurposes == B.ValuePurposes && A.ExtValuePurposes == B.ExtValuePurposes && A.Extras == B.Extras
        && A.AllSelected == B.AllSelected;
}

// Ends a dialog that the test's actions left open, so a fault fails the test instead of hanging it.
void EndIfOpen(QWidget *Form)
{
    // Calling done() directly ends the modal loop without going through accept() or reject(), with
    // a code that is neither Accepted (1) nor Rejected (0). The cast is unchecked, so Form has to
    // be a dialog.
    if (Form->isVisible())
        static_cast<QDialog *>(Form)->done(-1);
}

// A dark palette: light text on a dark base.
QPalette DarkPalette()
{
    // The two colours given to the constructor are those of buttons and windows. Base and Text are
    // set on their own because the state images are expected in exactly these: the box in Base,
    // the tick in Text.
    QPalette palette(QColor(60, 60, 60), QColor(45, 45, 45));
    palette.setColor(QPalette::Base, QColor(35, 35, 35));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    return palette;
}

enum TPaletteChange { pcNone, pcFormBeforeBuild, pcFormAfterBuild, pcApplication };

// Plain enumerators convert to int, the type in which the data rows carry the gesture.
enum TGesture { gSpace, gSpaceWithoutCurrent, gLeftOnBox, gRightOnBox, gLeftOnText };

} // namespace

class Test_selectsettings : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds the rows of a test by its name plus "_data" and runs the test once for each
    // row, so the two slots must be renamed together.
    void stateFromChildStates_data();
    void stateFromChildStates();
    void toggle_data();
    void toggle();
    void choose_data();
    void choose();
    void gestures_data();
    void gestures();
    void enterAndEscKeepOpen_data();
    void enterAndEscKeepOpen();
    void selectionFollowsRecords();
    void rejectsFaultyTable_data();
    void rejectsFaultyTable();
    void stateImagesFollowThePalette_data();
    void stateImagesFollowThePalette();
};

// The rows spell out one rule: fixed children count only when there is nothing else. Among the
// others, one partly checked child, or checked beside unchecked, makes the parent partly checked;
// if they all agree, the parent takes their state.
void Test_selectsettings::stateFromChildStates_data()
{
    QTest::addColumn<QList<int>>("children");
    QTest::addColumn<int>("expected");

    QTest::newRow("no children") << QList<int>{} << int(nsUnchecked);
    QTest::newRow("only unchecked") << QList<int>{nsUnchecked, nsUnchecked} << int(nsUnchecked);
    QTest::newRow("unchecked and fixed") << QList<int>{nsFixed, nsUnchecked} << int(nsUnchecked);
    QTest::newRow("only checked") << QList<int>{nsChecked, nsChecked} << int(nsChecked);
    QTest::newRow("checked and fixed") << QList<int>{nsChecked, nsFixed} << int(nsChecked);
    QTest::newRow("only fixed") << QList<int>{nsFixed, nsFixed} << int(nsFixed);
    QTest::newRow("only partly") << QList<int>{nsPartlyChecked} << int(nsPartlyChecked);
    QTest::newRow("checked and unchecked") << QList<int>{nsChecked, nsUnchecked} << int(nsPartlyChecked);
    QTest::newRow("partly and checked") << QList<int>{nsChecked, nsPartlyChecked} << int(nsPartlyChecked);
    QTest::newRow("partly and unchecked") << QList<int>{nsUnchecked, nsPartlyChecked} << int(nsPartlyChecked);
    QTest::newRow("partly and fixed") << QList<int>{nsFixed, nsPartlyChecked} << int(nsPartlyChecked);
    QTest::newRow("all four") << QList<int>{nsFixed, nsChecked, nsUnchecked, nsPartlyChecked}
                              << int(nsPartlyChecked);
}

void Test_selectsettings::stateFromChildStates()
{
    QFETCH(QList<int>, children);
    QFETCH(int, expected);

    QTreeWidgetItem Parent;
    // The parent starts as checked so that the row without children, which expects unchecked, can
    // tell a computed state from one merely read off the parent.
    TfrmWizard_SelectSettings::SetNodeState(&Parent, nsChecked);
    // The parent owns these items and deletes them when it goes out of scope; no tree is involved.
    for (const int State : children)
        TfrmWizard_SelectSettings::SetNodeState(new QTreeWidgetItem(&Parent), TNodeState(State));
    QCOMPARE(int(TfrmWizard_SelectSettings::StateFromChildStates(&Parent)), expected);
}

void Test_selectsettings::toggle_data()
{
    // Nodes in display order: A, B (child of A), C (child of B), D (child of A).
    QTest::addColumn<QString>("before");
    // In the state strings 1 is checked, 2 unchecked, 3 partly checked and 4 fixed.
    QTest::addColumn<QString>("toggled");
    QTest::addColumn<QString>("after");

    // "A" goes from 1 to 2. "B" is fixed and keeps its 4, yet the change passes through it to "C",
    // and "D" follows as well.
    QTest::newRow("fixed node stays, its child follows") << "1 4 1 1" << "A" << "2 4 2 2";
    QTest::newRow("checking again below a fixed node") << "2 4 2 2" << "A" << "1 4 1 1";
    QTest::newRow("partly checked unchecks the subtree") << "3 1 1 2" << "A" << "2 2 2 2";
    // A partly checked node turns unchecked, not checked. "C" is 2 already, "B" becomes 2, and "A"
    // stays 3 because "D" is still checked.
    QTest::newRow("partly checked inner node") << "3 3 2 1" << "B" << "3 2 2 1";
    QTest::newRow("fixed node itself") << "2 4 2 2" << "B" << "2 4 2 2";
    QTest::newRow("last checked leaf") << "3 2 2 1" << "D" << "2 2 2 2";
    // The change climbs two levels: "B" has only the checked "C" and becomes 1, then "A" sees "B"
    // at 1 beside "D" at 2 and becomes 3.
    QTest::newRow("checking a leaf") << "2 2 2 2" << "C" << "3 1 1 2";
}

void Test_selectsettings::toggle()
{
    QFETCH(QString, before);
    QFETCH(QString, toggled);
    QFETCH(QString, after);

    TfrmWizard_SelectSettings Form;
    // The nodes must exist before SetStates runs. The form is not shown, since toggling works on
    // the items alone.
    Form.Build(NestedTable());
    SetStates(Form.TVSettings, before);
    TfrmWizard_SelectSettings::ToggleNodeState(Node(Form.TVSettings, toggled));
    QCOMPARE(States(Form.TVSettings), after);
}

void Test_selectsettings::choose_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("rootState");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QList<int>>("captions");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<bool>("allSelected");

    const QString Root = QStringLiteral("Настройки");
    QTest::newRow("OK at once") << QStringList{} << int(nsChecked) << true
                                << QList<int>{66, 67, 68, 69, 70, 71, 72, 73, 74}
                                << QList<int>{0, 2, 3, 41, 46, 51, 52, 55, 207} << true;
    QTest::newRow("without payments") << QStringList{QStringLiteral("Оплата")} << int(nsPartlyChecked) << true
                                      << QList<int>{69, 70, 71, 72, 73, 74} << QList<int>{0, 46, 51, 52, 55, 207}
                                      << false;
    QTest::newRow("root unchecked") << QStringList{Root} << int(nsUnchecked) << false << QList<int>{}
                                    << QList<int>{} << false;
    // The click on the root unchecks everything, the second one checks a single leaf. The record
    // of that leaf has captions but no values, hence the empty second list.
    QTest::newRow("one leaf checked again") << QStringList{Root, QStringLiteral("Клише/реклама")}
                                            << int(nsPartlyChecked) << true << QList<int>{69, 70, 71, 72, 73, 74}
                                            << QList<int>{} << false;
    // The first click leaves the root partly checked, so the second has to clear the remaining
    // leaves rather than check the missing one.
    QTest::newRow("partly checked root unchecks all") << QStringList{QStringLiteral("Оплата"), Root}
                                                      << int(nsUnchecked) << false << QList<int>{} << QList<int>{}
                                                      << false;
}

void Test_selectsettings::choose()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, rootState);
    QFETCH(bool, okEnabled);
    QFETCH(QList<int>, captions);
    QFETCH(QList<int>, values);
    QFETCH(bool, allSelected);

    // Both variables start at values no row expects, so the comparisons fail if the handler below
    // does not run or stops early.
    int ShownRootState = 0;
    bool ShownOKEnabled = !okEnabled;
    WhenModalNamed(QStringLiteral("frmWizard_SelectSettings"), [&](QWidget *W) {
        // This guard has to come before the first check: a failing QVERIFY returns from the lambda
        // only, and SelectSettings would go on waiting for the open dialog.
        const auto End = qScopeGuard([W] { EndIfOpen(W); });
        auto *Form = qobject_cast<TfrmWizard_SelectSettings *>(W);
        QVERIFY(Form);
        QVERIFY(Form->btnOK->isEnabled());
        for (const QString &Title : clicks)
            ClickBox(Form->TVSettings, Title);
        ShownRootState = TfrmWizard_SelectSettings::NodeState(Form->TVSettings->topLevelItem(0));
        ShownOKEnabled = Form->btnOK->isEnabled();
        // A disabled "OK" does not close the dialog, so "Отмена" ends it then.
        Form->btnOK->click();
        if (Form->isVisible())
            Form->btnCancel->click();
    });
    TSelectedSettings Result = Untouched();
    const bool Confirmed = SelectSettings(ModelTable(), Result);

    QCOMPARE(ShownRootState, rootState);
    QCOMPARE(ShownOKEnabled, okEnabled);
    // An enabled "OK" confirms; a disabled one leaves the dialog to "Отмена", which must give
    // false and leave Result as it was.
    QCOMPARE(Confirmed, okEnabled);
    if (!Confirmed) {
        QVERIFY(Same(Result, Untouched()));
        return;
    }
    QCOMPARE(Elements(Result.CaptionPurposes), captions);
    QCOMPARE(Elements(Result.ValuePurposes), values);
    // Untouched() put a number into each of these sets and no record of the table has one, so a
    // confirmed dialog must replace the caller's contents instead of adding to them.
    QVERIFY(Result.ExtCaptionPurposes.none());
    QVERIFY(Result.ExtValuePurposes.none());
    QVERIFY(Result.Extras.none());
    QCOMPARE(Result.AllSelected, allSelected);
}

void Test_selectsettings::gestures_data()
{
    // The current node is "Основные"; Target is the node a press aims at.
    QTest::addColumn<int>("gesture");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("after");

    const QString Payments = QStringLiteral("Оплата");
    // All four nodes start checked. Space unchecks the current one, the second in display order,
    // and the root turns partly checked: "3 2 1 1". With a modifier held, nothing may change.
    QTest::newRow("Space") << int(gSpace) << int(Qt::NoModifier) << QString() << "3 2 1 1";
    QTest::newRow("Shift+Space") << int(gSpace) << int(Qt::ShiftModifier) << QString() << "1 1 1 1";
    QTest::newRow("Ctrl+Space") << int(gSpace) << int(Qt::ControlModifier) << QString() << "1 1 1 1";
    QTest::newRow("Alt+Space") << int(gSpace) << int(Qt::AltModifier) << QString() << "1 1 1 1";
    QTest::newRow("Space, no current node") << int(gSpaceWithoutCurrent) << int(Qt::NoModifier) << QString()
                                            << "1 1 1 1";
    QTest::newRow("left press on a box") << int(gLeftOnBox) << int(Qt::NoModifier) << Payments << "3 1 2 1";
    QTest::newRow("left press on the root's box") << int(gLeftOnBox) << int(Qt::NoModifier)
                                                  << QStringLiteral("Настройки") << "2 2 2 2";
    QTest::newRow("right press on a box") << int(gRightOnBox) << int(Qt::NoModifier) << Payments << "1 1 1 1";
    QTest::newRow("left press on the text") << int(gLeftOnText) << int(Qt::NoModifier) << Payments << "1 1 1 1";
}

void Test_selectsettings::gestures()
{
    QFETCH(int, gesture);
    QFETCH(int, modifiers);
    QFETCH(QString, target);
    QFETCH(QString, after);

    TfrmWizard_SelectSettings Form;
    Form.Build(ModelTable());
    Form.show();
    // ClickBox compares against what is painted, so the rows have to be laid out on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QTreeWidget *Tree = Form.TVSettings;
    Tree->setCurrentItem(Node(Tree, QStringLiteral("Основные")));

    switch (gesture) {
    case gSpaceWithoutCurrent:
        // Undoes the choice made just above, then goes on to the same key press.
        Tree->setCurrentItem(nullptr);
        Q_FALLTHROUGH();
    case gSpace:
        QTest::keyClick(Tree, Qt::Key_Space, Qt::KeyboardModifiers(modifiers));
        break;
    case gLeftOnBox:
        ClickBox(Tree, target);
        // A press on a box must also make its node the current one, besides toggling it.
        QCOMPARE(Tree->currentItem(), Node(Tree, target));
        break;
    case gRightOnBox:
        ClickBox(Tree, target, Qt::RightButton);
        break;
    // One image width to the right of the centre is half a width past the edge: 8 pixels for an
    // image 16 wide.
    case gLeftOnText:
        // Past the right edge of the image cell, on the first letters of the title.
        ClickBox(Tree, target, Qt::LeftButton, QPoint(Tree->iconSize().width(), 0));
        break;
    }
    QCOMPARE(States(Tree), after);
    // The first digit is the root's state. "OK" is off only when that is 2, so "3 2 1 1" leaves it
    // on and "2 2 2 2" turns it off.
    QCOMPARE(Form.btnOK->isEnabled(), !after.startsWith(QLatin1Char('2')));
}

void Test_selectsettings::enterAndEscKeepOpen_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");

    // These are object names, by which the test finds the widget in the dialog. Key_Enter is the
    // keypad's key and Key_Return the main one, so both get a row.
    for (const char *Focus : {"TVSettings", "btnOK", "btnCancel"}) {
        QTest::addRow("Enter, focus on %s", Focus) << QString::fromLatin1(Focus) << int(Qt::Key_Enter);
        QTest::addRow("Return, focus on %s", Focus) << QString::fromLatin1(Focus) << int(Qt::Key_Return);
        QTest::addRow("Esc, focus on %s", Focus) << QString::fromLatin1(Focus) << int(Qt::Key_Escape);
    }
}

void Test_selectsettings::enterAndEscKeepOpen()
{
    QFETCH(QString, focus);
    QFETCH(int, key);

    bool StayedOpen = false;
    WhenModalNamed(QStringLiteral("frmWizard_SelectSettings"), [&](QWidget *W) {
        const auto End = qScopeGuard([W] { EndIfOpen(W); });
        auto *Target = W->findChild<QWidget *>(focus);
        QVERIFY(Target);
        Target->setFocus();
        QTest::keyClick(Target, Qt::Key(key));
        // Must be read before the dialog is cancelled below. The result of SelectSettings cannot
        // stand in for it, since a dialog wrongly closed by Esc would give false as well.
        StayedOpen = W->isVisible();
        if (auto *Form = qobject_cast<TfrmWizard_SelectSettings *>(W); Form && W->isVisible())
            Form->btnCancel->click();
    });
    TSelectedSettings Result = Untouched();
    QVERIFY(!SelectSettings(ModelTable(), Result));
    QVERIFY(StayedOpen);
    QVERIFY(Same(Result, Untouched()));
}

void Test_selectsettings::selectionFollowsRecords()
{
    // "D" is listed after the second root "C" but shown under "A": every node still answers
    // for its own record.
    QList<RSettingNode> Table = {Record(QStringLiteral("A"), -1), Record(QStringLiteral("B"), 0, {}, {1}),
                                 Record(QStringLiteral("C"), -1, {}, {2}), Record(QStringLiteral("D"), 0, {}, {3})};
    // Every kind of set gets a mark in one record, so the result shows which record each node
    // answered for.
    Table[1].ExtCaptionPurposes.set(46);
    Table[2].ExtValuePurposes.set(90);
    Table[3].Extras.set(sxPictures);

    TfrmWizard_SelectSettings Form;
    Form.Build(Table);
    TfrmWizard_SelectSettings::ToggleNodeState(Node(Form.TVSettings, QStringLiteral("C")));
    // Selection must be given the same table as Build, as the nodes refer to its records.
    const TSelectedSettings Result = Form.Selection(Table);

    // "C" is unchecked, which drops its 2 and its extended 90. The display order is A, B, D, C, so
    // taking a node's place for its record would give "D" the 2 instead of its 3. The extra
    // parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(Elements(Result.ValuePurposes), (QList<int>{1, 3}));
    QCOMPARE(Elements(Result.ExtCaptionPurposes), QList<int>{46});
    QVERIFY(Result.ExtValuePurposes.none());
    QVERIFY(Result.Extras.test(sxPictures));
    QVERIFY(!Result.AllSelected);
}

// The number becomes the parent of record 1, for which only -1 and 0 are valid. All rows fit the
// qint8 field, whose largest value is 127.
void Test_selectsettings::rejectsFaultyTable_data()
{
    QTest::addColumn<int>("parent");

    QTest::newRow("itself") << 1;
    QTest::newRow("a later record") << 2;
    QTest::newRow("beyond the table") << 100;
    QTest::newRow("below -1") << -2;
}

void Test_selectsettings::rejectsFaultyTable()
{
    QFETCH(int, parent);

    QList<RSettingNode> Table = NestedTable();
    Table[1].ParentIndex = qint8(parent);
    TfrmWizard_SelectSettings Form;
    QVERIFY_THROWS_EXCEPTION(Exception, Form.Build(Table));
    // Record 0 is sound and comes before the faulty one, so an empty tree shows that a rejected
    // table leaves no partly built nodes behind.
    QCOMPARE(Form.TVSettings->topLevelItemCount(), 0);
}


void Test_selectsettings::stateImagesFollowThePalette_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QColor>("box");
    QTest::addColumn<QColor>("tick");
    QTest::addColumn<QColor>("half"); // the frame and the partial tick

    // The standard palette keeps the classic look: a white box, a black tick, grey beside.
    QTest::newRow("standard") << int(pcNone) << QColor(Qt::white) << QColor(Qt::black) << QColor(128, 128, 128);
    const QColor box(35, 35, 35);
    const QColor tick(235, 235, 235);
    // Midway between box and tick: (35 + 235) / 2 = 135. White and black give 127.5, hence the 128
    // of the standard row.
    const QColor half(135, 135, 135);
    QTest::newRow("dark, before the tree is built") << int(pcFormBeforeBuild) << box << tick << half;
    QTest::newRow("dark, once the tree shows") << int(pcFormAfterBuild) << box << tick << half;
    QTest::newRow("dark for the application") << int(pcApplication) << box << tick << half;
}

void Test_selectsettings::stateImagesFollowThePalette()
{
    QFETCH(int, change);
    QFETCH(QColor, box);
    QFETCH(QColor, tick);
    QFETCH(QColor, half);

    const QPalette appPalette = QApplication::palette();
    // The application's palette outlives the test and would colour the following rows. Declared
    // before the form, the guard runs after the form is gone.
    const auto restore = qScopeGuard([&appPalette] { QApplication::setPalette(appPalette); });
    TfrmWizard_SelectSettings form;
    if (change == pcFormBeforeBuild)
        form.setPalette(DarkPalette());
    form.Build(NestedTable());
    // One string covers three pictures: "A" partly checked, "B" checked and "D" unchecked.
    SetStates(form.TVSettings, QStringLiteral("3 1 1 2"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (change == pcFormAfterBuild)
        form.setPalette(DarkPalette());
    else if (change == pcApplication)
        QApplication::setPalette(DarkPalette());
    // The application's palette reaches the widgets through the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(form.TVSettings->palette().color(QPalette::Base), box, 10000);

    // Per state: the frame, the box inside it, and a pixel of the tick.
    const QList<std::tuple<QString, QColor>> expected = {
        {QStringLiteral("A"), half}, {QStringLiteral("B"), tick}, {QStringLiteral("D"), box}};
    for (const auto &[title, tickPixel] : expected) {
        const QTreeWidgetItem *item = Node(form.TVSettings, title);
        QVERIFY(item);
        // The icon is fetched only after the palette has changed, so it shows whether the images
        // were made anew.
        const QImage image = item->icon(0).pixmap(form.TVSettings->iconSize()).toImage();
        QCOMPARE(image.pixelColor(3, 3), half);
        QCOMPARE(image.pixelColor(4, 4), box);
        // This pixel lies on the tick: half tone when partly checked, text colour when checked,
        // and plain box colour when there is no tick.
        QCOMPARE(image.pixelColor(5, 7), tickPixel);
    }
    // The tree shows them on its base colour.
    QCOMPARE(form.TVSettings->viewport()->grab().toImage().pixelColor(form.TVSettings->viewport()->width() - 2, form.TVSettings->viewport()->height() - 2),
             box);
}

// The macro creates the QApplication that widgets need before the tests run. The moc output is
// included after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(Test_selectsettings)
#include "tst_selectsettings.moc"
