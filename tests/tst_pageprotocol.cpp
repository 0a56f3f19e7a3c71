/*
 * Checks how a settings dialog reads its pages from an emulated device and writes them back, and
 * how catalogue entries are bound to controls. The local main forms and the answerer supply the
 * surroundings; each test then builds its own form or binding, clears the emulator's call trace,
 * acts, and compares the trace with what pages, controls and flags show. The emulator is the state
 * shared by a test's parts: values and faults are put in before the step under test, and the trace
 * is cleared just before it so that earlier calls don't count. Error tests also look at what is
 * left behind: flags, progress dialog, enabled state.
 */
#include "FpEmulator.h"
#include "TestSupport.h"
#include "components/QalNumberEdit.h"
#include "components/QalProgressForm.h"
#include "driver/DriverResults.h"
#include "pages/Wizard_ClisheProp.h"
#include "pages/Wizard_CommonSP.h"
#include "pages/Wizard_PaymentsProp.h"
#include "platform/CheckBox.h"
#include "platform/Edit.h"
#include "platform/Exception.h"
#include "platform/Panel.h"
#include "platform/StringGrid.h"
#include "wizard/SettingBinding.h"
#include "wizard/Wizard_Routines.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QScopedValueRollback>
#include <QtTest>

#include <cmath>
#include <limits>

// A main form with three tabs: A in a panel on tab 0; B and C on tab 1; Z (no settings) on tab 2.
class TTestMainForm : public TCustomWizardMainForm
{
    Q_OBJECT

public:
    // Builds the form in a fixed order: tabs and sheets first, then LayoutCreated, then the
    // driver, and the pages last, so that the pages are created in a form whose layout and driver
    // are already set.
    explicit TTestMainForm(FpEmulator &device)
    {
        // Tabs belongs to the form, and the sheets pass to the tab widget with addTab, so nothing
        // here needs deleting by hand.
        Tabs = new QTabWidget(this);
        Tabs->setObjectName(QStringLiteral("pagesTest"));
        Tabs->setGeometry(0, 0, 300, 260);
        for (int i = 0; i < 3; ++i)
            Sheets.append(new QWidget);
        Tabs->addTab(Sheets[0], QStringLiteral("0"));
        Tabs->addTab(Sheets[1], QStringLiteral("1"));
        Tabs->addTab(Sheets[2], QStringLiteral("2"));
        // Page A goes into this panel and not straight into the sheet, so it sits two levels below
        // the tab. Finding the pages of a tab therefore has to look through nested parents, which
        // insideControl relies on.
        Panel = new TPanel(Sheets[0]);
        (new QVBoxLayout(Sheets[0]))->addWidget(Panel);
        resize(300, 260);
        LayoutCreated();
        Driver = DriverOf(device);
        // The lists are the setting numbers each page reads and writes. The expected totals follow
        // from them: tab 0 has 2 settings, tab 1 has 3 + 1 = 4, tab 2 has none.
        A = TCustomWizardForm::CreateEmbedded<TTestPage>(Panel, TAlign::Top, QList<int>{0, 8});
        B = TCustomWizardForm::CreateEmbedded<TTestPage>(Sheets[1], TAlign::Top, QList<int>{2, 3, 41});
        C = TCustomWizardForm::CreateEmbedded<TTestPage>(Sheets[1], TAlign::Client, QList<int>{322});
        Z = TCustomWizardForm::CreateEmbedded<TTestPage>(Sheets[2], TAlign::Client, QList<int>{});
    }

    QTabWidget *Tabs;
    QList<QWidget *> Sheets;
    TPanel *Panel;
    // Creation order A, B, C, Z is also the order Pages() returns, and the order in which the
    // failure tests expect pages to be handled.
    TTestPage *A, *B, *C, *Z;
};

// Whether a progress dialog was on the screen each time Watched was shown.
class TShowWatch : public QObject
{
public:
    // The watcher must be installed before the step that shows the widget, since earlier show
    // events are not recorded. Qt drops the filter by itself when the watcher is destroyed.
    explicit TShowWatch(QWidget *Watched) { Watched->installEventFilter(this); }
    // One entry for each show event, oldest first; the last entry tells the state when the widget
    // came up for good.
    QList<bool> ProgressAtShow;

protected:
    // Only looks at the event and passes it on. Returning true here would swallow the show event,
    // and the watched sheet would not handle it.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show)
            ProgressAtShow << ProgressShown();
        return QObject::eventFilter(Watched, Event);
    }
};

// A main form whose PageModified fails, as a main form of a model may: a page's change handler
// runs inside a Qt signal, so it must show the error and pass nothing back into Qt.
class TFailingMainForm : public TCustomWizardMainForm
{
    Q_OBJECT

public:
    // Has no tabs and makes no pages itself: the test puts one page into Host, so the driver has
    // to be set before that page is created.
    explicit TFailingMainForm(FpEmulator &device)
    {
        Host = new TPanel(this);
        Host->setGeometry(0, 0, 520, 420);
        resize(520, 420);
        Driver = DriverOf(device);
    }

    // The exception leaves before any page could be marked, so a page's Modified stays false after
    // its handler has run.
    void PageModified(QObject *Page) override
    {
        Q_UNUSED(Page)
        throw Exception(QStringLiteral("Главная форма не принимает изменения"));
    }

    TPanel *Host;
};

// Answers every message box that shows while it lives, noting the messages.
class MessageAnswerer
{
public:
    // A message box blocks the code that opened it but runs its own event loop, and timer events
    // are delivered there. Polling by timer is thus able to close a box while the test itself is
    // still inside the call that raised it.
    MessageAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Other modal windows, such as a progress dialog, are left alone; the box is
            // recognised by its object name.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("frmQalMessageBox"))
                return;
            // The text is taken before the box is closed, while its widgets still hold it.
            Shown << ShownMessage(modal);
            CloseMessage(modal);
        });
        // The timer repeats, so several boxes shown one after another are each answered on a later
        // tick.
        m_timer.start(5);
    }

    QStringList Shown;

private:
    // Declared after Shown and so destroyed first: the timer's handler, which appends to Shown,
    // cannot run once the list is gone.
    QTimer m_timer;
};

class TestPageProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test function and before every data row, so faults, values
    // and traces don't pass from one to the next.
    void init();
    void createdPagesStartUnread();
    void showingReadsOnlyTheActiveTab();
    void readShowsProgressAndHidesSheet();
    void switchingTabsReadsOnce();
    void tabWithoutSettingsIsNeverRead();
    void readFailureLeavesDialogConsistent();
    void writeWithoutEditsCallsNothing();
    void writeWritesModifiedPagesOfEveryTabThenModes();
    void writeFailureSkipsModeCalls();
    void invalidatePages();
    void pageModifiedMarksOnlyPages();
    void insideControl();
    void ownerOfAnotherClassIsAnError();
    void firstReadErrorIsKeptForTheCaller();
    void pageHandlersKeepErrorsFromQt_data();
    void pageHandlersKeepErrorsFromQt();
    void bindingFollowsTheCatalogueRules();
    void bindingRefusesWhatTheCatalogueDoesNotSay_data();
    void bindingRefusesWhatTheCatalogueDoesNotSay();
    void bindingFindsTheControlsTheCatalogueNames_data();
    void bindingFindsTheControlsTheCatalogueNames();
    void unsupportedSettingsDisableTheirControls();
    void linesGrowTheGridAndDisableItOnlyBeforeTheFirst_data();
    void linesGrowTheGridAndDisableItOnlyBeforeTheFirst();
    void pagesRoundTheNumbersTheyRead_data();
    void pagesRoundTheNumbersTheyRead();

private:
    std::unique_ptr<FpEmulator> m_device;
};

void TestPageProtocol::init()
{
    // Replacing the pointer destroys the previous emulator. Forms and bindings are locals of the
    // tests, so those using the old one are already gone.
    m_device = std::make_unique<FpEmulator>();
}

// The form is not shown here: creating pages registers them with the main form but leaves them all
// unread and unmodified.
void TestPageProtocol::createdPagesStartUnread()
{
    TTestMainForm form(*m_device);
    QCOMPARE(form.Pages(), (QList<TCustomWizardForm *>{form.A, form.B, form.C, form.Z}));
    for (TCustomWizardForm *page : form.Pages()) {
        QVERIFY(page->NeedsRead);
        QVERIFY(!page->Modified);
        QCOMPARE(page->OwnerMainForm(), &form);
    }
    QCOMPARE(form.A->parentWidget(), form.Panel);
    QCOMPARE(form.PageControl(), form.Tabs);
}

void TestPageProtocol::showingReadsOnlyTheActiveTab()
{
    TTestMainForm form(*m_device);
    // Choosing the tab while the form is still hidden reads nothing; the read comes with show().
    // The trace is cleared in between, so the count below covers the opening alone.
    form.Tabs->setCurrentIndex(1);
    m_device->clearTrace();
    form.show();
    QVERIFY(!form.B->NeedsRead);
    QVERIFY(!form.C->NeedsRead);
    QVERIFY(form.A->NeedsRead);
    QCOMPARE(form.A->ReadCount, 0);
    // Three values for page B and one for page C; a read of page A would add two more.
    QCOMPARE(DriverCalls(*m_device).count(QStringLiteral("GetValue")), 4);
    QVERIFY(!ProgressShown());
}

void TestPageProtocol::readShowsProgressAndHidesSheet()
{
    TTestMainForm form(*m_device);
    form.Tabs->setCurrentIndex(1);
    form.show();
    QCOMPARE(form.B->ProgressStatus, QStringLiteral("Чтение настроек"));
    // The progress range is that of the whole tab, not of the page being read.
    QCOMPARE(form.B->ProgressMax, 4); // B and C together
    // Read while the form opens, before it is on the screen: nothing to hide or disable yet.
    QVERIFY(form.B->SheetVisibleWhileRead);
    QVERIFY(form.B->OwnerEnabledWhileRead);
    QVERIFY(form.Sheets[1]->isVisible());
    QVERIFY(form.isEnabled());

    // Read on a tab change: the form on the screen shows neither the sheet being filled nor
    // takes input until the reading ends.
    QVERIFY(QTest::qWaitForWindowExposed(&form, 30000));
    // Installed before the tab change, as the sheet is shown during it.
    const TShowWatch watch(form.Sheets[0]);
    form.Tabs->setCurrentIndex(0);
    QCOMPARE(form.A->ReadCount, 1);
    QVERIFY(!form.A->SheetVisibleWhileRead);
    QVERIFY(!form.A->OwnerEnabledWhileRead);
    QVERIFY(form.isEnabled());
    // The progress is gone before the sheet comes back: the two never show together.
    QVERIFY(!watch.ProgressAtShow.isEmpty());
    // The sheet can be shown more than once, first by the tab widget's own switch and again after
    // the read has hidden it. Only the final showing has to come without the progress dialog.
    QCOMPARE(watch.ProgressAtShow.last(), false);
    QVERIFY(form.Sheets[0]->isVisible());
}

void TestPageProtocol::switchingTabsReadsOnce()
{
    TTestMainForm form(*m_device);
    form.Tabs->setCurrentIndex(1);
    form.show();
    form.Tabs->setCurrentIndex(0);
    QCOMPARE(form.A->ReadCount, 1);
    // Settings 0 and 8 of page A; the pages of tab 1, already read, add nothing to the range.
    QCOMPARE(form.A->ProgressMax, 2);
    m_device->clearTrace();
    form.Tabs->setCurrentIndex(1);
    form.Tabs->setCurrentIndex(0);
    // Both tabs were read by now, so going to tab 1 and back must not call the device at all.
    QVERIFY(m_device->trace().isEmpty());
    QCOMPARE(form.B->ReadCount, 1);
    QCOMPARE(form.A->ReadCount, 1);
}

void TestPageProtocol::tabWithoutSettingsIsNeverRead()
{
    TTestMainForm form(*m_device);
    form.Tabs->setCurrentIndex(2);
    m_device->clearTrace();
    form.show();
    QCOMPARE(form.Z->ReadCount, 0);
    // NeedsRead stays true although the tab was displayed: with no settings on it there is nothing
    // to read, and no step clears the flag.
    QVERIFY(form.Z->NeedsRead);
    QVERIFY(m_device->trace().isEmpty());
}

void TestPageProtocol::readFailureLeavesDialogConsistent()
{
    TTestMainForm form(*m_device);
    // Opening on the tab without settings keeps both pages of tab 1 unread until the direct
    // ReadPages call.
    form.Tabs->setCurrentIndex(2);
    form.show();
    m_device->injectValueFault(322, -3838, FpEmulator::Access::Read); // page C fails
    try {
        // With the tab widget's signals blocked the sheet still changes, but no handler hears of
        // it. The read then comes from the direct call below, whose exception reaches this catch
        // instead of passing through a Qt signal.
        form.Tabs->blockSignals(true);
        form.Tabs->setCurrentIndex(1);
        form.Tabs->blockSignals(false);
        form.ReadPages(nullptr);
        QFAIL("the read must raise");
    } catch (const Exception &e) {
        QCOMPARE(e.message(), FpEmulator::describe(-3838));
    }
    // Page B comes before C and had been read whole before the fault, so it keeps its result; only
    // the page that failed stays unread.
    QVERIFY(!form.B->NeedsRead);
    QVERIFY(form.C->NeedsRead);
    QVERIFY(form.Sheets[1]->isVisible());
    QVERIFY(form.isEnabled());
    QVERIFY(!ProgressShown());

    // Tried again on the next display.
    m_device->clearFaults();
    form.ReadPages(nullptr);
    QVERIFY(!form.C->NeedsRead);
    // Still 1: the second attempt reads page C alone.
    QCOMPARE(form.B->ReadCount, 1);
}

void TestPageProtocol::writeWithoutEditsCallsNothing()
{
    TTestMainForm form(*m_device);
    m_device->clearTrace();
    form.WritePages();
    // With no page modified even the mode calls that end a write are left out.
    QVERIFY(m_device->trace().isEmpty());
}

void TestPageProtocol::writeWritesModifiedPagesOfEveryTabThenModes()
{
    TTestMainForm form(*m_device);
    form.Tabs->setCurrentIndex(0);
    form.show();
    // The values go by position in the page's list: 12 belongs to setting 0 and 2 to setting 8.
    // Setting FValues alone doesn't count as an edit; PageModified has to announce it.
    form.A->FValues = {12, 2};
    form.PageModified(form.A);
    form.Tabs->setCurrentIndex(1); // switching writes nothing
    form.C->FValues = {5};
    form.PageModified(form.C);
    m_device->clearTrace();
    form.WritePages();
    QCOMPARE(form.A->WriteCount, 1);
    QCOMPARE(form.B->WriteCount, 0);
    QCOMPARE(form.C->WriteCount, 1);
    QVERIFY(!form.A->Modified);
    QVERIFY(!form.C->Modified);
    QVERIFY(!form.C->NeedsRead); // written values are not read back
    QCOMPARE(m_device->value(0), 12.0);
    QCOMPARE(m_device->value(322), 5.0);
    const QList<FpEmulator::Call> &trace = m_device->trace();
    QStringList tail;
    // Looks at the last four calls only, since the value writes before them depend on the pages.
    // In a trace of 20 calls these are indexes 16 to 19.
    for (qsizetype i = trace.size() - 4; i < trace.size(); ++i)
        tail << trace[i].member;
    QCOMPARE(tail, (QStringList{QStringLiteral("ResetMode"), QStringLiteral("Mode"), QStringLiteral("SetMode"),
                                QStringLiteral("CaptionTable")}));
    // Third from the end is the second name of the tail, Mode, which is given 4 just before
    // SetMode.
    QCOMPARE(trace[trace.size() - 3].argument.toInt(), 4);
    // The last call is CaptionTable, set to 0 after the mode change.
    QCOMPARE(trace.last().argument.toInt(), 0);
    QVERIFY(!ProgressShown());
}

void TestPageProtocol::writeFailureSkipsModeCalls()
{
    TTestMainForm form(*m_device);
    form.Tabs->setCurrentIndex(0);
    form.show();
    // Both tabs are displayed before any page is marked, so all three pages hold values read from
    // the device when the write starts.
    form.Tabs->setCurrentIndex(1);
    form.PageModified(form.A);
    form.PageModified(form.B);
    form.PageModified(form.C);
    // The fault is limited to writing and hits the second of page B's settings 2, 3, 41, so B
    // breaks off part way.
    m_device->injectValueFault(3, -3838, FpEmulator::Access::Write); // inside B
    m_device->clearTrace();
    QVERIFY_THROWS_EXCEPTION(Exception, form.WritePages());
    // Page A was written before the fault and is finished. B stays modified as it is incomplete,
    // and C because its turn did not come; a later write would take up both.
    QVERIFY(!form.A->Modified);
    QVERIFY(form.B->Modified);
    QVERIFY(form.C->Modified);
    QVERIFY(!DriverCalls(*m_device).contains(QStringLiteral("ResetMode")));
    QVERIFY(!ProgressShown());
    QVERIFY(form.isEnabled());
}

void TestPageProtocol::invalidatePages()
{
    TTestMainForm form(*m_device);
    form.Tabs->setCurrentIndex(1);
    form.show();
    form.PageModified(form.B);
    m_device->clearTrace();
    // With false the pages are only marked unread and their edits forgotten; the device isn't
    // called until something reads them.
    form.InvalidatePages(false);
    QVERIFY(m_device->trace().isEmpty());
    for (TCustomWizardForm *page : form.Pages()) {
        QVERIFY(page->NeedsRead);
        QVERIFY(!page->Modified);
    }
    // With true the active tab is read again at once. Page B goes from one read to two, while page
    // A on the hidden tab waits for its own display.
    form.InvalidatePages(true);
    QCOMPARE(form.B->ReadCount, 2);
    QCOMPARE(form.A->ReadCount, 0);
    QVERIFY(!form.C->NeedsRead);
    QVERIFY(form.A->NeedsRead);
}

void TestPageProtocol::pageModifiedMarksOnlyPages()
{
    TTestMainForm form(*m_device);
    form.PageModified(form.Panel); // not a page: nothing happens
    form.PageModified(nullptr);
    for (TCustomWizardForm *page : form.Pages())
        QVERIFY(!page->Modified);
    form.PageModified(form.B);
    QVERIFY(form.B->Modified);
    // The form was not shown, so the page is still unread: marking an edit and needing a read are
    // separate flags.
    QVERIFY(form.B->NeedsRead); // unchanged
}

void TestPageProtocol::insideControl()
{
    TTestMainForm form(*m_device);
    QVERIFY(IsInsideControl(form.A, form.Sheets[0]));
    QVERIFY(IsInsideControl(form.A, form.Panel));
    // A control does not count as inside itself; only its parents at any depth do, here the panel
    // and then the sheet.
    QVERIFY(!IsInsideControl(form.A, form.A));
    QVERIFY(!IsInsideControl(form.A, form.Sheets[1]));
    QVERIFY(!IsInsideControl(nullptr, form.Sheets[1]));
}

void TestPageProtocol::ownerOfAnotherClassIsAnError()
{
    QWidget plainWindow;
    auto *page = TCustomWizardForm::CreateEmbedded<TTestPage>(&plainWindow, TAlign::Client, QList<int>{1});
    // Creating the page in a plain window works; the error comes when the page asks for its main
    // form.
    QVERIFY_THROWS_EXCEPTION(Exception, page->OwnerMainForm());
}

void TestPageProtocol::firstReadErrorIsKeptForTheCaller()
{
    TTestMainForm form(*m_device);
    form.Tabs->setCurrentIndex(0);
    // Setting 8 is the second of page A, on the tab active at opening, so the error arises while
    // exec() shows the dialog and there is no caller to catch it directly.
    m_device->injectValueFault(8, -3838, FpEmulator::Access::Read);
    const int result = form.exec(); // ends by itself: the error closes it
    QCOMPARE(result, int(QDialog::Rejected));
    const std::exception_ptr error = form.TakeShowError();
    QVERIFY(error);
    QVERIFY_THROWS_EXCEPTION(Exception, std::rethrow_exception(error));
    // Taking the error also removes it, so a second call gives null and the same failure is not
    // reported twice.
    QVERIFY(!form.TakeShowError());
    QVERIFY(!ProgressShown());
}

// Each row names the owner, the page and the kind of edit. The edits reach different change
// handlers: lists, a check box, plain and number edits, and grid cells with their Return and
// Delete keys.
void TestPageProtocol::pageHandlersKeepErrorsFromQt_data()
{
    QTest::addColumn<QString>("owner"); // "failing": PageModified throws; "none": no main form at all
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("edit");
    const QString failing = QStringLiteral("failing");
    const QString none = QStringLiteral("none");
    QTest::newRow("common: list") << failing << QStringLiteral("common") << QStringLiteral("list");
    QTest::newRow("common: check box") << failing << QStringLiteral("common") << QStringLiteral("check");
    QTest::newRow("common: password") << failing << QStringLiteral("common") << QStringLiteral("password");
    QTest::newRow("common: number edit") << failing << QStringLiteral("common") << QStringLiteral("number");
    QTest::newRow("payments: list") << failing << QStringLiteral("payments") << QStringLiteral("list");
    QTest::newRow("payments: name typed") << failing << QStringLiteral("payments") << QStringLiteral("cell");
    QTest::newRow("clishe: line typed") << failing << QStringLiteral("clishe") << QStringLiteral("cell");
    QTest::newRow("clishe: line inserted") << failing << QStringLiteral("clishe") << QStringLiteral("enter");
    QTest::newRow("clishe: line removed") << failing << QStringLiteral("clishe") << QStringLiteral("delete");
    QTest::newRow("no main form, payments: list") << none << QStringLiteral("payments") << QStringLiteral("list");
    QTest::newRow("no main form, payments: name typed") << none << QStringLiteral("payments") << QStringLiteral("cell");
    QTest::newRow("no main form, clishe: line typed") << none << QStringLiteral("clishe") << QStringLiteral("cell");
    QTest::newRow("no main form, clishe: line inserted") << none << QStringLiteral("clishe") << QStringLiteral("enter");
}

void TestPageProtocol::pageHandlersKeepErrorsFromQt()
{
    QFETCH(QString, owner);
    QFETCH(QString, page);
    QFETCH(QString, edit);
    // The common page reads the driver's model while it is made, so it needs a main form.
    TFailingMainForm failingForm(*m_device);
    QWidget plainWindow;
    plainWindow.resize(520, 420);
    // Decides which error is expected: in the plain window the page finds no main form, in the
    // failing form it finds one that throws.
    QWidget *host = owner == QLatin1String("none") ? &plainWindow : static_cast<QWidget *>(failingForm.Host);
    QWidget *window = host->window();

    TCustomWizardForm *created = nullptr;
    TStringGrid *grid = nullptr;
    if (page == QLatin1String("common")) {
        created = TCustomWizardForm::CreateEmbedded<TfrmWizard_CommonSP>(host, TAlign::Top);
    } else if (page == QLatin1String("payments")) {
        auto *payments = TCustomWizardForm::CreateEmbedded<TfrmWizard_PaymentsProp>(host, TAlign::Client, true);
        grid = payments->SGPayments;
        created = payments;
    } else {
        auto *clishe = TCustomWizardForm::CreateEmbedded<TfrmWizard_ClisheProp>(host, TAlign::Client, 69, 10);
        grid = clishe->SGClishe;
        created = clishe;
    }
    // The window must be active, as keyboard focus and the grid's cell editor are used below.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Has to exist before the edit is made: a message box opened inside the handler would
    // otherwise block the test with nobody to close it.
    MessageAnswerer answerer;
    bool escaped = false;
    try {
        // The type of the page chooses the branch. A payments page with a "cell" edit fails the
        // second condition too and goes on to the grid branch, which it shares with the clishe
        // page.
        if (auto *common = qobject_cast<TfrmWizard_CommonSP *>(created)) {
            if (edit == QLatin1String("list"))
                common->cbArea->setCurrentIndex(1);
            else if (edit == QLatin1String("check"))
                common->chkOpenDrawer->click();
            else if (edit == QLatin1String("password"))
                common->edtAccessPassword->setText(QStringLiteral("1"));
            else
                TypeText(common->lveECRNumber, QStringLiteral("5"));
        } else if (auto *payments = qobject_cast<TfrmWizard_PaymentsProp *>(created);
                   payments && edit == QLatin1String("list")) {
            payments->cbPayment2->setCurrentIndex(1);
        } else {
            grid->setFocus();
            // Column 1 of row 1 is the first cell to edit.
            grid->SetCurrentCell(1, 1);
            grid->SetEditorMode(true);
            // Checked before use, since the keys below are sent straight to the editor.
            QVERIFY(grid->InplaceEditor());
            // A known caret position makes the effect of Return and Delete independent of the text
            // in the cell.
            grid->SetEditorCaret(0);
            if (edit == QLatin1String("cell"))
                TypeText(grid->InplaceEditor(), QStringLiteral("Я"));
            else
                QTest::keyClick(grid->InplaceEditor(), edit == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Delete);
        }
    } catch (...) {
        escaped = true;
    }
    QVERIFY2(!escaped, "an exception left a Qt signal");
    // Runs the event loop while waiting, so a message shown only after the handler has returned is
    // caught as well.
    QTRY_VERIFY_WITH_TIMEOUT(!answerer.Shown.isEmpty(), 10000);
    const QString expected = owner == QLatin1String("none")
        ? QStringLiteral("Недопустимое приведение типа: владелец страницы настроек не является главной формой.")
        : QStringLiteral("Главная форма не принимает изменения");
    QCOMPARE(answerer.Shown.constFirst(), expected);
    // The edit stayed in the control, but the page isn't marked as modified because the call that
    // should mark it failed.
    QVERIFY(!created->Modified);
}

namespace {

// Fills in only what the rules tests need; the other fields keep their defaults, and a caller adds
// items, bounds, lengths or control names itself.
RCatalogueSetting TestSetting(TSettingKind Kind, int Purpose, TSettingForm Form, TSettingRules Rules = {})
{
    RCatalogueSetting Setting;
    Setting.Kind = Kind;
    Setting.Purpose = Purpose;
    Setting.Form = Form;
    Setting.Rules = Rules;
    return Setting;
}

// A page of each form and rule, the one written last listed first.
RCataloguePage RulesPage()
{
    // Listed first but written last, so the order of reading and the order of writing differ and
    // can be told apart in the trace.
    RCatalogueSetting Speed = TestSetting(TSettingKind::Value, 34, TSettingForm::Choice, TSettingRule::WrittenLast);
    // Each item pairs the text shown with the value sent: a device value of 8 selects the second
    // item.
    Speed.Items = {{QStringLiteral("одна"), 4}, {QStringLiteral("другая"), 8}};
    RCatalogueSetting Spacing = TestSetting(TSettingKind::Value, 60, TSettingForm::Number);
    Spacing.Minimum = 0;
    Spacing.Maximum = 255;
    return {QStringLiteral("Проба"),
            {Speed, TestSetting(TSettingKind::Value, 207, TSettingForm::Flag, TSettingRule::OnlyLowBitShown),
             TestSetting(TSettingKind::Caption, 121, TSettingForm::Text, TSettingRule::WrittenOnceEdited), Spacing}};
}

// A control of each kind, for a binding of RulesPage().
struct TRulesControls
{
    // The host comes first because the controls below take it as their parent while being
    // initialised. It also owns them, so they go when the struct does.
    QWidget host;
    QLabel *label = new QLabel(&host);
    QComboBox *list = new QComboBox(&host);
    QCheckBox *box = new QCheckBox(&host);
    QLineEdit *edit = new QLineEdit(&host);
    TQalIntNumberEdit *number = new TQalIntNumberEdit(&host);
};

} // namespace

void TestPageProtocol::bindingFollowsTheCatalogueRules()
{
    QWidget host;
    auto *label = new QLabel(QStringLiteral("Интервал:"), &host);
    auto *list = new QComboBox(&host);
    auto *box = new QCheckBox(&host);
    auto *edit = new QLineEdit(&host);
    auto *number = new TQalIntNumberEdit(&host);
    int marked = 0;
    bool edited = false;
    QList<int> pauses;
    // Puts a recording function in place of the shared pause function, so no real waiting takes
    // place. The old one comes back at the end of the scope, before the list that the lambda
    // refers to is destroyed.
    const QScopedValueRollback<std::function<void(int)>> pause(SpeedChangePauseFunction(),
                                                               [&pauses](int ms) { pauses << ms; });
    // The callback stands for marking the page modified; counting its calls shows when the binding
    // asks for that.
    TPageBinding binding(RulesPage(), [&marked] { ++marked; });
    FillChoiceList(list, binding.Page().Settings.at(0), FR106Catalogue::ServedModel);
    // The controls are bound in another order than the page lists its settings, 60, 121, 34, 207,
    // which shows that the order of reads and writes doesn't come from the Bind calls.
    binding.BindNumber(60, label, number);
    binding.BindText(121, label, edit).WrittenOnlyWhen([&edited] { return edited; });
    binding.BindChoice(34, label, list);
    binding.BindFlag(207, box);
    // Ends the binding and checks that it matches the page; a setting left out is refused here.
    binding.Complete();
    QCOMPARE(binding.Count(), 4);
    // The number edit takes the setting's bounds.
    QCOMPARE(number->MinValue(), 0);
    QCOMPARE(number->MaxValue(), 255);

    const auto progress = TQalProgressForm::CreateShown(0, 4);
    // Nothing has been read yet, so the controls hold no device values and the binding refuses to
    // send them.
    QVERIFY_THROWS_EXCEPTION(Exception, binding.Write(DriverOf(*m_device), progress.get()));
    m_device->setDeviceValue(34, 8);
    // 3 is binary 11: the low bit is 1 and checks the box. The other bit can't be shown, so the
    // page is marked once and the next write sends plain 1.
    m_device->setDeviceValue(207, 3);
    m_device->setDeviceValue(60, 7);
    m_device->clearTrace();
    binding.Read(DriverOf(*m_device), progress.get());
    // The catalogue's order; other bits of the flag are dropped, and the page must write it back.
    QCOMPARE(ReadPurposes(*m_device), Words("V34 V207 C121 V60"));
    QCOMPARE(progress->ProgressPos(), 4);
    QVERIFY(binding.WhollyRead());
    QCOMPARE(list->currentText(), QStringLiteral("другая"));
    QVERIFY(box->isChecked());
    QCOMPARE(marked, 1);
    QCOMPARE(number->Value(), 7);

    // The one written last goes after the others, then the pause; an unedited text is not sent.
    progress->SetPosition(0);
    m_device->clearTrace();
    binding.Write(DriverOf(*m_device), progress.get());
    QCOMPARE(WrittenPurposes(*m_device), Words("V207 V60 V34"));
    QCOMPARE(m_device->value(207), 1.0);
    QCOMPARE(pauses, QList<int>{500});
    // The text that was not sent still advances the progress, so the bar reaches its end whatever
    // is left out.
    QCOMPARE(progress->ProgressPos(), 4);

    // A list that shows none of its items is not written, and nothing waits for it.
    list->setCurrentIndex(-1);
    // From here the condition given for the text holds, so caption 121 joins the write.
    edited = true;
    pauses.clear();
    m_device->clearTrace();
    binding.Write(DriverOf(*m_device), progress.get());
    QCOMPARE(WrittenPurposes(*m_device), Words("V207 C121 V60"));
    // The pause belongs to the setting written last; as that one was skipped, there is none.
    QVERIFY(pauses.isEmpty());

    // A number outside its bounds, as typed, stops the write before anything is sent.
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("300"));
    QCOMPARE(number->text(), QStringLiteral("300"));
    m_device->clearTrace();
    try {
        binding.Write(DriverOf(*m_device), progress.get());
        QFAIL("a number outside its bounds must not be written");
    } catch (const Exception &e) {
        // The message names the field by its label without the colon, and gives the number as
        // typed.
        QVERIFY2(e.message().contains(QStringLiteral("«Интервал»")) && e.message().contains(QStringLiteral("300")),
                 qPrintable(e.message()));
    }
    QCOMPARE(WrittenPurposes(*m_device), QStringList());

    // A reading that fails part way leaves the rest unread: the binding writes nothing then.
    number->SetValue(7);
    // Caption 121 is third in reading order: 34 and 207 are read before it and 60 is not reached.
    m_device->injectCaptionFault(121, -1, FpEmulator::Access::Read);
    progress->SetPosition(0);
    QVERIFY_THROWS_EXCEPTION(Exception, binding.Read(DriverOf(*m_device), progress.get()));
    QVERIFY(binding.IsRead(TSettingKind::Value, 207));
    // It had been read by the first Read, so a new reading must forget the earlier results before
    // it starts.
    QVERIFY(!binding.IsRead(TSettingKind::Caption, 121));
    QVERIFY(!binding.WhollyRead());
    m_device->clearTrace();
    QVERIFY_THROWS_EXCEPTION(Exception, binding.Write(DriverOf(*m_device), progress.get()));
    QCOMPARE(WrittenPurposes(*m_device), QStringList());
}

void TestPageProtocol::bindingFindsTheControlsTheCatalogueNames_data()
{
    QTest::addColumn<QString>("mistake");
    // Empty for the row that must succeed; the test uses this to choose between the two outcomes.
    QTest::addColumn<QString>("named"); // a text the refusal must name
    QTest::newRow("none") << QString() << QString();
    QTest::newRow("a control missing") << QStringLiteral("missing") << QStringLiteral("lveSpacing");
    QTest::newRow("a control of another form") << QStringLiteral("form") << QStringLiteral("lveSpacing");
    QTest::newRow("a list without its label") << QStringLiteral("label") << QStringLiteral("cbSpeed");
}

void TestPageProtocol::bindingFindsTheControlsTheCatalogueNames()
{
    QFETCH(QString, mistake);
    QFETCH(QString, named);
    RCataloguePage page = RulesPage();
    // Matched by position with the settings of RulesPage: 34, 207, 121 and 60.
    const char *names[] = {"cbSpeed", "chkFlag", "edtText", "lveSpacing"};
    for (int i = 0; i < 4; ++i)
        page.Settings[i].Control = QString::fromLatin1(names[i]);
    // The password's length differs by model, so the binding asks for the model.
    page.Settings[2].MaxLengths = {{101, 8}};

    TRulesControls c;
    c.list->setObjectName(QStringLiteral("cbSpeed"));
    c.box->setObjectName(QStringLiteral("chkFlag"));
    // The name is there but on a check box, while setting 60 is a number; the number edit itself
    // stays unnamed in this row.
    if (mistake == QLatin1String("form"))
        (new QCheckBox(&c.host))->setObjectName(QStringLiteral("lveSpacing"));
    // A TEdit takes the place of the struct's plain line edit, as the length limit is read back
    // from it.
    auto *text = new TEdit(&c.host);
    text->setObjectName(QStringLiteral("edtText"));
    if (mistake != QLatin1String("missing") && mistake != QLatin1String("form"))
        c.number->setObjectName(QStringLiteral("lveSpacing"));
    c.label->setText(QStringLiteral("Интервал:"));
    // A label is tied to its control by the buddy link. The "label" row leaves that link out for
    // the list, and the refusal must then name the list.
    c.label->setBuddy(c.number);
    auto *speedLabel = new QLabel(QStringLiteral("Скорость:"), &c.host);
    if (mistake != QLatin1String("label"))
        speedLabel->setBuddy(c.list);
    auto *textLabel = new QLabel(QStringLiteral("Пароль:"), &c.host);
    textLabel->setBuddy(text);

    TPageBinding binding(page, [] {});
    int modelReads = 0;
    // Counts its calls, so the test can tell that the model is asked for only once.
    const auto model = [&modelReads] {
        ++modelReads;
        return 101;
    };
    if (!named.isEmpty()) {
        try {
            binding.BindControls(&c.host, model);
            QFAIL("the binding must refuse a page without the control the catalogue names");
        } catch (const Exception &e) {
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
        }
        return;
    }
    binding.BindControls(&c.host, model);
    // The text has the rule that it is written once edited, so Complete needs a condition for it,
    // and BindControls can't supply one.
    binding.Bound(text).WrittenOnlyWhen([] { return false; });
    binding.Complete();
    // The list holds the catalogue's items, the number its bounds and its least value, the
    // edit the model's length, and each control the setting that names it.
    QCOMPARE(c.list->count(), 2);
    QCOMPARE(c.list->itemData(1).toInt(), 8);
    // Nothing is selected until a read, so a list not yet read doesn't show a value the device may
    // not have.
    QCOMPARE(c.list->currentIndex(), -1);
    QCOMPARE(c.number->MinValue(), 0);
    QCOMPARE(c.number->MaxValue(), 255);
    QCOMPARE(c.number->Value(), 0);
    QCOMPARE(text->MaxLength(), 8);
    QCOMPARE(modelReads, 1);
    QCOMPARE(binding.Bound(c.box).Setting().Purpose, 207);
    // The label comes before its control. A check box has its own caption, so it needs no label.
    QCOMPARE(binding.Bound(c.number).Controls(), (ControlList{c.label, c.number}));
    QCOMPARE(binding.Bound(c.list).Controls(), (ControlList{speedLabel, c.list}));
}

void TestPageProtocol::bindingRefusesWhatTheCatalogueDoesNotSay_data()
{
    QTest::addColumn<QString>("mistake");
    // "none" is the same sequence without a mistake; it shows that the refusals in the other rows
    // come from the mistake and not from the sequence.
    for (const char *mistake : {"none", "a setting left unbound", "a purpose the page lacks", "another form",
                                "bound twice", "no condition for an edited text", "a condition nobody asked for"})
        QTest::newRow(mistake) << QString::fromLatin1(mistake);
}

void TestPageProtocol::bindingRefusesWhatTheCatalogueDoesNotSay()
{
    QFETCH(QString, mistake);
    TRulesControls c;
    TPageBinding binding(RulesPage(), [] {});
    const auto is = [&mistake](const char *what) { return mistake == QLatin1String(what); };
    // One full, correct binding with a single mistake worked in according to the row. Complete is
    // part of it because a setting left out can be noticed only when the binding ends.
    const auto bind = [&] {
        // 52 is not among the page's purposes, while 60 below is there but as a number, not a
        // flag.
        if (is("a purpose the page lacks"))
            binding.BindFlag(52, c.box);
        if (is("another form"))
            binding.BindFlag(60, c.box);
        binding.BindChoice(34, c.label, c.list);
        if (is("bound twice"))
            binding.BindChoice(34, c.label, c.list);
        // Setting 207 has no rule about editing, so a condition given for it is refused, just as a
        // missing one is for text 121.
        TSettingBinding &flag = binding.BindFlag(207, c.box);
        if (is("a condition nobody asked for"))
            flag.WrittenOnlyWhen([] { return true; });
        if (!is("a setting left unbound")) {
            TSettingBinding &text = binding.BindText(121, c.label, c.edit);
            if (!is("no condition for an edited text"))
                text.WrittenOnlyWhen([] { return true; });
        }
        binding.BindNumber(60, c.label, c.number);
        binding.Complete();
    };
    // Called directly, so that any exception fails the row.
    if (is("none"))
        bind();
    else
        QVERIFY_THROWS_EXCEPTION(Exception, bind());
}

void TestPageProtocol::unsupportedSettingsDisableTheirControls()
{
    TRulesControls c;
    TPageBinding binding(RulesPage(), [] {});
    FillChoiceList(c.list, binding.Page().Settings.at(0), FR106Catalogue::ServedModel);
    binding.BindChoice(34, c.label, c.list);
    binding.BindFlag(207, c.box);
    // The text and the number get labels of their own; sharing the list's label would mix their
    // state with that of the disabled setting.
    binding.BindText(121, new QLabel(&c.host), c.edit).WrittenOnlyWhen([] { return false; });
    binding.BindNumber(60, new QLabel(&c.host), c.number);
    // The codes -12 and -3840 count as "not supported": the read goes on past them, unlike -3838
    // and -1 in the other tests, which end it with an exception.
    m_device->injectValueFault(34, -12, FpEmulator::Access::Read);
    m_device->injectValueFault(207, -3840, FpEmulator::Access::Read);
    const auto progress = TQalProgressForm::CreateShown(0, 4);
    binding.Read(DriverOf(*m_device), progress.get());
    // The c.label and its c.list, the check c.box alone; shown with the neutral value.
    QVERIFY(!c.label->isEnabled() && !c.list->isEnabled() && !c.box->isEnabled());
    QCOMPARE(c.list->currentIndex(), -1);
    QVERIFY(!c.box->isChecked());
    QVERIFY(c.edit->isEnabled() && c.number->isEnabled());
    // An unsupported setting counts as read, so it doesn't block writing the others.
    QVERIFY(binding.WhollyRead());
}

void TestPageProtocol::linesGrowTheGridAndDisableItOnlyBeforeTheFirst_data()
{
    QTest::addColumn<int>("unsupported"); // the line answered "not supported"
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("none") << 0 << 11 << true;
    // A row for every line up to the last one read, each at its number.
    QTest::newRow("the third") << 3 << 11 << true;
    QTest::newRow("the first") << 1 << 11 << false;
    QTest::newRow("the last") << 10 << 10 << true;
}

void TestPageProtocol::linesGrowTheGridAndDisableItOnlyBeforeTheFirst()
{
    QFETCH(int, unsupported);
    QFETCH(int, rows);
    QFETCH(bool, enabled);
    TStringGrid grid;
    grid.SetColCount(2);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    // Fewer rows than the ten lines need, so the read has to add some.
    grid.SetRowCount(6);
    TPageBinding binding(FR106Catalogue::HeaderLines(69, 10), [] {});
    binding.BindLines(&grid);
    // Zero until a read has learnt the length from the device.
    QCOMPARE(binding.LineLength(&grid), 0);
    // Line n is caption 68 + n, so the ten lines take captions 69 to 78.
    for (int line = 1; line <= 10; ++line)
        m_device->setDeviceCaption(68 + line, QStringLiteral("строка %1").arg(line));
    m_device->setMaxCaptionLength(77, 36);
    m_device->setMaxCaptionLength(78, 36);
    if (unsupported > 0)
        m_device->injectCaptionFault(68 + unsupported, -12, FpEmulator::Access::Read);
    const auto progress = TQalProgressForm::CreateShown(0, 10);
    binding.Read(DriverOf(*m_device), progress.get());
    QCOMPARE(grid.RowCount(), rows);
    QCOMPARE(grid.isEnabled(), enabled);
    QCOMPARE(binding.LineLength(&grid), 36);
    // Every line stays in the row of its number; an unsupported one is empty and takes no edit.
    for (int line = 1; line <= 10; ++line) {
        QCOMPARE(grid.Cell(0, line), QString::number(line));
        QCOMPARE(grid.Cell(1, line), line == unsupported ? QString() : QStringLiteral("строка %1").arg(line));
        QCOMPARE(grid.CellEditable(1, line), line != unsupported);
    }
    // A reading again counts afresh, and a line the device now has takes edits again.
    binding.Read(DriverOf(*m_device), progress.get());
    // The same count as before: rows from the first reading are neither added to nor kept by
    // mistake.
    QCOMPARE(grid.RowCount(), rows);
    m_device->clearFaults();
    binding.Read(DriverOf(*m_device), progress.get());
    // With the faults gone every line is read, so the grid has its full size whatever the row
    // began with.
    QCOMPARE(grid.RowCount(), 11);
    for (int line = 1; line <= 10; ++line)
        QVERIFY(grid.CellEditable(1, line));
}

// Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Both ends of the
// int range still convert, and one step above the top gives -1, as do NaN and infinity.
void TestPageProtocol::pagesRoundTheNumbersTheyRead_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("rounded");
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("2.4999") << 2.4999 << 2;
    QTest::newRow("largest int") << 2147483647.0 << std::numeric_limits<int>::max();
    QTest::newRow("smallest int") << -2147483648.0 << std::numeric_limits<int>::min();
    // Beyond int no list item matches: -1, which selects none.
    QTest::newRow("beyond int") << 2147483648.0 << -1;
    QTest::newRow("far below") << -1e300 << -1;
    QTest::newRow("not a number") << std::nan("") << -1;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << -1;
}

void TestPageProtocol::pagesRoundTheNumbersTheyRead()
{
    QFETCH(double, number);
    QFETCH(int, rounded);
    QCOMPARE(RoundToInt(number), rounded);
}

// Creates the application object that widgets need and runs the test slots. The moc output is
// included after it because classes with Q_OBJECT are defined in a source file and not in a
// header.
QTEST_MAIN(TestPageProtocol)
#include "tst_pageprotocol.moc"
