// The model's settings as the pages show them: each page binds exactly the catalogue's settings,
// every list item stands for its device code both ways, every check box for its own setting, and
// the export's groups are the model's table.
#include "FpEmulator.h"
#include "TestSupport.h"
#include "driver/DriverResults.h"
#include "exchange/SettingGroups.h"
#include "exchange/SettingsCatalogue.h"
#include "models/Wizard_Models_FR106.h"
#include "pages/Wizard_ClisheProp.h"
#include "pages/Wizard_CommonSP.h"
#include "pages/Wizard_PaymentsProp.h"
#include "wizard/QalRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QtTest>

namespace {

// Spells a setting as a letter for its kind and its number, so value 34 is "V34" and caption 72 is
// "C72". The kind has to be part of the name because values and captions are numbered separately
// and the same number can occur in both.
QString Name(TSettingKind Kind, int Purpose)
{
    return (Kind == TSettingKind::Value ? QStringLiteral("V%1") : QStringLiteral("C%1")).arg(Purpose);
}

// Lists a page's settings in catalogue order, or, with WrittenEveryTime, in the order a write of
// the whole page is expected to send them. The results are compared as lists, so a setting out of
// place fails a test just as a lacking one does.
QStringList Names(const RCataloguePage &Page, bool WrittenEveryTime = false)
{
    QStringList Result;
    QStringList Last;
    for (const RCatalogueSetting &Setting : Page.Settings) {
        // This check comes before the one for the last place, so a setting that is sent only once
        // edited or changed is left out even if it also carries WrittenLast.
        if (WrittenEveryTime && (Setting.Has(TSettingRule::WrittenOnceEdited) || Setting.Has(TSettingRule::WrittenWhenChanged)))
            continue;
        (WrittenEveryTime && Setting.Has(TSettingRule::WrittenLast) ? Last : Result) << Name(Setting.Kind, Setting.Purpose);
    }
    return Result + Last;
}

} // namespace

// Drives the real form against an emulated device and compares what the form shows, reads and
// writes with the model's catalogue. Qt Test runs init before each test and again before each data
// row, so no row sees device values that an earlier one left behind.
class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void pagesBindTheirCatalogueSettings_data();
    void pagesBindTheirCatalogueSettings();
    void listItemsStandForTheirCodes_data();
    void listItemsStandForTheirCodes();
    void checkBoxesStandForTheirSettings_data();
    void checkBoxesStandForTheirSettings();
    void exportGroupsAreTheModelsTable();
    void modelRules();

private:
    // Owned here and replaced by every init. The forms that talk to it are locals of the tests, so
    // they are gone before the next init destroys the device they were opened on.
    std::unique_ptr<FpEmulator> m_device;
};

void TestCatalogue::init()
{
    // Remembered settings would otherwise carry over from one row to the next. A file that does
    // not exist makes remove return false, which is of no interest here.
    QFile::remove(TQalRegistry().fileName());
    m_device = std::make_unique<FpEmulator>();
    // The hook is reached through a returned reference and outlives this call. Replacing it with
    // an empty function keeps tests that write the speed, V34, from waiting.
    SpeedChangePauseFunction() = [](int) {};
}

void TestCatalogue::pagesBindTheirCatalogueSettings_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("reads");
    // The order is the order of reading, not of the numbers: C121 comes first and V34 at the end.
    QTest::newRow("Основные") << 0 << "C121 V198 V52 V46 V55 V213 V214 V51 V8 V196 V60 V0 V45 V73 V207 V253 V34";
    QTest::newRow("Оплата") << 1 << "V2 V3 V41 C66 C67 C68 C223 C224 C225 C226 C227 C228 V322";
    QTest::newRow("Клише/реклама") << 2 << "C69 C70 C71 C72 C73 C74 C75 C76 C77 C78";
}

void TestCatalogue::pagesBindTheirCatalogueSettings()
{
    QFETCH(int, tab);
    QFETCH(QString, reads);
    const RCataloguePage &Catalogue = *FR106Catalogue::Pages().at(tab);
    // Checks the catalogue itself against the written-out row first, so that the later comparisons
    // with Names(Catalogue) rest on a known list.
    QCOMPARE(Names(Catalogue), Words(qPrintable(reads)));

    // Opens on a neighbouring tab, for instance tab 0 when tab 2 is tested. Setting a tab widget
    // to the index it already has signals no change, so opening on the tested tab would leave
    // nothing for the switch below to trigger.
    auto Form = OpenMainForm(DriverOf(*m_device), (tab + 1) % 3);
    TCustomWizardForm *Page = PageOnTab(*Form, tab);
    QCOMPARE(Page->SettingsCount(), Catalogue.Settings.size());
    // Drops the traffic of opening the form, so that the trace compared below holds only what the
    // switch to the tab reads.
    m_device->clearTrace();
    Form->pagesInfo->setCurrentIndex(tab);
    QCOMPARE(ReadPurposes(*m_device), Names(Catalogue));

    // Written as a whole, but for what is sent only once edited or changed, the last one last.
    Form->PageModified(Page);
    // Cleared again after the reading; no control has been edited at this point, which is why the
    // settings sent only once edited or changed are not expected.
    m_device->clearTrace();
    Form->btnApply->click();
    QCOMPARE(WrittenPurposes(*m_device), Names(Catalogue, true));
}

void TestCatalogue::listItemsStandForTheirCodes_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("purpose");
    // The text must not contain "=" itself, since the test takes everything before the first one
    // as the text and everything after it as the code.
    QTest::addColumn<QStringList>("items"); // "text=code", in list order
    const auto Items = [](std::initializer_list<const char *> Texts) {
        QStringList Result;
        for (const char *Text : Texts)
            Result << QString::fromUtf8(Text);
        return Result;
    };
    QTest::newRow("print method") << 0 << "cbPrintMethod" << 198
                                  << Items({"Каждая регистрация=0", "После закрытия=1"});
    QTest::newRow("cut") << 0 << "cbCut" << 51 << Items({"Полностью=1", "Не полностью=2"});
    QTest::newRow("area") << 0 << "cbArea" << 8
                          << Items({"Для торговли=0", "Для сферы услуг=1", "Для отелей и ресторанов=2",
                                    "Для нефтеторговли=4"});
    // The codes do not follow the positions: 19200 has code 9 but stands between 5 and 6. A list
    // that sent its index, or its index plus one, would fail here.
    QTest::newRow("speed") << 0 << "cbSpeed" << 34
                           << Items({"1200 бод=1", "2400 бод=2", "4800 бод=3", "9600 бод=4", "14400 бод=5",
                                     "19200 бод=9", "38400 бод=6", "57600 бод=7", "115200 бод=8"});
    const QStringList Use = Items({"Способ расчета запрещён=0", "Контроль отключать нельзя=1", "Контроль отключать можно=2"});
    QTest::newRow("payment 1") << 1 << "cbPayment2" << 2 << Use;
    QTest::newRow("payment 2") << 1 << "cbPayment3" << 3 << Use;
    QTest::newRow("payment 3") << 1 << "cbPayment4" << 41 << Use;
    QTest::newRow("payment attribute")
        << 1 << "cbPaymentMode" << 322
        << Items({"1 - ПРЕДОПЛАТА 100%=1", "2 - ПРЕДОПЛАТА=2", "3 - АВАНС=3", "4 - ПОЛНЫЙ РАСЧЕТ=4",
                  "5 - ЧАСТИЧНЫЙ РАСЧЕТ И КРЕДИТ=5", "6 - ПЕРЕДАЧА В КРЕДИТ=6", "7 - ОПЛАТА КРЕДИТА=7"});
}

// Goes round the list once. For each item it puts the code into the device and checks the text
// shown, then picks the following item and checks the code that arrives in the device, so both
// directions are covered for every item.
void TestCatalogue::listItemsStandForTheirCodes()
{
    QFETCH(int, tab);
    QFETCH(QString, list);
    QFETCH(int, purpose);
    QFETCH(QStringList, items);
    auto Form = OpenMainForm(DriverOf(*m_device), tab);
    auto *List = Form->findChild<QComboBox *>(list);
    QVERIFY(List);
    QStringList Texts;
    for (int Index = 0; Index < List->count(); ++Index)
        Texts << List->itemText(Index);
    QStringList Expected;
    for (const QString &Item : std::as_const(items))
        Expected << Item.section(QLatin1Char('='), 0, 0);
    QCOMPARE(Texts, Expected);

    for (qsizetype Index = 0; Index < items.size(); ++Index) {
        const QString Text = items.at(Index).section(QLatin1Char('='), 0, 0);
        const int Code = items.at(Index).section(QLatin1Char('='), 1).toInt();
        // The device's code shows its item...
        m_device->setDeviceValue(purpose, Code);
        // The value was changed in the device behind the form's back, so the pages have to be
        // invalidated before the list can be expected to show it.
        Form->InvalidatePages(true);
        QVERIFY2(List->currentText() == Text, qPrintable(QStringLiteral("%1 shows \"%2\"").arg(Code).arg(List->currentText())));
        // ...and choosing another item sends that item's code.
        const QString Next = items.at((Index + 1) % items.size());
        List->setCurrentIndex(List->findText(Next.section(QLatin1Char('='), 0, 0)));
        QVERIFY(Form->btnApply->isEnabled());
        Form->btnApply->click();
        QCOMPARE(m_device->value(purpose), Next.section(QLatin1Char('='), 1).toDouble());
    }
}

void TestCatalogue::checkBoxesStandForTheirSettings_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("purpose");
    // One row for each check box of the common page; the test also compares the number of boxes
    // found there with 10, so a box added to the page needs a row here and a new count there.
    const std::pair<const char *, int> Boxes[] = {
        {"chkCompactPrint", 52}, {"chkOpenDrawer", 46},      {"chkIncassation", 55},    {"chkPrintItogo", 213},
        {"chkPrintZeroRegisters", 214}, {"chkPrintHeaderEnd", 196}, {"chkPrintClishe", 45},
        {"chkPrintOpenSession", 73}, {"chkExtendedReport", 207}, {"chkSoftDocNum", 253},
    };
    for (const auto &[Box, Purpose] : Boxes)
        QTest::newRow(Box) << QString::fromLatin1(Box) << Purpose;
}

void TestCatalogue::checkBoxesStandForTheirSettings()
{
    QFETCH(QString, box);
    QFETCH(int, purpose);
    auto Form = OpenMainForm(DriverOf(*m_device), 0);
    auto *Page = Form->findChild<TfrmWizard_CommonSP *>();
    const QList<QCheckBox *> Boxes = Page->findChildren<QCheckBox *>();
    QCOMPARE(Boxes.size(), 10);
    // Only the setting's own box is ticked when only that setting is on.
    for (const RCatalogueSetting &Setting : FR106Catalogue::CommonPage().Settings) {
        // Every flag is set explicitly, so the emulator's starting values do not matter. For
        // "chkOpenDrawer" V46 becomes 1 and the other flags 0; a row whose purpose is not a flag
        // of this page would turn nothing on and fail below.
        if (Setting.Form == TSettingForm::Flag)
            m_device->setDeviceValue(Setting.Purpose, Setting.Purpose == purpose ? 1 : 0);
    }
    Form->InvalidatePages(true);
    for (const QCheckBox *Box : Boxes)
        QVERIFY2(Box->isChecked() == (Box->objectName() == box), qPrintable(Box->objectName()));
    // Clearing the box clears its setting, and only it.
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    auto *Box = Page->findChild<QCheckBox *>(box);
    QTest::mouseClick(Box, Qt::LeftButton);
    QVERIFY(!Box->isChecked());
    Form->btnApply->click();
    // The other flags were 0 already and must still be, so a box that writes to another box's
    // purpose is noticed as well.
    for (const RCatalogueSetting &Setting : FR106Catalogue::CommonPage().Settings) {
        if (Setting.Form == TSettingForm::Flag)
            QCOMPARE(m_device->value(Setting.Purpose), 0.0);
    }
}

void TestCatalogue::exportGroupsAreTheModelsTable()
{
    const QList<RSettingNode> &Table = FR106SettingNodes();
    QCOMPARE(Table.size(), 4);
    QCOMPARE(Table.at(0).Title, QStringLiteral("Настройки"));
    QCOMPARE(Table.at(0).ParentIndex, qint8(-1));
    // Tries every possible number instead of reading how the node stores them. The result is
    // therefore ascending, values before captions, and the expected strings below must be written
    // the same way.
    const auto Purposes = [](const RSettingNode &Node) {
        QStringList Result;
        for (int P = 0; P < PurposeRanges::ValueCount; ++P) {
            if (HoldsPurpose(Node, TSettingKind::Value, P))
                Result << Name(TSettingKind::Value, P);
        }
        for (int P = 0; P < PurposeRanges::CaptionCount; ++P) {
            if (HoldsPurpose(Node, TSettingKind::Caption, P))
                Result << Name(TSettingKind::Caption, P);
        }
        return Result.join(QLatin1Char(' '));
    };
    const std::pair<QString, QString> Groups[] = {
        {QStringLiteral("Основные"), QStringLiteral("V0 V46 V51 V52 V55 V207")},
        {QStringLiteral("Оплата"), QStringLiteral("V2 V3 V41 C66 C67 C68")},
        {QStringLiteral("Клише/реклама"), QStringLiteral("C69 C70 C71 C72 C73 C74")},
    };
    // Entry 0 of the table is the root, so group 1 belongs to the first entry of Groups and to the
    // first catalogue page; hence the Index - 1.
    for (int Index = 1; Index <= 3; ++Index) {
        const RSettingNode &Node = Table.at(Index);
        QCOMPARE(Node.Title, Groups[Index - 1].first);
        QCOMPARE(Node.ParentIndex, qint8(0));
        QCOMPARE(Purposes(Node), Groups[Index - 1].second);
        QVERIFY(Node.Extras.none());
        // A group names settings of its page only, and never a password.
        const RCataloguePage &Page = *FR106Catalogue::Pages().at(Index - 1);
        for (const QString &Setting : Purposes(Node).split(QLatin1Char(' '))) {
            const TSettingKind Kind = Setting.startsWith(QLatin1Char('V')) ? TSettingKind::Value : TSettingKind::Caption;
            const int Purpose = Setting.mid(1).toInt();
            QVERIFY(Page.Find(Kind, Purpose));
            // Only captions are asked about: IsPassword takes a bare number, and a value may share
            // its number with a password caption.
            QVERIFY(Kind == TSettingKind::Value || !FR106Catalogue::IsPassword(Purpose));
        }
    }
}

void TestCatalogue::modelRules()
{
    // The passwords, the one written last, the ranges the settings are walked in.
    for (int P = 0; P < PurposeRanges::CaptionCount; ++P)
        QCOMPARE(FR106Catalogue::IsPassword(P), P == 121 || P == 249);
    for (int P = 0; P < PurposeRanges::ValueCount; ++P) {
        // V34 is the only setting written last, which is what lets Names put a single entry at the
        // end of the common page.
        QCOMPARE(FR106Catalogue::IsWrittenLast(TSettingKind::Value, P), P == 34);
        QVERIFY(!FR106Catalogue::IsWrittenLast(TSettingKind::Caption, P));
    }
    QCOMPARE(PurposeRanges::ValueCount, 347);
    QCOMPARE(PurposeRanges::CaptionCount, 303);
    // Any run of header lines keeps the model's grouping of the lines it shares with the page.
    const RCataloguePage Lines = FR106Catalogue::HeaderLines(72, 5);
    QCOMPARE(Names(Lines), Words("C72 C73 C74 C75 C76"));
    QStringList Grouped;
    for (const RCatalogueSetting &Setting : Lines.Settings) {
        QCOMPARE(Setting.Line, Setting.Purpose - 71);
        if (Setting.Grouped)
            Grouped << Name(Setting.Kind, Setting.Purpose);
    }
    QCOMPARE(Grouped, Words("C72 C73 C74"));
}

// The tests open widgets and therefore need a QApplication, which this macro creates when Qt
// Widgets is in use.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
