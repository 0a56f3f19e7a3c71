#include "FileSizeLimit.h"
#include "wizard/QalRegistry.h"
#include "models/Wizard_Models_FR106.h"

#include <QFile>
#include <QTabWidget>
#include <QtTest>

class TestSavedState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void openingTab_data();
    void openingTab();
    void closingStoresTheActiveTab();
    void fullDiskKeepsTheStoredTab();
    void readIntegerDef_data();
    void readIntegerDef();
};

namespace {
const QString ValueName = QStringLiteral("pagesInfo_ActivePage");

void Store(const QVariant &value)
{
    TQalRegistry registry;
    if (value.isValid())
        registry.setValue(ValueName, value);
    else
        registry.setValue(QStringLiteral("Other"), 1); // the key exists without the value
    registry.sync();
}
} // namespace

void TestSavedState::init()
{
    QFile::remove(TQalRegistry().fileName());
}

void TestSavedState::openingTab_data()
{
    QTest::addColumn<bool>("keyPresent");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expectedTab");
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
        const TFileSizeLimit Full(0);
        if (!Full.Supported())
            QSKIP("no file size limit here");
        TfrmWizardPilotfr form;
        QCOMPARE(form.pagesInfo->currentIndex(), 2);
        form.pagesInfo->setCurrentIndex(0);
    }
    // Read before any other settings object: the store keeps the change and writes it at its
    // next chance.
    QFile File(Path);
    QVERIFY(File.open(QIODevice::ReadOnly));
    QCOMPARE(File.readAll(), Before);
}

void TestSavedState::readIntegerDef_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("missing") << QVariant() << 42;
    QTest::newRow("integer") << QVariant(5) << 5;
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << 42;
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

QTEST_MAIN(TestSavedState)
#include "tst_savedstate.moc"
