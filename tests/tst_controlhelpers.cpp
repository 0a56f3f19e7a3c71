/*
 * Checks the helper functions that enable groups of controls, select list items, change controls
 * without running their handlers and find a control by its widget pointer. The tests share no
 * fields and build their widgets on the stack; enabling and searching use one sample form that
 * mixes containers, composite Qt widgets and a second window. The silent helpers are tested by
 * connecting handlers first, calling the helper and counting the calls afterwards.
 */
#include "platform/Panel.h"
#include "components/QalControlUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

// A page class of the product's own kind: searched like a plain widget.
class TTestPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

class TestControlHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enableControls();
    void exceptedContainerShieldsItsContents();
    void selectComboValue_data();
    void selectComboValue();
    void emptyCombo();
    void setCheckedSilently_data();
    void setCheckedSilently();
    void setTextSilently_data();
    void setTextSilently();
    void findControlByHandle();
};

namespace {

// A form with the kinds of controls the dialogs use.
struct TTestForm
{
    // Comes first, because other members take it as parent while they are constructed; it also
    // deletes its children. The same holds on a smaller scale: the panel, the group and the page
    // must be declared before their contents.
    QWidget form;
    QPushButton *btnOK = new QPushButton(QStringLiteral("OK"), &form);
    QPushButton *btnCancel = new QPushButton(QStringLiteral("Отмена"), &form);
    TPanel *panel = new TPanel(&form);
    QLineEdit *edtInPanel = new QLineEdit(panel);
    QGroupBox *group = new QGroupBox(&form);
    QCheckBox *chkInGroup = new QCheckBox(group);
    QComboBox *cbEditable = new QComboBox(group);
    QTabWidget *tabs = new QTabWidget(&form);
    TTestPage *page = new TTestPage;
    QPushButton *btnOnPage = new QPushButton(page);
    QScrollArea *scroll = new QScrollArea(&form);
    QDialog *ownedDialog = new QDialog(&form);

    TTestForm()
    {
        cbEditable->setEditable(true);
        tabs->addTab(page, QStringLiteral("Основные"));
        scroll->setWidget(new QLineEdit);
    }
};

// Explicitly disabled, not merely disabled with a disabled parent.
bool SwitchedOff(const QWidget *widget)
{
    // isEnabled() is also false below a disabled parent; this attribute is set by an explicit
    // setEnabled(false), so it shows which widgets were really addressed.
    return widget->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

void TestControlHelpers::enableControls()
{
    TTestForm f;
    EnableControls(&f.form, {f.btnCancel}, false);

    QVERIFY(SwitchedOff(f.btnOK));
    QVERIFY(f.btnCancel->isEnabled());
    // The panel and the group box stay enabled while their contents are switched off one by one;
    // the tab control, its page and the scroll area are switched off themselves.
    QVERIFY(f.panel->isEnabled());
    QVERIFY(SwitchedOff(f.edtInPanel));
    QVERIFY(f.group->isEnabled());
    QVERIFY(SwitchedOff(f.chkInGroup));
    QVERIFY(SwitchedOff(f.cbEditable));
    QVERIFY(SwitchedOff(f.tabs));
    QVERIFY(SwitchedOff(f.page));
    QVERIFY(SwitchedOff(f.btnOnPage));
    QVERIFY(SwitchedOff(f.scroll));
    // Internal parts of Qt's composite widgets and other windows are not controls of the form.
    QVERIFY(!SwitchedOff(f.tabs->tabBar()));
    QVERIFY(!SwitchedOff(f.cbEditable->lineEdit()));
    QVERIFY(!SwitchedOff(f.scroll->viewport()));
    QVERIFY(!SwitchedOff(f.scroll->widget()));
    QVERIFY(!SwitchedOff(f.scroll->verticalScrollBar()));
    QVERIFY(f.ownedDialog->isEnabled());

    // Re-enabling the tab control alone brings its tabs back, as the read-only dialog needs.
    f.tabs->setEnabled(true);
    // The tab bar was disabled only through its parent, so it returns with it. The button was
    // disabled itself and stays off.
    QVERIFY(f.tabs->tabBar()->isEnabled());
    QVERIFY(!f.btnOnPage->isEnabled());

    EnableControls(&f.form, {}, true);
    // Includes Qt's internal parts and the second dialog, so a widget left disabled anywhere below
    // the form is reported by its class name.
    const QList<QWidget *> all = f.form.findChildren<QWidget *>();
    for (const QWidget *widget : all)
        QVERIFY2(widget->isEnabled(), qPrintable(QString::fromLatin1(widget->metaObject()->className())));
}

void TestControlHelpers::exceptedContainerShieldsItsContents()
{
    TTestForm f;
    EnableControls(&f.form, {f.panel, f.page}, false);
    // The edit is not in the list itself; the exception of its panel covers it.
    QVERIFY(f.edtInPanel->isEnabled());
    QVERIFY(SwitchedOff(f.btnOK));
    // The page itself is excepted, but the tab control around it is not.
    QVERIFY(!SwitchedOff(f.page));
    // isEnabled() would be false here, because the tab control around the page is disabled.
    QVERIFY(!SwitchedOff(f.btnOnPage));
    QVERIFY(SwitchedOff(f.tabs));
}

void TestControlHelpers::selectComboValue_data()
{
    QTest::addColumn<QVariantList>("itemData");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedComboValue");

    const QVariantList codes{7, 4, 8, 4};
    QTest::newRow("first match") << codes << 4 << 1 << 4;
    QTest::newRow("last item") << codes << 8 << 2 << 8;
    // 5 is not in the list, so the index is -1, and ComboValue() then falls back to the first
    // item's 7.
    QTest::newRow("unknown value: nothing selected, first item's value") << codes << 5 << -1 << 7;
    // An invalid QVariant converts to 0, yet it must not match the value 0.
    QTest::newRow("item without a number never matches")
        << QVariantList{QVariant(), 3} << 0 << -1 << 0;
    QTest::newRow("text that is no number never matches")
        << QVariantList{QStringLiteral("x"), 0} << 0 << 1 << 0;
}

void TestControlHelpers::selectComboValue()
{
    QFETCH(QVariantList, itemData);
    QFETCH(int, value);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedComboValue);

    QComboBox combo;
    for (const QVariant &data : itemData)
        combo.addItem(QStringLiteral("item"), data);
    // Starts with a selected item and attaches the spies after filling, as adding the first item
    // to an empty list already changes the index.
    combo.setCurrentIndex(0);
    QSignalSpy indexChanges(&combo, &QComboBox::currentIndexChanged);
    QSignalSpy textChanges(&combo, &QComboBox::currentTextChanged);

    SelectComboValue(&combo, value);

    QCOMPARE(combo.currentIndex(), expectedIndex);
    QCOMPARE(ComboValue(&combo), expectedComboValue);
    QCOMPARE(indexChanges.count(), 0);
    QCOMPARE(textChanges.count(), 0);
}

void TestControlHelpers::emptyCombo()
{
    QComboBox combo;
    QCOMPARE(ComboValue(&combo), 0);
    SelectComboValue(&combo, 1);
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(ComboValue(&combo), 0);
}

void TestControlHelpers::setCheckedSilently_data()
{
    QTest::addColumn<bool>("initial");
    QTest::addColumn<bool>("checked");

    QTest::newRow("check") << false << true;
    QTest::newRow("uncheck") << true << false;
    QTest::newRow("already checked") << true << true;
    QTest::newRow("already unchecked") << false << false;
}

void TestControlHelpers::setCheckedSilently()
{
    QFETCH(bool, initial);
    QFETCH(bool, checked);

    QCheckBox box;
    box.setChecked(initial);
    int handlerRuns = 0;
    const auto handler = [&handlerRuns] { ++handlerRuns; };
    connect(&box, &QCheckBox::toggled, handler);
    connect(&box, &QCheckBox::clicked, handler);
    connect(&box, &QCheckBox::stateChanged, handler);

    SetCheckedSilently(&box, checked);
    QCOMPARE(box.isChecked(), checked);
    QCOMPARE(handlerRuns, 0);

    // The handlers are back for the operator's changes.
    box.setChecked(!checked);
    // toggled and stateChanged fire; clicked is emitted for clicks, not by setChecked(), so the
    // count is 2 and not 3.
    QCOMPARE(handlerRuns, 2);
}

void TestControlHelpers::setTextSilently_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("text");

    QTest::newRow("new text") << QString() << QStringLiteral("Кассир");
    QTest::newRow("same text") << QStringLiteral("1") << QStringLiteral("1");
    QTest::newRow("cleared") << QStringLiteral("abc") << QString();
}

void TestControlHelpers::setTextSilently()
{
    QFETCH(QString, initial);
    QFETCH(QString, text);

    QLineEdit edit(initial);
    int handlerRuns = 0;
    const auto handler = [&handlerRuns] { ++handlerRuns; };
    connect(&edit, &QLineEdit::textChanged, handler);
    connect(&edit, &QLineEdit::textEdited, handler);

    SetTextSilently(&edit, text);
    QCOMPARE(edit.text(), text);
    QCOMPARE(handlerRuns, 0);

    // The added "!" guarantees a real change. setText() emits textChanged but not textEdited, so
    // the handler runs once.
    edit.setText(text + QStringLiteral("!"));
    QCOMPARE(handlerRuns, 1);
}

void TestControlHelpers::findControlByHandle()
{
    TTestForm f;
    QWidget elsewhere;

    QCOMPARE(FindControlByHandle(&f.form, &f.form), &f.form);
    QCOMPARE(FindControlByHandle(&f.form, f.btnOnPage), f.btnOnPage);
    QCOMPARE(FindControlByHandle(&f.form, f.edtInPanel), f.edtInPanel);
    // The search covers the given widget and what lies below it: the button is the panel's sibling
    // and is not found.
    QCOMPARE(FindControlByHandle(f.panel, f.btnOK), nullptr);
    QCOMPARE(FindControlByHandle(&f.form, &elsewhere), nullptr);
    QCOMPARE(FindControlByHandle(nullptr, f.btnOK), nullptr);
}

QTEST_MAIN(TestControlHelpers)
#include "tst_controlhelpers.moc"
