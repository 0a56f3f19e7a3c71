// Every operation of the dialog against a driver that fails at each of its calls in turn: first
// a clean run counts the calls the operation makes, then the operation runs once more for each
// of them with exactly that call broken. After every run the dialog must be whole again.
#include "FaultyDriver.h"
#include "FpEmulator.h"
#include "TestSupport.h"
#include "components/QalMessageBox.h"
#include "components/QalProgressForm.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsExport.h"
#include "exchangeui/FileChooser.h"
#include "exchangeui/Wizard_Export.h"
#include "exchangeui/Wizard_SelectSettings.h"
#include "models/Wizard_Models_FR106.h"
#include "pages/Wizard_CommonSP.h"
#include "platform/Exception.h"
#include "wizard/QalRegistry.h"
#include "driver/DriverResults.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

enum class TOperation { FirstRead, TabRead, Apply, Ok, ExportAll, ExportGroup, Import };

// How a run breaks the driver: a failing result code from its k-th method call, or its k-th use
// throwing, or its k-th read or call answering a value of the wrong type.
enum class TBreak { Code, Throws, WrongType };

constexpr int FailingCode = -1;
const char *const Tabs[] = {"Основные", "Оплата", "Клише/реклама"};

// The uses a break of the kind can hit, in order.
QStringList Breakable(const QList<TFaultyDriver::TUse> &Uses, TBreak Kind)
{
    QStringList Members;
    for (const TFaultyDriver::TUse &Use : Uses) {
        const bool Counts = Kind == TBreak::Throws || (Kind == TBreak::Code && Use.Kind == TFaultyDriver::TUseKind::Call)
                            || (Kind == TBreak::WrongType && Use.Kind != TFaultyDriver::TUseKind::Put);
        if (Counts)
            Members << Use.Member;
    }
    return Members;
}

// Whether the operation must fail when that member breaks: the answers of the mode calls after
// writing are not looked at, nor is the result of the call that ends a picture transfer.
bool MustFail(TBreak Kind, const QString &Member)
{
    const bool ModeCall = Member == QLatin1String("ResetMode") || Member == QLatin1String("SetMode");
    switch (Kind) {
    case TBreak::Code:
        return !ModeCall && Member != QLatin1String("ClearOutput");
    case TBreak::Throws:
        return true;
    case TBreak::WrongType:
        return !ModeCall;
    }
    return true;
}

QString ExpectedText(TBreak Kind, const QString &Member)
{
    switch (Kind) {
    case TBreak::Code:
        return FpEmulator::describe(FailingCode);
    case TBreak::Throws:
        return TFaultyDriver::ThrownText(Member);
    case TBreak::WrongType:
        return QStringLiteral("«%1» вернул значение неожиданного типа").arg(Member);
    }
    return QString();
}

// Answers the modal forms as soon as their own loop runs: the selection tree is confirmed with
// the given groups unchecked, every message box is noted and closed.
class TModalAnswerer : public QObject
{
public:
    QStringList Unchecked;
    QStringList Messages;
    int Trees = 0;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::Show || !Watched->isWidgetType())
            return false;
        if (auto *Box = qobject_cast<TfrmQalMessageBox *>(Watched)) {
            Messages << ShownMessage(Box);
            QMetaObject::invokeMethod(Box, [Box] { CloseMessage(Box); }, Qt::QueuedConnection);
        } else if (auto *Tree = qobject_cast<TfrmWizard_SelectSettings *>(Watched)) {
            ++Trees;
            QMetaObject::invokeMethod(Tree, [this, Tree] {
                for (const QString &Title : std::as_const(Unchecked)) {
                    for (QTreeWidgetItem *Item : Tree->TVSettings->findItems(Title, Qt::MatchExactly | Qt::MatchRecursive))
                        TfrmWizard_SelectSettings::ToggleNodeState(Item);
                }
                Tree->UpdateOKButton();
                Tree->btnOK->click();
            }, Qt::QueuedConnection);
        } else if (auto *Dialog = qobject_cast<TfrmWizardPilotfr *>(Watched)) {
            // Only a first reading that wrongly succeeds leaves the dialog open: then it closes
            // by itself, and the run reports that nothing was raised.
            QTimer::singleShot(60000, Dialog, &QDialog::reject);
        }
        return false;
    }
};

bool AnyProgressForm()
{
    for (QWidget *Window : QApplication::topLevelWidgets()) {
        if (Window->inherits("TQalProgressForm"))
            return true;
    }
    return false;
}

QString DisabledWindow()
{
    for (QWidget *Window : QApplication::topLevelWidgets()) {
        if (Window->isVisible() && !Window->isEnabled())
            return Window->objectName();
    }
    return QString();
}

#define SWEEP_CHECK(Condition, What)                                                               \
    do {                                                                                           \
        if (!(Condition))                                                                          \
            return QStringLiteral("%1 (%2)").arg(QStringLiteral(What), QStringLiteral(#Condition)); \
    } while (false)

} // namespace

class TestFaultSweep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void firstReading_data() { AddRows(TOperation::FirstRead, {0, 1, 2}); }
    void firstReading() { Sweep(); }
    // From the first tab to each other one, and from the second back to the first.
    void tabReading_data() { AddRows(TOperation::TabRead, {1, 2, 0}); }
    void tabReading() { Sweep(); }
    void applying_data() { AddRows(TOperation::Apply, {0, 1, 2}); }
    void applying() { Sweep(); }
    void ok_data() { AddRows(TOperation::Ok, {0}); }
    void ok() { Sweep(); }
    void exportAll_data() { AddRows(TOperation::ExportAll, {}); }
    void exportAll() { Sweep(); }
    void exportGroup_data() { AddRows(TOperation::ExportGroup, {}); }
    void exportGroup() { Sweep(); }
    void importing_data() { AddRows(TOperation::Import, {}); }
    void importing() { Sweep(); }

private:
    // One row for each way of breaking, on each of the tabs (none: the operation has no tab).
    static void AddRows(TOperation Operation, const QList<int> &OnTabs);
    void Sweep();
    // Runs the operation with the Kind break at use At (0: none); an empty text when everything
    // held, else what did not.
    QString Run(TOperation Operation, int Tab, TBreak Kind, int At, const QString &Member);
    QList<TFaultyDriver::TUse> CleanUses(TOperation Operation, int Tab);
    std::unique_ptr<TfrmWizardPilotfr> MakeForm(int Tab);
    void Operate(TOperation Operation, int Tab, TfrmWizardPilotfr *Form);

    QString Path(const QString &Name) const { return m_dir->filePath(Name); }

    std::optional<QTemporaryDir> m_dir;
    std::unique_ptr<FpEmulator> m_device;
    std::unique_ptr<TFaultyDriver> m_driver;
    TModalAnswerer m_answerer;
    QString m_raised;
    QByteArray m_oldTarget;
    int m_runs = 0;
    bool m_rereadBroken = false;
    std::unique_ptr<TfrmWizardPilotfr> m_exchangeForm;
};

void TestFaultSweep::initTestCase()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    qApp->installEventFilter(&m_answerer);
    SpeedChangePauseFunction() = [](int) {};
    SetFileChooser([this](QWidget *, TFileDialogKind Kind) {
        return Kind == TFileDialogKind::Save ? Path(QStringLiteral("target.xch")) : Path(QStringLiteral("complete.xch"));
    });
    m_oldTarget = "[ECR]\r\nModelNumber=1\r\n[Values]\r\n999=5\r\n";

    // The file that the import applies: everything a device delivers, the pictures included.
    FpEmulator Source;
    TIniFile File(Path(QStringLiteral("complete.xch")));
    TSettingsExporter Exporter(
        DriverOf(Source),
        [&File](const QByteArray &Section, const QByteArray &Key, const QByteArray &Value) {
            File.WriteString(Section, Key, Value);
        },
        nullptr);
    Exporter.ExportHeader();
    Exporter.ExportAllSettings();
    QVERIFY(File.ReadSection("Pictures").size() > 2);
}

void TestFaultSweep::cleanupTestCase()
{
    qApp->removeEventFilter(&m_answerer);
    SetFileChooser({});
    SpeedChangePauseFunction() = {};
    qInfo("%d runs", m_runs);
}

void TestFaultSweep::AddRows(TOperation Operation, const QList<int> &OnTabs)
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("kind");
    const std::pair<TBreak, const char *> Kinds[] = {
        {TBreak::Code, "failing result"}, {TBreak::Throws, "driver throws"}, {TBreak::WrongType, "wrong type"}};
    for (const int Tab : OnTabs.isEmpty() ? QList<int>{0} : OnTabs) {
        for (const auto &[Kind, KindName] : Kinds) {
            if (OnTabs.isEmpty())
                QTest::addRow("%s", KindName) << int(Operation) << Tab << int(Kind);
            else
                QTest::addRow("%s, %s", Tabs[Tab], KindName) << int(Operation) << Tab << int(Kind);
        }
    }
}

void TestFaultSweep::Sweep()
{
    QFETCH(int, operation);
    QFETCH(int, tab);
    QFETCH(int, kind);
    const auto Operation = TOperation(operation);
    const auto Kind = TBreak(kind);
    const QStringList Members = Breakable(CleanUses(Operation, tab), Kind);
    QVERIFY(!Members.isEmpty());
    // An import ends with its last write (the exchange speed's, after the picture transfer is
    // closed); the reading of the pages follows it.
    qsizetype ImportEnd = -1;
    for (const char *Last : {"ClearOutput", "SetValue", "SetCaption"})
        ImportEnd = std::max(ImportEnd, Members.lastIndexOf(QLatin1String(Last)));
    for (int At = 1; At <= Members.size(); ++At) {
        m_rereadBroken = Operation == TOperation::Import && At - 1 > ImportEnd;
        const QString Problem = Run(Operation, tab, Kind, At, Members.at(At - 1));
        QVERIFY2(Problem.isEmpty(), qPrintable(QStringLiteral("break %1 of %2, at %3: %4")
                                                   .arg(At).arg(Members.size()).arg(Members.at(At - 1), Problem)));
    }
}

std::unique_ptr<TfrmWizardPilotfr> TestFaultSweep::MakeForm(int Tab)
{
    return MakeMainForm(QVariant::fromValue<QObject *>(m_driver.get()), Tab);
}

QList<TFaultyDriver::TUse> TestFaultSweep::CleanUses(TOperation Operation, int Tab)
{
    const QString Problem = Run(Operation, Tab, TBreak::Code, 0, QString());
    if (!Problem.isEmpty())
        qWarning("the run without a break failed: %s", qPrintable(Problem));
    return Problem.isEmpty() ? m_driver->Uses() : QList<TFaultyDriver::TUse>();
}

void TestFaultSweep::Operate(TOperation Operation, int Tab, TfrmWizardPilotfr *Form)
{
    switch (Operation) {
    case TOperation::FirstRead:
        if (Form) {
            // The same calls as WizardShow, without its modal loop: showing reads the tab.
            Form->show();
            if (std::exception_ptr Error = Form->TakeShowError()) {
                try {
                    std::rethrow_exception(Error);
                } catch (const std::exception &E) {
                    m_raised = QString::fromUtf8(E.what());
                }
            }
        } else {
            const QVariant Driver = QVariant::fromValue<QObject *>(m_driver.get());
            try {
                WizardShow(false, nullptr, &Driver);
            } catch (const std::exception &E) {
                m_raised = QString::fromUtf8(E.what());
            }
        }
        break;
    case TOperation::TabRead:
        Form->pagesInfo->setCurrentIndex(Tab);
        break;
    case TOperation::Apply:
        Form->btnApply->click();
        break;
    case TOperation::Ok:
        Form->btnOK->click();
        break;
    case TOperation::ExportAll:
    case TOperation::ExportGroup:
        Form->btnExport->click();
        break;
    case TOperation::Import:
        Form->btnImport->click();
        break;
    }
}

QString TestFaultSweep::Run(TOperation Operation, int Tab, TBreak Kind, int At, const QString &Member)
{
    ++m_runs;
    // The exchange leaves the pages alone, so its runs share one dialog on a device that starts
    // afresh each time; the other operations change the dialog and get a new one.
    const bool Exchange = Operation == TOperation::ExportAll || Operation == TOperation::ExportGroup
                          || Operation == TOperation::Import;
    if (!Exchange || !m_exchangeForm) {
        m_exchangeForm.reset();
        m_device = std::make_unique<FpEmulator>();
        m_driver = std::make_unique<TFaultyDriver>(*m_device);
    } else {
        m_device->resetToDefaults();
        m_device->clearFaults();
        m_device->clearTrace();
    }
    m_answerer.Messages.clear();
    m_answerer.Trees = 0;
    m_answerer.Unchecked = Operation == TOperation::ExportGroup ? QStringList{QString::fromUtf8(Tabs[0]), QString::fromUtf8(Tabs[2])}
                                                               : QStringList();
    m_raised.clear();
    const QString Target = Path(QStringLiteral("target.xch"));
    StoreFile(Target, m_oldTarget);

    // Everything up to the operation runs unbroken.
    std::unique_ptr<TfrmWizardPilotfr> Owned;
    TCustomWizardForm *Page = nullptr;
    const int StartTab = Operation == TOperation::TabRead ? (Tab == 0 ? 1 : 0) : Tab;
    if (Operation == TOperation::FirstRead) {
        // The reading starts with the pages' construction, which asks the device's model; the
        // counting run builds the dialog as the entry does, the others go through the entry.
        TQalRegistry Registry;
        Registry.setValue(QStringLiteral("pagesInfo_ActivePage"), Tab);
        Registry.sync();
        m_driver->Reset();
        if (At == 0)
            Owned = MakeForm(Tab);
    } else if (!Exchange) {
        Owned = MakeForm(StartTab);
        Owned->show();
    } else if (!m_exchangeForm) {
        m_exchangeForm = MakeForm(StartTab);
        m_exchangeForm->show();
    }
    TfrmWizardPilotfr *const Form = Exchange ? m_exchangeForm.get() : Owned.get();
    if (Operation != TOperation::FirstRead) {
        if (Operation == TOperation::Apply || Operation == TOperation::Ok) {
            for (int Other = 0; Other < 3; ++Other)
                Form->pagesInfo->setCurrentIndex(Other);
            Form->pagesInfo->setCurrentIndex(Tab);
            Page = PageOnTab(*Form, Tab);
            SWEEP_CHECK(Page && !Page->NeedsRead, "the page was read");
            Form->PageModified(Page);
        }
        if (Operation == TOperation::TabRead)
            Page = PageOnTab(*Form, Tab);
        SWEEP_CHECK(m_answerer.Messages.isEmpty(), "nothing failed before the operation");
    }
    if (Operation != TOperation::FirstRead)
        m_driver->Reset();
    if (At > 0) {
        if (Kind == TBreak::Code)
            m_device->injectNthCallFault(At, FailingCode);
        else
            m_driver->Arm(Kind == TBreak::Throws ? TFaultyDriver::TFault::Throws : TFaultyDriver::TFault::WrongType, At);
    }

    Operate(Operation, Tab, Operation == TOperation::FirstRead && At > 0 ? nullptr : Form);

    const bool Fails = At > 0 && MustFail(Kind, Member);
    const QString Expected = ExpectedText(Kind, Member);
    SWEEP_CHECK(!AnyProgressForm(), "no progress dialog is left");
    SWEEP_CHECK(DisabledWindow().isEmpty(), "every window is enabled again");
    if (Operation == TOperation::FirstRead) {
        SWEEP_CHECK(m_answerer.Messages.isEmpty(), "the first reading shows no message");
        SWEEP_CHECK(m_raised.isEmpty() != Fails, "the error leaves the entry when it must");
        SWEEP_CHECK(!Fails || m_raised.contains(Expected), "the raised error carries the driver's text");
        for (QWidget *Window : QApplication::topLevelWidgets())
            SWEEP_CHECK(!Window->inherits("TfrmWizardPilotfr") || Window == Form, "the dialog is gone");
        return QString();
    }

    SWEEP_CHECK(m_answerer.Messages.size() == (Fails ? 1 : 0), "the error is shown once, and only an error");
    SWEEP_CHECK(!Fails || m_answerer.Messages.constFirst().contains(Expected), "the message carries the driver's text");
    const bool Closed = Operation == TOperation::Ok && !Fails;
    SWEEP_CHECK(Form->isVisible() != Closed, "the dialog stays open unless OK finished");
    if (!Closed)
        SWEEP_CHECK(Form->pagesInfo->currentWidget()->isVisible(), "the tab sheet is shown");
    else
        SWEEP_CHECK(Form->result() == QDialog::Accepted, "OK closes with its result");

    switch (Operation) {
    case TOperation::TabRead:
        SWEEP_CHECK(Page->NeedsRead == Fails, "a page that was not read is read on its next display");
        SWEEP_CHECK(Page->WhollyRead() != Fails && !Page->Modified, "a page read part way is not read, and not modified");
        break;
    case TOperation::Apply:
    case TOperation::Ok: {
        // The mode calls come after every page was written.
        const bool Written = !Fails || QStringList{QStringLiteral("ResetMode"), QStringLiteral("Mode"),
                                                   QStringLiteral("SetMode"), QStringLiteral("CaptionTable")}
                                           .contains(Member);
        SWEEP_CHECK(Page->Modified != Written, "a page whose write failed keeps its changes");
        SWEEP_CHECK(Form->btnApply->isEnabled() == Fails, "\"Применить\" stays enabled after a failed write");
        break;
    }
    case TOperation::ExportAll:
    case TOperation::ExportGroup: {
        SWEEP_CHECK(m_answerer.Trees == 1, "the selection tree was shown");
        const QByteArray Now = FileBytes(Target);
        SWEEP_CHECK(Fails ? Now == m_oldTarget : Now.startsWith("[ECR]\r\nModelNumber=106"),
                    "a failed export leaves the old file, a finished one replaces it");
        SWEEP_CHECK(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden)
                        == (QStringList{QStringLiteral("complete.xch"), QStringLiteral("target.xch")}),
                    "no temporary file is left");
        break;
    }
    case TOperation::Import:
        // Read again after the import, unless that reading itself was broken.
        for (TCustomWizardForm *Shown : Form->Pages()) {
            if (!IsInsideControl(Shown, Form->pagesInfo->currentWidget()))
                continue;
            if (m_rereadBroken)
                SWEEP_CHECK(!Shown->WhollyRead() && !Shown->Modified, "a page read part way after the import is not read");
            else
                SWEEP_CHECK(!Shown->NeedsRead && Shown->WhollyRead(), "the shown tab holds what the device holds");
        }
        break;
    case TOperation::FirstRead:
        break;
    }
    return QString();
}

QTEST_MAIN(TestFaultSweep)
#include "tst_faultsweep.moc"
