#include "FileSizeLimit.h"
#include "FpEmulator.h"
#include "wizard/QalRegistry.h"
#include "models/Wizard_Models_FR106.h"

#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

class TestSavedState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void openingTab_data();
    void openingTab();
    void closingStoresTheActiveTab();
    void closedTabReachesTheDisk();
    void nextShowingOpensOnTheClosedTab();
    void fullDiskKeepsTheStoredTab();
    void closingOnTheSameTabWritesNothing();
    void readIntegerDef_data();
    void readIntegerDef();
};

namespace {
const QString ValueName = QStringLiteral("pagesInfo_ActivePage");

// An invalid value stands for "key present, value missing", a case that differs from a file that
// does not exist: the form then opens on tab 0, not on tab 1.
void Store(const QVariant &value)
{
    TQalRegistry registry;
    if (value.isValid())
        registry.setValue(ValueName, value);
    else
        registry.setValue(QStringLiteral("Other"), 1); // the key exists without the value
    // Writes at once, since some tests look at the file itself right after this call.
    registry.sync();
}
// The settings file, found once: a settings object made later would write what another one
// still keeps.
QString &StorePath()
{
    static QString Path;
    return Path;
}

QByteArray StoredFile()
{
    // A file that cannot be opened reads as empty, so a polling check simply fails that round and
    // tries again.
    QFile File(StorePath());
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Opens the dialog as a host does, through WizardShow on Device; once it is up, switches it to tab
// SwitchTo (none when negative) and closes it. Returns the tab it opened on.
int ShowAndClose(FpEmulator &Device, int SwitchTo)
{
    int Opened = -1;
    QTimer Poll;
    // The poll has to be running before WizardShow is called, because the lambda finds the dialog
    // and closes it while that call is still in progress.
    QObject::connect(&Poll, &QTimer::timeout, &Poll, [&] {
        auto *Dialog = qobject_cast<TfrmWizardPilotfr *>(QApplication::activeModalWidget());
        if (!Dialog)
            return;
        Poll.stop();
        // Read before the switch below, otherwise the result would be the new tab.
        Opened = Dialog->pagesInfo->currentIndex();
        if (SwitchTo >= 0)
            Dialog->pagesInfo->setCurrentIndex(SwitchTo);
        Dialog->reject();
    });
    Poll.start(10);
    const QFont Font = QApplication::font();
    const QVariant Driver = QVariant::fromValue<QObject *>(&Device);
    WizardShow(false, &Font, &Driver);
    return Opened;
}
} // namespace

void TestSavedState::initTestCase()
{
    StorePath() = TQalRegistry().fileName();
}

void TestSavedState::init()
{
    // Removing a file that is not there just returns false, so the first test needs no special
    // case.
    QFile::remove(TQalRegistry().fileName());
}

void TestSavedState::openingTab_data()
{
    QTest::addColumn<bool>("keyPresent");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expectedTab");
    // The one row without a key. Tab 1 is also the result for an index the form cannot use, such
    // as 7 or -1, while a missing or textual value gives 0.
    QTest::newRow("first use: design-time tab") << false << QVariant() << 1;
    QTest::newRow("value missing: first tab") << true << QVariant() << 0;
    QTest::newRow("value of text type: first tab") << true << QVariant(QStringLiteral("Клише")) << 0;
    QTest::newRow("valid index") << true << QVariant(2) << 2;
    QTest::newRow("index 0") << true << QVariant(0) << 0;
    QTest::newRow("out of range: design-time tab") << true << QVariant(7) << 1;
    QTest::newRow("negative: design-time tab") << true << QVariant(-1) << 1;
}

void TestSavedState::openingTab()
{
    QFETCH(bool, keyPresent);
    QFETCH(QVariant, stored);
    QFETCH(int, expectedTab);
    if (keyPresent)
        Store(stored);
    TfrmWizardPilotfr form;
    QCOMPARE(form.pagesInfo->currentIndex(), expectedTab);
}

void TestSavedState::closingStoresTheActiveTab()
{
    {
        // The form is destroyed at the end of the block, and that is when the tab is stored.
        // Traced: opens on 1, leaves 2, opens on 2, leaves 0, opens on 0.
        TfrmWizardPilotfr form;
        QCOMPARE(form.pagesInfo->currentIndex(), 1);
        form.pagesInfo->setCurrentIndex(2);
    }
    QCOMPARE(TQalRegistry().ReadIntegerDef(ValueName, -1), 2);
    {
        TfrmWizardPilotfr form;
        QCOMPARE(form.pagesInfo->currentIndex(), 2);
        form.pagesInfo->setCurrentIndex(0);
    }
    TfrmWizardPilotfr again;
    QCOMPARE(again.pagesInfo->currentIndex(), 0);
}

void TestSavedState::closedTabReachesTheDisk()
{
    {
        TfrmWizardPilotfr form;
        form.pagesInfo->setCurrentIndex(2);
    }
    // On the disk as the form is freed: a host that ends then, event loop or not, keeps it.
    QVERIFY(StoredFile().contains("pagesInfo_ActivePage=2"));
}

void TestSavedState::nextShowingOpensOnTheClosedTab()
{
    FpEmulator Device;
    QCOMPARE(ShowAndClose(Device, 2), 1);
    QVERIFY(StoredFile().contains("pagesInfo_ActivePage=2"));
    QCOMPARE(ShowAndClose(Device, 0), 2);
    QVERIFY(StoredFile().contains("pagesInfo_ActivePage=0"));
    QCOMPARE(ShowAndClose(Device, -1), 0);
    QVERIFY(StoredFile().contains("pagesInfo_ActivePage=0"));
}

void TestSavedState::fullDiskKeepsTheStoredTab()
{
    Store(2);
    const QString Path = TQalRegistry().fileName();
    const QByteArray Before = [&Path] {
        QFile File(Path);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }();
    QVERIFY(!Before.isEmpty());
    {
        // The limit holds for this block only. The form's destruction and the event processing
        // must both stay inside it, so that the write is attempted while it must fail.
        const TFileSizeLimit Full(0);
        if (!Full.Supported())
            QSKIP("no file size limit here");
        {
            TfrmWizardPilotfr form;
            QCOMPARE(form.pagesInfo->currentIndex(), 2);
            form.pagesInfo->setCurrentIndex(0);
        }
        // The write as the form is freed fails on the full disk, and so does Qt's of its own.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Read before any other settings object: the store keeps the change and writes it at its
    // next chance.
    QFile File(Path);
    QVERIFY(File.open(QIODevice::ReadOnly));
    QCOMPARE(File.readAll(), Before);
    // The change survived the failed write: 0 is read although the file still held 2. After this
    // temporary object is gone, the file holds 0 too.
    QCOMPARE(TQalRegistry().ReadIntegerDef(ValueName, -1), 0);
    QVERIFY(StoredFile().contains("pagesInfo_ActivePage=0"));
}

void TestSavedState::readIntegerDef_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("missing") << QVariant() << 42;
    QTest::newRow("integer") << QVariant(5) << 5;
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << 42;
    // A fraction is not cut down to 1; text that is no whole number gives the default.
    QTest::newRow("fraction") << QVariant(QStringLiteral("1.5")) << 42;
    QTest::newRow("list") << QVariant(QStringList{QStringLiteral("1"), QStringLiteral("2")}) << 42;
}

void TestSavedState::readIntegerDef()
{
    QFETCH(QVariant, stored);
    QFETCH(int, expected);
    Store(stored);
    QCOMPARE(TQalRegistry().ReadIntegerDef(ValueName, 42), expected);
}

// The settings file is written anew (another file put in its place) only when the tab changed.
void TestSavedState::closingOnTheSameTabWritesNothing()
{
    Store(2);
    const QString Path = TQalRegistry().fileName();
    const auto FileId = [&Path] {
        struct stat Info {};
        return ::stat(QFile::encodeName(Path).constData(), &Info) == 0 ? quint64(Info.st_ino) : quint64(0);
    };
    const quint64 Before = FileId();
    QVERIFY(Before != 0);
    {
        TfrmWizardPilotfr form;
        QCOMPARE(form.pagesInfo->currentIndex(), 2);
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(FileId(), Before);
    // A change of tab still reaches the disk.
    {
        TfrmWizardPilotfr form;
        form.pagesInfo->setCurrentIndex(1);
    }
    QVERIFY(StoredFile().contains("pagesInfo_ActivePage=1"));
    QVERIFY(FileId() != Before);
}

QTEST_MAIN(TestSavedState)
#include "tst_savedstate.moc"
