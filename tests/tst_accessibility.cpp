// What a screen reader learns of every form through Qt's accessibility interface: each input
// says what it sets (not only its value), its role and its state.
#include "FpEmulator.h"
#include "TestSupport.h"
#include "components/QalMessageBox.h"
#include "components/QalNumberEdit.h"
#include "components/QalProgressForm.h"
#include "exchangeui/Wizard_SelectSettings.h"
#include "models/Wizard_Models_FR106.h"
#include "platform/Gauge.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidgetItemIterator>
#include <QTreeWidget>
#include <QtTest>

namespace {

QAccessibleInterface *Interface(QObject *Object)
{
    return QAccessible::queryAccessibleInterface(Object);
}

QString Name(QObject *Object)
{
    QAccessibleInterface *face = Interface(Object);
    return face ? face->text(QAccessible::Name) : QString();
}

// The controls of a page that take input: what a screen reader lands on with Tab.
QList<QWidget *> Inputs(QWidget *Sheet)
{
    QList<QWidget *> inputs;
    for (QWidget *widget : Sheet->findChildren<QWidget *>()) {
        if (widget->focusPolicy() & Qt::TabFocus && !widget->focusProxy()
            && (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)
                || qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractItemView *>(widget))
            && !qobject_cast<QComboBox *>(widget->parentWidget()))
            inputs << widget;
    }
    return inputs;
}

// What a screen reader announces as the table's column headers, in column order.
QStringList ColumnHeaderNames(QWidget *Table)
{
    QStringList names;
    QAccessibleInterface *table = Interface(Table);
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface *child = table->child(i);
        if (child && child->role() == QAccessible::ColumnHeader)
            names << child->text(QAccessible::Name);
    }
    return names;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void everyInputSaysWhatItSets_data();
    void everyInputSaysWhatItSets();
    void numberEditIsASpinBox();
    void numberEditsAreLabelled_data();
    void numberEditsAreLabelled();
    void gridColumnsAreNamed_data();
    void gridColumnsAreNamed();
    void viewOnlyControlsAreReadOnly();
    void selectionTreeTellsItsChecks();
    void messageBoxAndProgress();

private:
    std::unique_ptr<FpEmulator> m_device;
};

void TestAccessibility::init()
{
    m_device = std::make_unique<FpEmulator>();
}

void TestAccessibility::everyInputSaysWhatItSets_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("expected"); // objectName=name=role
    QTest::newRow("Основные") << 0
        << QStringList{
               QStringLiteral("edtAccessPassword=Пароль доступа ККМ=%1").arg(QAccessible::EditableText),
               QStringLiteral("cbArea=Сфера применения ККМ=%1").arg(QAccessible::ComboBox),
               QStringLiteral("cbSpeed=Скорость обмена с ПК=%1").arg(QAccessible::ComboBox),
               QStringLiteral("cbPrintMethod=Способ печати чека=%1").arg(QAccessible::ComboBox),
               QStringLiteral("cbCut=Отрезка=%1").arg(QAccessible::ComboBox),
               QStringLiteral("lveLSpacing=Межстрочный интервал=%1").arg(QAccessible::SpinBox),
               QStringLiteral("lveECRNumber=Номер кассы=%1").arg(QAccessible::SpinBox),
               QStringLiteral("chkCompactPrint=Печать сжатым шрифтом=%1").arg(QAccessible::CheckBox)};
    QTest::newRow("Оплата") << 1
        << QStringList{QStringLiteral("SGPayments=Способы расчета=%1").arg(QAccessible::Table),
                       QStringLiteral("cbPayment2=Применение способа расчета 1=%1").arg(QAccessible::ComboBox),
                       QStringLiteral("cbPayment3=Применение способа расчета 2=%1").arg(QAccessible::ComboBox),
                       QStringLiteral("cbPayment4=Применение способа расчета 3=%1").arg(QAccessible::ComboBox),
                       QStringLiteral("cbPaymentMode=Признак сп. расчета по умолч.=%1").arg(QAccessible::ComboBox)};
    QTest::newRow("Клише/реклама") << 2
        << QStringList{QStringLiteral("SGClishe=Клише и реклама=%1").arg(QAccessible::Table)};
}

void TestAccessibility::everyInputSaysWhatItSets()
{
    QFETCH(int, tab);
    QFETCH(QStringList, expected);
    const auto form = OpenMainForm(DriverOf(*m_device), tab);
    TfrmWizardPilotfr &dialog = *form;
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget *sheet = dialog.pagesInfo->widget(tab);

    // Every input has a name, and a name that is not merely its value.
    const QList<QWidget *> inputs = Inputs(sheet);
    QVERIFY(!inputs.isEmpty());
    for (QWidget *input : inputs) {
        QAccessibleInterface *face = Interface(input);
        QVERIFY2(face, qPrintable(input->objectName()));
        const QString name = face->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(input->objectName() + QStringLiteral(" has no name")));
        QVERIFY2(name != face->text(QAccessible::Value) || face->role() == QAccessible::Table,
                 qPrintable(input->objectName() + QStringLiteral(" is named by its value: ") + name));
        QVERIFY2(!name.endsWith(QLatin1Char(':')), qPrintable(name));
    }
    for (const QString &row : expected) {
        const QStringList parts = row.split(QLatin1Char('='));
        auto *widget = sheet->findChild<QWidget *>(parts[0]);
        QVERIFY2(widget, qPrintable(parts[0]));
        QCOMPARE(Name(widget), parts[1]);
        QCOMPARE(int(Interface(widget)->role()), parts[2].toInt());
    }
    // A grid's cells read their texts.
    if (auto *grid = sheet->findChild<QTableWidget *>()) {
        QAccessibleTableInterface *table = Interface(grid)->tableInterface();
        QVERIFY(table);
        QAccessibleInterface *cell = table->cellAt(0, 1);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), grid->item(0, 1)->text());
        QVERIFY(!cell->text(QAccessible::Name).isEmpty());
    }
}

void TestAccessibility::numberEditIsASpinBox()
{
    const auto form = OpenMainForm(DriverOf(*m_device), 0);
    TfrmWizardPilotfr &dialog = *form;
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *edit = dialog.findChild<TQalIntNumberEdit *>(QStringLiteral("lveECRNumber"));
    QVERIFY(edit);
    QAccessibleValueInterface *value = Interface(edit)->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), edit->Value());
    QCOMPARE(value->minimumValue().toInt(), edit->MinValue());
    QCOMPARE(value->maximumValue().toInt(), edit->MaxValue());
    QVERIFY(edit->MinValue() < edit->MaxValue());
    QCOMPARE(Interface(edit)->text(QAccessible::Value), edit->text());
    // Its step buttons take no focus but say what they do.
    QStringList buttons;
    for (QWidget *child : edit->findChildren<QWidget *>()) {
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);
        QAccessibleInterface *face = Interface(child);
        for (int i = 0; i < face->childCount(); ++i)
            buttons << face->child(i)->text(QAccessible::Name);
        if (face->childCount() == 0)
            buttons << face->text(QAccessible::Name);
    }
    QCOMPARE(buttons, (QStringList{QStringLiteral("Больше"), QStringLiteral("Меньше")}));
}

void TestAccessibility::numberEditsAreLabelled_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("expected"); // objectName=name of every number edit of the page
    QTest::newRow("Основные") << 0
        << QStringList{QStringLiteral("lveLSpacing=Межстрочный интервал"), QStringLiteral("lveECRNumber=Номер кассы")};
    QTest::newRow("Оплата") << 1 << QStringList{};
    QTest::newRow("Клише/реклама") << 2 << QStringList{};
}

void TestAccessibility::numberEditsAreLabelled()
{
    QFETCH(int, tab);
    QFETCH(QStringList, expected);
    const auto form = OpenMainForm(DriverOf(*m_device), tab);
    TfrmWizardPilotfr &dialog = *form;
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Each edit is named after its label, and the label is its Label relation wherever the two
    // are placed.
    QStringList found;
    for (TQalCustomNumberEdit *edit : dialog.pagesInfo->widget(tab)->findChildren<TQalCustomNumberEdit *>()) {
        QAccessibleInterface *face = Interface(edit);
        const QString name = face->text(QAccessible::Name);
        found << edit->objectName() + QLatin1Char('=') + name;
        QStringList labels;
        for (const auto &relation : face->relations(QAccessible::Label))
            labels << relation.first->text(QAccessible::Name);
        QVERIFY2(labels.size() == 1, qPrintable(edit->objectName() + QStringLiteral(": ") + labels.join(u',')));
        QCOMPARE(labels.first(), name + QLatin1Char(':'));
    }
    QCOMPARE(found, expected);
}

void TestAccessibility::gridColumnsAreNamed_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("names");
    // The payment grid's header row shows its names; the header lines' grid's shows none.
    QTest::newRow("Оплата") << 1 << QStringLiteral("SGPayments")
                            << QStringList{QStringLiteral("Сп. расчета в драйвере"), QStringLiteral("Наименование")};
    QTest::newRow("Клише/реклама") << 2 << QStringLiteral("SGClishe")
                                   << QStringList{QStringLiteral("Номер строки"), QStringLiteral("Текст строки")};
}

void TestAccessibility::gridColumnsAreNamed()
{
    QFETCH(int, tab);
    QFETCH(QString, grid);
    QFETCH(QStringList, names);
    const auto form = OpenMainForm(DriverOf(*m_device), tab);
    TfrmWizardPilotfr &dialog = *form;
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *table = dialog.findChild<QTableWidget *>(grid);
    QVERIFY(table);
    QCOMPARE(ColumnHeaderNames(table), names);
}

void TestAccessibility::viewOnlyControlsAreReadOnly()
{
    TfrmWizardPilotfr dialog;
    dialog.Prepare(true, QApplication::font(), DriverOf(*m_device));
    dialog.CreatePages();
    for (int tab = 0; tab < 3; ++tab) {
        dialog.pagesInfo->setCurrentIndex(tab);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QWidget *input : Inputs(dialog.pagesInfo->widget(tab))) {
            QAccessibleInterface *face = Interface(input);
            if (face->role() == QAccessible::Table) {
                // Qt's tables know no read-only state: the grid says so in its description.
                QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Только просмотр"));
                continue;
            }
            QVERIFY2(face->state().readOnly, qPrintable(input->objectName()));
            QVERIFY2(!face->state().disabled, qPrintable(input->objectName()));
            QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(input->objectName()));
        }
    }
    // A normal dialog's controls are not.
    TfrmWizardPilotfr normal;
    normal.Prepare(false, QApplication::font(), DriverOf(*m_device));
    normal.CreatePages();
    QVERIFY(!Interface(normal.findChild<QComboBox *>(QStringLiteral("cbSpeed")))->state().readOnly);
    QVERIFY(!Interface(normal.findChild<QAbstractButton *>(QStringLiteral("chkCompactPrint")))->state().readOnly);
    QVERIFY(Interface(normal.findChild<QTableWidget *>(QStringLiteral("SGClishe")))->text(QAccessible::Description).isEmpty());
}

void TestAccessibility::selectionTreeTellsItsChecks()
{
    TfrmWizard_SelectSettings form;
    form.Build(FR106SettingNodes());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTreeWidget *tree = form.TVSettings;
    QVERIFY(!Name(tree).isEmpty());
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QTreeWidgetItem *leaf = root->child(0);
    // A tree lists its rows in display order.
    const auto cellOf = [tree](QTreeWidgetItem *Item) {
        int row = 0;
        for (QTreeWidgetItemIterator it(tree); *it && *it != Item; ++it)
            ++row;
        return Interface(tree)->tableInterface()->cellAt(row, 0);
    };
    const auto stateOf = [&cellOf](QTreeWidgetItem *Item) {
        QAccessibleInterface *cell = cellOf(Item);
        return cell ? cell->state() : QAccessible::State();
    };
    QCOMPARE(cellOf(leaf)->text(QAccessible::Name), leaf->text(0));
    QCOMPARE(cellOf(leaf)->text(QAccessible::Description), QStringLiteral("Отмечено"));
    QVERIFY(stateOf(leaf).checkable);
    QVERIFY(stateOf(leaf).checked);
    QVERIFY(stateOf(root).checked);
    // Space toggles the focused item, as it always did; the root becomes partly checked.
    tree->setCurrentItem(leaf);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Space);
    QVERIFY(!stateOf(leaf).checked);
    QVERIFY(stateOf(leaf).checkable);
    QVERIFY(!stateOf(root).checked);
    QCOMPARE(cellOf(leaf)->text(QAccessible::Description), QStringLiteral("Не отмечено"));
    QCOMPARE(cellOf(root)->text(QAccessible::Description), QStringLiteral("Отмечено частично"));
    // The boxes stay the state images they were: the check states draw nothing of their own.
    const QImage shown = tree->viewport()->grab().toImage();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        (*it)->setData(0, Qt::CheckStateRole, QVariant());
        (*it)->setFlags((*it)->flags() & ~Qt::ItemIsUserCheckable);
    }
    QCOMPARE(tree->viewport()->grab().toImage(), shown);
}

void TestAccessibility::messageBoxAndProgress()
{
    QString boxName;
    QStringList buttons;
    QStringList captions;
    WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&](QWidget *box) {
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                boxName += Name(label);
        }
        for (QAbstractButton *button : box->findChildren<QAbstractButton *>()) {
            buttons << Name(button);
            captions << button->text().remove(QLatin1Char('&'));
        }
        CloseMessage(box);
    });
    ShowMessageBox(QStringLiteral("Файл не найден."), 0);
    QVERIFY(boxName.contains(QStringLiteral("Файл не найден.")));
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons, captions);

    const auto progress = TQalProgressForm::CreateShown(QStringLiteral("Чтение настроек"), 0, 4);
    progress->StepBy(1);
    QCOMPARE(Name(progress->lblStatus), QStringLiteral("Чтение настроек"));
    QAccessibleInterface *gauge = Interface(progress->Gauge);
    QCOMPARE(int(gauge->role()), int(QAccessible::ProgressBar));
    QCOMPARE(gauge->text(QAccessible::Value), QStringLiteral("25%"));
    QCOMPARE(gauge->valueInterface()->currentValue().toInt(), 1);
    QCOMPARE(gauge->valueInterface()->maximumValue().toInt(), 4);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
