#include "BusService.h"
#include "FpEmulator.h"
#include "TestSupport.h"
#include "driver/DriverAccess.h"
#include "exchange/Cp1251.h"
#include "models/Wizard_Models_FR106.h"
#include "pages/Wizard_PaymentsProp.h"
#include "platform/StringGrid.h"

#include <QDBusInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr int Row = 2;         // payment method 2
constexpr int NamePurpose = 67; // its caption purpose

// The model's dialog on a driver, shown on "Оплата" and read.
struct Dialog
{
    std::unique_ptr<TfrmWizardPilotfr> form;
    TfrmWizard_PaymentsProp *page = nullptr;
};

Dialog OpenDialog(QObject *Driver)
{
    Dialog d;
    d.form = OpenMainForm(QVariant::fromValue(Driver), 1);
    d.page = d.form->findChild<TfrmWizard_PaymentsProp *>();
    return d;
}

// Types Text over the name of the payment method, as the operator does.
void TypeName(TStringGrid *Grid, const QString &Text)
{
    Grid->setFocus();
    Grid->SetCurrentCell(1, Row);
    Grid->SetEditorMode(true);
    QLineEdit *editor = Grid->InplaceEditor();
    QVERIFY(editor);
    editor->selectAll();
    TypeText(editor, Text);
    Grid->SetEditorMode(false);
}

// Tells when a reader has closed the file it opened: it has read what it reads of it.
class TReadWatch
{
public:
    explicit TReadWatch(const QString &Path)
        : FFd(inotify_init1(IN_CLOEXEC)),
          FWatch(FFd < 0 ? -1 : inotify_add_watch(FFd, QFile::encodeName(Path).constData(), IN_CLOSE_NOWRITE))
    {
    }
    ~TReadWatch()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TReadWatch(const TReadWatch &) = delete;
    TReadWatch &operator=(const TReadWatch &) = delete;

    bool IsValid() const { return FWatch >= 0; }
    bool Wait(int TimeoutMs) const
    {
        pollfd Poll{FFd, POLLIN, 0};
        if (::poll(&Poll, 1, TimeoutMs) != 1)
            return false;
        alignas(inotify_event) char Events[4096];
        return ::read(FFd, Events, sizeof Events) > 0;
    }

private:
    int FFd;
    int FWatch;
};

QString DeviceCaption(const QVariant &Driver, int Purpose)
{
    DriverAccess::Put(Driver, "CaptionPurpose", Purpose);
    if (DriverAccess::Call(Driver, "GetCaption") != 0)
        return QStringLiteral("<%1>").arg(DriverAccess::GetText(Driver, "ResultDescription"));
    return DriverAccess::GetText(Driver, "Caption");
}

QString DeviceName(QDBusInterface &Device)
{
    const QVariant driver = QVariant::fromValue<QObject *>(&Device);
    DriverAccess::Put(driver, "CaptionPurpose", NamePurpose);
    if (DriverAccess::Call(driver, "GetCaption") != 0)
        return QStringLiteral("<%1>").arg(DriverAccess::GetText(driver, "ResultDescription"));
    return DriverAccess::GetText(driver, "Caption");
}

struct TToolRun
{
    int Status = -1;
    QString Output;
};

// ecr-xch on the same bus, with this test's folders.
TToolRun RunTool(const QStringList &Arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(ECRXCH_PROGRAM), Arguments);
    TToolRun run;
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.Status = tool.exitCode();
    run.Output = QString::fromUtf8(tool.readAll());
    return run;
}

} // namespace

class TestBusDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void applyReachesTheService();
    void busErrorOfApplyIsShown_data();
    void busErrorOfApplyIsShown();
    void firstReadingOfAGoneService();
    void toolSeesWhatTheDialogApplied();
    void applyWhileTheToolImportsIsRefusedByName();
    void fileReplacedDuringTheToolsImportChangesNothing();

private:
    QString StateFile() const { return m_dir.filePath(QStringLiteral("device.json")); }

    QTemporaryDir m_dir;
    std::unique_ptr<TBusService> m_service;
};

void TestBusDialog::init()
{
    QFile::remove(StateFile());
    m_service = std::make_unique<TBusService>(StateFile());
    QVERIFY(m_service->Start());
}

void TestBusDialog::cleanup()
{
    m_service.reset();
}

void TestBusDialog::applyReachesTheService()
{
    const std::unique_ptr<QDBusInterface> device = m_service->Connect();
    QVERIFY(device->isValid());
    Dialog d = OpenDialog(device.get());
    QTRY_VERIFY_WITH_TIMEOUT(!d.page->NeedsRead, 10000);
    QCOMPARE(d.page->SGPayments->Cell(1, Row), DeviceName(*m_service->Connect()));

    TypeName(d.page->SGPayments, QStringLiteral("ЧЕК"));
    QVERIFY(d.form->btnApply->isEnabled());
    QTest::mouseClick(d.form->btnApply, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!d.form->btnApply->isEnabled(), 10000);
    QVERIFY(d.form->isVisible());
    QVERIFY(!d.page->Modified);

    // Another client of the service sees it, and so does the next start from the saved state.
    QCOMPARE(DeviceName(*m_service->Connect()), QStringLiteral("ЧЕК"));
    d.form->reject();
    QVERIFY(m_service->Stop());
    FpEmulator saved;
    QString error;
    QVERIFY2(saved.loadState(StateFile(), &error), qPrintable(error));
    QCOMPARE(saved.caption(NamePurpose), QStringLiteral("ЧЕК"));
}

void TestBusDialog::busErrorOfApplyIsShown_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("service gone") << false;
    QTest::newRow("no answer") << true;
}

void TestBusDialog::busErrorOfApplyIsShown()
{
    QFETCH(bool, paused);
    const std::unique_ptr<QDBusInterface> device = m_service->Connect(500);
    QVERIFY(device->isValid());
    Dialog d = OpenDialog(device.get());
    QTRY_VERIFY_WITH_TIMEOUT(!d.page->NeedsRead, 10000);
    const QString before = d.page->SGPayments->Cell(1, Row);
    TypeName(d.page->SGPayments, QStringLiteral("ЧЕК"));
    if (paused)
        m_service->Pause();
    else
        QVERIFY(m_service->Kill());

    QString shown;
    bool stopIcon = false;
    WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&](QWidget *box) {
        shown = ShownMessage(box);
        stopIcon = ShowsStopIcon(box);
        CloseMessage(box);
    });
    QTest::mouseClick(d.form->btnApply, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    QVERIFY2(shown.startsWith(QStringLiteral("Ошибка связи с драйвером при обращении к «")), qPrintable(shown));
    QVERIFY(stopIcon);
    // Nothing passes for applied: the edit stays, to be applied again.
    QVERIFY(d.form->isVisible());
    QVERIFY(d.form->btnApply->isEnabled());
    QVERIFY(d.page->Modified);
    QCOMPARE(d.page->SGPayments->Cell(1, Row), QStringLiteral("ЧЕК"));
    d.form->reject();

    if (paused) {
        // The device never took the name.
        m_service->Resume();
        QCOMPARE(DeviceName(*m_service->Connect()), before);
    }
}

void TestBusDialog::firstReadingOfAGoneService()
{
    const std::unique_ptr<QDBusInterface> device = m_service->Connect();
    QVERIFY(device->isValid());
    QVERIFY(m_service->Kill());
    const QFont font = QApplication::font();
    const QVariant driver = QVariant::fromValue<QObject *>(device.get());
    try {
        WizardShow(false, &font, &driver);
        QFAIL("a reading that got no answer must leave WizardShow");
    } catch (const std::exception &e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Ошибка связи с драйвером при обращении к «")),
                 e.what());
    }
    QVERIFY(!QApplication::activeModalWidget());
}

// The dialog and the command line tool on one device: what "Применить" wrote, the tool's diff
// sees at once, and its import of an earlier export undoes, with a backup that undoes the import.
void TestBusDialog::toolSeesWhatTheDialogApplied()
{
    const QString device = QStringLiteral("dbus:") + m_service->Name();
    const QString before = m_dir.filePath(QStringLiteral("before.xch"));
    const TToolRun exported = RunTool({QStringLiteral("--device"), device, QStringLiteral("export"), before});
    QVERIFY2(exported.Status == 0, qPrintable(exported.Output));
    QCOMPARE(RunTool({QStringLiteral("--device"), device, QStringLiteral("diff"), before}).Status, 0);
    const QString original = DeviceName(*m_service->Connect());

    const std::unique_ptr<QDBusInterface> bus = m_service->Connect();
    Dialog d = OpenDialog(bus.get());
    QTRY_VERIFY_WITH_TIMEOUT(!d.page->NeedsRead, 10000);
    TypeName(d.page->SGPayments, QStringLiteral("ЧЕК"));
    QTest::mouseClick(d.form->btnApply, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!d.form->btnApply->isEnabled(), 10000);

    const TToolRun diff = RunTool({QStringLiteral("--device"), device, QStringLiteral("diff"), before});
    QVERIFY2(diff.Status == 1, qPrintable(diff.Output));
    const QStringList differing = diff.Output.split(QLatin1Char('\n')).filter(QStringLiteral(": differs: "));
    QVERIFY2(differing.size() == 1 && differing[0].contains(QStringLiteral("[Captions] 67")), qPrintable(diff.Output));

    const TToolRun undone = RunTool({QStringLiteral("--device"), device, QStringLiteral("import"), before});
    QVERIFY2(undone.Status == 0, qPrintable(undone.Output));
    QCOMPARE(DeviceName(*m_service->Connect()), original);
    QCOMPARE(RunTool({QStringLiteral("--device"), device, QStringLiteral("diff"), before}).Status, 0);
    const QRegularExpressionMatch backup = QRegularExpression(QStringLiteral("Backup: (.+)")).match(undone.Output);
    QVERIFY2(backup.hasMatch(), qPrintable(undone.Output));
    const TToolRun redone = RunTool({QStringLiteral("--device"), device, QStringLiteral("import"), backup.captured(1).trimmed()});
    QVERIFY2(redone.Status == 0, qPrintable(redone.Output));
    QCOMPARE(DeviceName(*m_service->Connect()), QStringLiteral("ЧЕК"));
    d.form->reject();
}

// The dialog on a slow device while ecr-xch imports into it: "Применить" is refused by name, before
// anything is written, and succeeds once the import is done; the device holds both, neither
// broken into by the other.
void TestBusDialog::applyWhileTheToolImportsIsRefusedByName()
{
    m_service.reset();
    TBusService slow(StateFile(), {QStringLiteral("--link-baud"), QStringLiteral("9600")});
    QVERIFY(slow.Start());
    const std::unique_ptr<QDBusInterface> bus = slow.Connect();
    Dialog d = OpenDialog(bus.get());
    QTRY_VERIFY_WITH_TIMEOUT(!d.page->NeedsRead, 20000);
    TypeName(d.page->SGPayments, QStringLiteral("ЧЕК"));

    // A file of the device's own values but one, long enough to take its time on the link.
    FpEmulator local;
    QByteArray file = "[Values]\r\n";
    int entries = 0;
    for (int purpose = 0; purpose < 347 && entries < 100; ++purpose) {
        double value = 0;
        if (purpose == 34 || local.readValue(purpose, &value) != 0)
            continue;
        file += QByteArray::number(purpose) + '=' + QByteArray::number(purpose == 60 ? 9.0 : value) + "\r\n";
        ++entries;
    }
    const QString import = m_dir.filePath(QStringLiteral("import.xch"));
    StoreFile(import, file);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(ECRXCH_PROGRAM),
               {QStringLiteral("--device"), QStringLiteral("dbus:") + slow.Name(), QStringLiteral("import"),
                QStringLiteral("--no-backup"), import});
    const std::unique_ptr<QDBusInterface> watcher = slow.ConnectAs(QStringLiteral("watcher"));
    const QVariant watching = QVariant::fromValue<QObject *>(watcher.get());
    QTRY_VERIFY_WITH_TIMEOUT(DriverAccess::GetText(watching, "ClaimedFor").startsWith(QLatin1String("ecr-xch import")), 20000);

    QString refused;
    WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&refused](QWidget *box) {
        refused = ShownMessage(box);
        CloseMessage(box);
    });
    d.form->btnApply->click();
    QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty(), 20000);
    QVERIFY2(refused.startsWith(QStringLiteral("ККМ занята другой программой: ecr-xch import ")), qPrintable(refused));
    QVERIFY(d.page->Modified);
    QVERIFY(d.form->btnApply->isEnabled());
    QVERIFY(tool.state() == QProcess::Running);
    QVERIFY(DeviceName(*watcher) != QStringLiteral("ЧЕК"));

    QVERIFY(tool.waitForFinished(120000));
    QVERIFY2(tool.exitCode() == 0, tool.readAll().constData());
    d.form->btnApply->click();
    QTRY_VERIFY_WITH_TIMEOUT(!d.form->btnApply->isEnabled(), 20000);
    QCOMPARE(DeviceName(*watcher), QStringLiteral("ЧЕК"));
    DriverAccess::Put(watching, "ValuePurpose", 60);
    QCOMPARE(DriverAccess::Call(watching, "GetValue"), 0);
    QCOMPARE(DriverAccess::GetDouble(watching, "Value"), 9.0);
    d.form->reject();
}

void TestBusDialog::fileReplacedDuringTheToolsImportChangesNothing()
{
    // The tool writes the file it checked: once it is at work, another file under the name, even
    // one with a damaged entry, changes nothing, and its backup undoes exactly what was written.
    m_service.reset();
    // A slow link, so that the backup, made between the claim and the first write, takes its time.
    TBusService slow(StateFile(), {QStringLiteral("--link-baud"), QStringLiteral("2400")});
    QVERIFY(slow.Start());
    // The device's own values and captions but two: the value 60 and the caption 70.
    FpEmulator local;
    QByteArray checked = "[Values]\r\n";
    int entries = 0;
    for (int purpose = 0; purpose <= 60; ++purpose) {
        double value = 0;
        if (purpose == 34 || (entries >= 10 && purpose != 60) || local.readValue(purpose, &value) != 0)
            continue;
        checked += QByteArray::number(purpose) + '=' + QByteArray::number(purpose == 60 ? 9.0 : value) + "\r\n";
        ++entries;
    }
    checked += "[Captions]\r\n";
    for (int purpose = 66; purpose < 86; ++purpose) {
        QString text;
        int length = 0;
        if (local.readCaption(purpose, &text, &length) != 0)
            continue;
        checked += ToCp1251(QStringLiteral("%1=\"%2\"\r\n").arg(purpose).arg(purpose == 70 ? QStringLiteral("Первый") : text));
        ++entries;
    }
    const QString import = m_dir.filePath(QStringLiteral("import.xch"));
    StoreFile(import, checked);

    const std::unique_ptr<QDBusInterface> watcher = slow.ConnectAs(QStringLiteral("watcher"));
    const QVariant watching = QVariant::fromValue<QObject *>(watcher.get());
    const QString original = DeviceCaption(watching, 71);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    tool.setProcessEnvironment(environment);
    const TReadWatch read(import);
    QVERIFY(read.IsValid());
    tool.start(QStringLiteral(ECRXCH_PROGRAM),
               {QStringLiteral("--device"), QStringLiteral("dbus:") + slow.Name(), QStringLiteral("import"), import});
    // Replaced as soon as the tool has read it: from then on the tool has what it checked.
    QVERIFY(read.Wait(120000));
    // In place and under a new inode alike.
    const QByteArray replacement = ToCp1251(QStringLiteral("[Values]\r\n60=2\r\n61=5\r\n[Captions]\r\n70=\"Второй\"\r\n"
                                                           "71=\"Чужой\"\r\nbad=1\r\n"));
    StoreFile(import, replacement);
    const QString renamed = m_dir.filePath(QStringLiteral("other.xch"));
    StoreFile(renamed, replacement);
    QVERIFY(QFile::remove(import) && QFile::rename(renamed, import));

    QVERIFY(tool.waitForFinished(120000));
    const QString output = QString::fromUtf8(tool.readAll());
    QVERIFY2(tool.exitCode() == 0, qPrintable(output));
    // Each entry of the checked file, written or passed over, and not one more.
    const QRegularExpressionMatch counts = QRegularExpression(QStringLiteral("(\\d+) entries written, (\\d+) passed over")).match(output);
    QVERIFY2(counts.hasMatch(), qPrintable(output));
    QCOMPARE(counts.captured(1).toInt() + counts.captured(2).toInt(), entries);
    DriverAccess::Put(watching, "ValuePurpose", 60);
    QCOMPARE(DriverAccess::Call(watching, "GetValue"), 0);
    QCOMPARE(DriverAccess::GetDouble(watching, "Value"), 9.0);
    DriverAccess::Put(watching, "ValuePurpose", 61);
    QCOMPARE(DriverAccess::Call(watching, "GetValue"), 0);
    double held61 = 0;
    QCOMPARE(local.readValue(61, &held61), 0);
    QCOMPARE(DriverAccess::GetDouble(watching, "Value"), held61);
    QCOMPARE(DeviceCaption(watching, 70), QStringLiteral("Первый"));
    QCOMPARE(DeviceCaption(watching, 71), original);

    // The backup holds the settings the checked file wrote, as they were before.
    const QDir backups(m_dir.filePath(QStringLiteral("data/Orvan/DRIVERS/backups")));
    const QStringList made = backups.entryList(QDir::Files);
    QCOMPARE(made.size(), 1);
    const QByteArray backup = FileBytes(backups.filePath(made.first()));
    QVERIFY2(backup.contains("\r\n60=" + QByteArray::number(local.value(60)) + "\r\n"), backup.constData());
    QVERIFY(backup.contains(ToCp1251(QStringLiteral("\r\n70=\"%1\"\r\n").arg(local.caption(70)))));
}

QTEST_MAIN(TestBusDialog)
#include "tst_busdialog.moc"
