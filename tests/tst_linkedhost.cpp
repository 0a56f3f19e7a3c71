// A host that links libecrwizard.so instead of loading it at run time: the library is set up
// by the dynamic loader before main, and its entry is reached across the library boundary.
// This is also the one test whose library initialisers run before any dlopen or thread, which
// is where AddressSanitizer's strict initialisation-order check still looks.

#include <QDir>
#include <QFileInfo>
#include <QVariant>
#include <QtTest>

#include <exception>

// The exported entry, declared as a host declares it.
extern "C" void WizardShow(bool ReadOnly, const QFont *Font, const QVariant *Driver);

class TestLinkedHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logFolderIsPreparedBeforeMain();
    void badDriverReachesTheHostAsStdException();
};

// CTest starts this program with OrvanLogPath removed and XDG_DATA_HOME set, so only the
// library's load-time set-up can have set the variable.
void TestLinkedHost::logFolderIsPreparedBeforeMain()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    QVERIFY(QDir::isAbsolutePath(data));
    const QString expected = data + QStringLiteral("/Orvan/DRIVERS");
    QCOMPARE(qEnvironmentVariable("OrvanLogPath"), expected);
    QVERIFY(QFileInfo(expected).isDir());
}

void TestLinkedHost::badDriverReachesTheHostAsStdException()
{
    const QVariant empty;
    bool caught = false;
    try {
        WizardShow(false, nullptr, &empty);
    } catch (const std::exception &e) {
        caught = true;
        QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
    }
    QVERIFY(caught);
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestLinkedHost)
#include "tst_linkedhost.moc"
