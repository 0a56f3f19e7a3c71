#include "DeviceDifferences.h"
#include "FpEmulator.h"
#include "TestSupport.h"
#include "driver/DriverResults.h"
#include "exchange/SettingsCatalogue.h"
#include "pages/Wizard_CommonSP.h"
#include "pages/Wizard_PaymentsProp.h"
#include "platform/CaptionFit.h"
#include "platform/CheckBox.h"
#include "platform/Exception.h"
#include "platform/LayoutFont.h"
#include "platform/Panel.h"
#include "platform/StringGrid.h"
#include "wizard/QalRegistry.h"
#include "models/Wizard_Models_FR106.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// The model's dialog with a small test page on each tab.
struct Dialog
{
    std::unique_ptr<TfrmWizardPilotfr> form;
    TTestPage *common = nullptr;
    TTestPage *payments = nullptr;
    TTestPage *captions = nullptr;
};

Dialog MakeDialog(FpEmulator &device, bool readOnly = false)
{
    Dialog d;
    d.form = std::make_unique<TfrmWizardPilotfr>();
    d.form->Prepare(readOnly, QApplication::font(), DriverOf(device));
    d.common = TCustomWizardForm::CreateEmbedded<TTestPage>(d.form->PCCommon, TAlign::Top, QList<int>{0, 34});
    d.payments = TCustomWizardForm::CreateEmbedded<TTestPage>(d.form->TSRasresh, TAlign::Client, QList<int>{2, 3});
    d.captions = TCustomWizardForm::CreateEmbedded<TTestPage>(d.form->PCClishe, TAlign::Client, QList<int>{60});
    return d;
}

QStringList Writes(const FpEmulator &device)
{
    QStringList writes;
    for (const QString &member : DriverCalls(device)) {
        if (member.startsWith(QLatin1String("Set")) || member == QLatin1String("ResetMode"))
            writes << member;
    }
    return writes;
}

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void layout();
    void buttonRowFollowsTheFont_data();
    void buttonRowFollowsTheFont();
    void wizardShowRejectsBadArguments_data();
    void wizardShowRejectsBadArguments();
    void wizardShowOpensTheDialog();
    void readOnlyLeavesOnlyTabsAndCancel();
    void readOnlyKeepsApplyDisabled();
    void okWithoutEditsClosesAtOnce();
    void okAfterFailedWriteStaysOpen();
    void applyWritesAndStaysOpen();
    void escapeDiscardsEdits();
    void firstReadErrorLeavesShowModal();
    void tabChangeReadErrorIsShown();
    void listsShowingNoItemKeepTheirCode_data();
    void listsShowingNoItemKeepTheirCode();

private:
    std::unique_ptr<FpEmulator> m_device;
};

void TestMainForm::init()
{
    TQalRegistry registry;
    QFile::remove(registry.fileName());
    m_device = std::make_unique<FpEmulator>();
}

void TestMainForm::layout()
{
    TfrmWizardPilotfr form;
    // The font the layout was drawn for (through its look-alike): every button in its designed place.
    form.setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, QFont::SansSerif));
    QCOMPARE(form.objectName(), QStringLiteral("frmWizardPilotfr"));
    QCOMPARE(form.size(), QSize(412, 434));
    QCOMPARE(form.children().first(), form.pagesInfo);
    QCOMPARE(form.pagesInfo->geometry(), QRect(0, 0, 412, 393));
    const QList<std::tuple<QPushButton *, QString, int>> buttons{
        {form.btnExport, QStringLiteral("Экспорт"), 4}, {form.btnImport, QStringLiteral("Импорт"), 76},
        {form.btnOK, QStringLiteral("OK"), 196},        {form.btnCancel, QStringLiteral("Отмена"), 268},
        {form.btnApply, QStringLiteral("Применить"), 340}};
    for (const auto &[button, caption, left] : buttons) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->geometry(), QRect(left, 402, 68, 25));
        QVERIFY(!button->isDefault());
    }
    // Tab order: the five buttons from left to right, then the tab strip.
    QList<QWidget *> order;
    QWidget *w = form.btnExport;
    for (int step = 0; step < 100 && order.size() < 6; ++step, w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
    }
    QCOMPARE(order, (QList<QWidget *>{form.btnExport, form.btnImport, form.btnOK, form.btnCancel,
                                      form.btnApply, form.pagesInfo->tabBar()}));
    QCOMPARE(form.pagesInfo->count(), 3);
    QCOMPARE(form.pagesInfo->tabText(0), QStringLiteral("Основные"));
    QCOMPARE(form.pagesInfo->tabText(1), QStringLiteral("Оплата"));
    QCOMPARE(form.pagesInfo->tabText(2), QStringLiteral("Клише/реклама"));
    QCOMPARE(form.pagesInfo->currentWidget(), form.TSRasresh);
    QCOMPARE(form.PCCommon->parentWidget(), form.TSCommon);
    QCOMPARE(form.PCClishe->parentWidget(), form.TSCaptions);
    QVERIFY(!form.btnApply->isEnabled());
    QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
}

void TestMainForm::buttonRowFollowsTheFont_data()
{
    QTest::addColumn<int>("pointSize");
    for (const int points : {8, 9, 10, 16})
        QTest::addRow("%d pt", points) << points;
}

void TestMainForm::buttonRowFollowsTheFont()
{
    QFETCH(int, pointSize);
    TfrmWizardPilotfr form;
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    form.setFont(font);

    // A button is 68 wide, or just as wide as its caption needs; its neighbours move aside.
    const QList<QPushButton *> left{form.btnExport, form.btnImport};
    const QList<QPushButton *> right{form.btnOK, form.btnCancel, form.btnApply};
    for (const QPushButton *button : left + right) {
        QCOMPARE(button->width(), std::max(68, CaptionWidth(button)));
        QCOMPARE(button->y(), 402);
        QCOMPARE(button->height(), 25);
    }
    QCOMPARE(form.btnExport->x(), 4);
    QCOMPARE(form.btnImport->x(), form.btnExport->geometry().right() + 1 + 4);
    QCOMPARE(form.btnApply->geometry().right(), form.width() - 1 - 4);
    QCOMPARE(form.btnCancel->geometry().right() + 1 + 4, form.btnApply->x());
    QCOMPARE(form.btnOK->geometry().right() + 1 + 4, form.btnCancel->x());
    // The groups stay apart; a row too wide for the form widens it, tabs and all.
    const int between = form.btnOK->x() - form.btnImport->geometry().right() - 1;
    QVERIFY2(between >= 16, qPrintable(QString::number(between)));
    QVERIFY(form.width() == 412 || between == 16);
    QCOMPARE(form.height(), 434);
    QCOMPARE(form.pagesInfo->geometry(), QRect(0, 0, form.width(), 393));

    // Back in the designed font, the designed row and form.
    form.setFont(MakeFont(QStringLiteral("MS Sans Serif"), 8, QFont::SansSerif));
    QCOMPARE(form.size(), QSize(412, 434));
    QCOMPARE(form.pagesInfo->geometry(), QRect(0, 0, 412, 393));
    const int designed[] = {4, 76, 196, 268, 340};
    for (int i = 0; i < 5; ++i)
        QCOMPARE((left + right).at(i)->geometry(), QRect(designed[i], 402, 68, 25));
}

void TestMainForm::wizardShowRejectsBadArguments_data()
{
    QTest::addColumn<bool>("nullPointer");
    QTest::addColumn<QVariant>("driver");
    QTest::newRow("no variant") << true << QVariant();
    QTest::newRow("empty variant") << false << QVariant();
    QTest::newRow("null object") << false << QVariant::fromValue<QObject *>(nullptr);
    QTest::newRow("number") << false << QVariant(106);
}

void TestMainForm::wizardShowRejectsBadArguments()
{
    QFETCH(bool, nullPointer);
    QFETCH(QVariant, driver);
    try {
        WizardShow(false, nullptr, nullPointer ? nullptr : &driver);
        QFAIL("a bad driver must raise");
    } catch (const std::exception &e) {
        QVERIFY(qstrlen(e.what()) > 0);
    }
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMainForm::wizardShowOpensTheDialog()
{
    const QVariant driver = DriverOf(*m_device);
    QFont font = QApplication::font();
    font.setPointSize(13);
    QString title;
    QFont seen;
    WhenModalNamed(QStringLiteral("frmWizardPilotfr"), [&](QWidget *dialog) {
        title = dialog->windowTitle();
        seen = dialog->font();
        dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    WizardShow(false, &font, &driver);
    QCOMPARE(title, QStringLiteral("Параметры оборудования"));
    QCOMPARE(seen.pointSize(), 13);
    // Freeing the dialog saved its tab.
    QCOMPARE(TQalRegistry().ReadIntegerDef(QStringLiteral("pagesInfo_ActivePage"), -1), 1);
}

void TestMainForm::readOnlyLeavesOnlyTabsAndCancel()
{
    const QVariant driver = DriverOf(*m_device);
    QString title;
    QMap<QString, bool> enabled;
    WhenModalNamed(QStringLiteral("frmWizardPilotfr"), [&](QWidget *dialog) {
        title = dialog->windowTitle();
        for (const char *name : {"btnOK", "btnCancel", "btnApply", "btnExport", "btnImport", "pagesInfo",
                                 "TSCommon", "TSRasresh", "TSCaptions"}) {
            auto *w = dialog->findChild<QWidget *>(QLatin1String(name));
            enabled[QLatin1String(name)] = w->isEnabled();
        }
        auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("pagesInfo"));
        tabs->setCurrentIndex(2); // the tabs still switch
        enabled[QStringLiteral("switched")] = tabs->currentIndex() == 2;
        dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    WizardShow(true, nullptr, &driver);
    QCOMPARE(title, QStringLiteral("Параметры оборудования !!! ТОЛЬКО ПРОСМОТР !!!"));
    for (const char *name : {"btnOK", "btnApply", "btnExport", "btnImport"})
        QVERIFY2(!enabled.value(QLatin1String(name)), name);
    // The sheets stay enabled, so that their values keep the normal look; their controls take
    // no change instead.
    for (const char *name : {"btnCancel", "pagesInfo", "TSCommon", "TSRasresh", "TSCaptions"})
        QVERIFY2(enabled.value(QLatin1String(name)), name);
    QVERIFY(enabled.value(QStringLiteral("switched")));
}

void TestMainForm::readOnlyKeepsApplyDisabled()
{
    Dialog d = MakeDialog(*m_device, true);
    QVERIFY(d.form->ReadOnly);
    d.form->PageModified(d.payments);
    QVERIFY(d.payments->Modified);
    QVERIFY(!d.form->btnApply->isEnabled());
    // A plain dialog enables it.
    Dialog plain = MakeDialog(*m_device);
    plain.form->PageModified(plain.payments);
    QVERIFY(plain.form->btnApply->isEnabled());
}

void TestMainForm::okWithoutEditsClosesAtOnce()
{
    Dialog d = MakeDialog(*m_device);
    WhenModalNamed(QStringLiteral("frmWizardPilotfr"), [&](QWidget *) {
        m_device->clearTrace();
        d.form->btnOK->click();
    });
    QCOMPARE(d.form->exec(), int(QDialog::Accepted));
    QVERIFY(m_device->trace().isEmpty());
}

void TestMainForm::okAfterFailedWriteStaysOpen()
{
    Dialog d = MakeDialog(*m_device);
    QString shownError;
    bool openAfterError = false;
    bool applyEnabledAfterError = false;
    WhenModalNamed(QStringLiteral("frmWizardPilotfr"), [&](QWidget *) {
        d.payments->FValues = {1, 2};
        d.form->PageModified(d.payments);
        m_device->injectValueFault(3, -3838, FpEmulator::Access::Write);
        WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&](QWidget *box) {
            shownError = ShownMessage(box);
            QVERIFY(ShowsStopIcon(box));
            CloseMessage(box);
        });
        d.form->btnOK->click();
        openAfterError = d.form->isVisible();
        applyEnabledAfterError = d.form->btnApply->isEnabled();
        m_device->clearFaults();
        d.form->btnOK->click();
    });
    QCOMPARE(d.form->exec(), int(QDialog::Accepted));
    QCOMPARE(shownError, FpEmulator::describe(-3838));
    QVERIFY(openAfterError);
    QVERIFY(applyEnabledAfterError);
    QCOMPARE(m_device->value(3), 2.0);
    QVERIFY(!d.form->btnApply->isEnabled());
    QVERIFY(!ProgressShown());
}

void TestMainForm::applyWritesAndStaysOpen()
{
    Dialog d = MakeDialog(*m_device);
    bool openAfterApply = false;
    QStringList writes;
    WhenModalNamed(QStringLiteral("frmWizardPilotfr"), [&](QWidget *dialog) {
        d.form->pagesInfo->setCurrentWidget(d.form->TSCommon); // a page is written once read
        d.common->FValues = {77, 8};
        d.form->PageModified(d.common);
        QVERIFY(d.form->btnApply->isEnabled());
        m_device->clearTrace();
        d.form->btnApply->click();
        writes = Writes(*m_device);
        openAfterApply = dialog->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(d.form->exec(), int(QDialog::Rejected));
    QVERIFY(openAfterApply);
    QCOMPARE(writes, (QStringList{QStringLiteral("SetValue"), QStringLiteral("SetValue"),
                                  QStringLiteral("ResetMode"), QStringLiteral("SetMode")}));
    QCOMPARE(m_device->value(0), 77.0);
    QVERIFY(!d.form->btnApply->isEnabled());
    QVERIFY(!d.common->Modified);
}

void TestMainForm::escapeDiscardsEdits()
{
    Dialog d = MakeDialog(*m_device);
    WhenModalNamed(QStringLiteral("frmWizardPilotfr"), [&](QWidget *dialog) {
        d.form->PageModified(d.payments);
        m_device->clearTrace();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(d.form->exec(), int(QDialog::Rejected));
    QVERIFY(Writes(*m_device).isEmpty());
}

void TestMainForm::firstReadErrorLeavesShowModal()
{
    Dialog d = MakeDialog(*m_device); // opens on "Оплата"
    m_device->injectValueFault(3, -3841 - 1, FpEmulator::Access::Read);
    try {
        d.form->ShowModalOrRaise();
        QFAIL("the first reading's error must leave the modal showing");
    } catch (const Exception &e) {
        QCOMPARE(e.message(), FpEmulator::describe(-3842));
    }
    QVERIFY(!d.form->isVisible());
    QVERIFY(!ProgressShown());
    QVERIFY(d.payments->NeedsRead);
}

void TestMainForm::tabChangeReadErrorIsShown()
{
    Dialog d = MakeDialog(*m_device);
    QString shownError;
    bool stillOpen = false;
    bool sheetVisible = false;
    WhenModalNamed(QStringLiteral("frmWizardPilotfr"), [&](QWidget *dialog) {
        m_device->injectValueFault(60, -3838, FpEmulator::Access::Read);
        WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&](QWidget *box) {
            shownError = ShownMessage(box);
            CloseMessage(box);
        });
        d.form->pagesInfo->setCurrentIndex(2);
        stillOpen = dialog->isVisible();
        sheetVisible = d.form->TSCaptions->isVisible();
        d.form->btnCancel->click();
    });
    QCOMPARE(d.form->exec(), int(QDialog::Rejected));
    QCOMPARE(shownError, FpEmulator::describe(-3838));
    QVERIFY(stillOpen);
    QVERIFY(sheetVisible);
    QVERIFY(d.captions->NeedsRead);
}

void TestMainForm::listsShowingNoItemKeepTheirCode_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("purpose");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("modifiedBy"); // "edit": the operator elsewhere; "V207": the reading
    // Every list of the catalogue's pages, with the least code its items lack and the one past
    // its greatest item.
    const QList<const RCataloguePage *> pages = {&FR106Catalogue::CommonPage(), &FR106Catalogue::PaymentsPage()};
    for (int tab = 0; tab < int(pages.size()); ++tab) {
        for (const RCatalogueSetting &setting : pages.at(tab)->Settings) {
            if (setting.Form != TSettingForm::Choice)
                continue;
            QList<int> codes;
            for (const RChoiceItem &item : setting.Items) {
                if (!item.OtherModelsOnly)
                    codes << item.Code;
            }
            int least = 0;
            while (codes.contains(least))
                ++least;
            const int past = *std::max_element(codes.cbegin(), codes.cend()) + 1;
            for (const int code : least == past ? QList<int>{least} : QList<int>{least, past}) {
                for (const char *by : {"edit", "V207"}) {
                    if (tab != 0 && QLatin1String(by) == QLatin1String("V207"))
                        continue;
                    QTest::addRow("%s V%d = %d, %s", qPrintable(pages.at(tab)->Title), setting.Purpose, code, by)
                        << tab << setting.Purpose << code << QString::fromLatin1(by);
                }
            }
        }
    }
}

// Nobody chose a code for a list that shows none of its items: "Применить" leaves the device's.
void TestMainForm::listsShowingNoItemKeepTheirCode()
{
    QFETCH(int, tab);
    QFETCH(int, purpose);
    QFETCH(int, code);
    QFETCH(QString, modifiedBy);
    // The pause after a speed is written is the speed's own concern.
    const QScopedValueRollback<std::function<void(int)>> noPause(SpeedChangePauseFunction(), [](int) {});
    FpEmulator expected;
    for (FpEmulator *device : {m_device.get(), &expected}) {
        device->setDeviceValue(purpose, code);
        if (modifiedBy == QLatin1String("V207"))
            device->setDeviceValue(207, 3);
    }
    bool shownEmpty = false;
    bool applied = false;
    WhenModalNamed(QStringLiteral("frmWizardPilotfr"), [&](QWidget *dialog) {
        auto *form = qobject_cast<TfrmWizardPilotfr *>(dialog);
        form->pagesInfo->setCurrentIndex(tab);
        auto *page = qobject_cast<TfrmWizard_CommonSP *>(PageOnTab(*form, tab));
        const TPageBinding &binding = page ? page->Binding()
                                           : qobject_cast<TfrmWizard_PaymentsProp *>(PageOnTab(*form, tab))->Binding();
        auto *list = qobject_cast<QComboBox *>(binding.Bound(TSettingKind::Value, purpose).Controls().last());
        shownEmpty = list && list->currentIndex() == -1 && list->currentText().isEmpty();
        if (modifiedBy == QLatin1String("edit")) {
            if (page) {
                QTest::mouseClick(page->chkOpenDrawer, Qt::LeftButton);
                expected.setDeviceValue(46, page->chkOpenDrawer->isChecked() ? 1 : 0);
            } else {
                TStringGrid *grid = form->findChild<TStringGrid *>(QStringLiteral("SGPayments"));
                grid->setFocus();
                grid->SetCurrentCell(1, 5);
                QTest::keyClick(grid, Qt::Key_F2);
                if (QLineEdit *editor = grid->InplaceEditor()) {
                    editor->selectAll();
                    TypeText(editor, QStringLiteral("СБП"));
                    QTest::keyClick(editor, Qt::Key_Return);
                }
                expected.setDeviceCaption(224, QStringLiteral("СБП"));
            }
        } else {
            expected.setDeviceValue(207, 1); // written back with bit 0 alone
        }
        applied = form->btnApply->isEnabled();
        QTest::mouseClick(form->btnApply, Qt::LeftButton);
        applied = applied && !form->btnApply->isEnabled();
        form->btnCancel->click();
    });
    const QFont font = QApplication::font();
    const QVariant driver = DriverOf(*m_device);
    WizardShow(false, &font, &driver);
    QVERIFY(shownEmpty);
    QVERIFY(applied);
    QCOMPARE(Differences(*m_device, expected), QStringList());
    QCOMPARE(m_device->value(purpose), double(code));
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
