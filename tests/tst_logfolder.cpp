#include "startup/LogFolder.h"

#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

class TestLogFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadingTheLibrarySetsTheVariable();
    void prepareLogFolder_data();
    void prepareLogFolder();
    void cleanup();
};

namespace {

const char Variable[] = "OrvanLogPath";

// The given value, or the variable removed.
void SetEnvironment(const char *Name, const std::optional<QByteArray> &Value)
{
    if (Value)
        qputenv(Name, *Value);
    else
        qunsetenv(Name);
}

} // namespace

void TestLogFolder::cleanup()
{
    qunsetenv(Variable);
    qunsetenv("XDG_DATA_HOME");
}

// First, and the only case that loads the library: the process has not prepared the folder
// itself (the tests link the library's objects without its load-time set-up).
void TestLogFolder::loadingTheLibrarySetsTheVariable()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qunsetenv(Variable);
    QVERIFY(!qEnvironmentVariableIsSet(Variable));

    QLibrary library(QStringLiteral(ECRWIZARD_LIBRARY_FILE));
    QVERIFY2(library.load(), qPrintable(library.errorString()));

    const QString expected = data.path() + QStringLiteral("/Orvan/DRIVERS");
    QCOMPARE(qEnvironmentVariable(Variable), expected);
    QVERIFY(QFileInfo(expected).isDir());
}

void TestLogFolder::prepareLogFolder_data()
{
    QTest::addColumn<std::optional<QByteArray>>("initial");
    QTest::addColumn<bool>("foldersPresent");
    QTest::addColumn<bool>("withDataHome");
    QTest::addColumn<bool>("withHome");
    QTest::addColumn<QString>("expected"); // "<data>" stands for the data folder

    using Value = std::optional<QByteArray>;
    const QString drivers = QStringLiteral("<data>/Orvan/DRIVERS");
    QTest::newRow("already set") << Value("/var/log/orvan") << false << true << true
                                 << QStringLiteral("/var/log/orvan");
    QTest::newRow("unset") << Value() << false << true << true << drivers;
    QTest::newRow("empty counts as unset") << Value("") << false << true << true << drivers;
    QTest::newRow("folders present") << Value() << true << true << true << drivers;
    QTest::newRow("default data folder under home")
        << Value() << false << false << true << QStringLiteral("<data>/.local/share/Orvan/DRIVERS");
    QTest::newRow("no base folder: set to empty") << Value() << false << false << false << QString();
}

void TestLogFolder::prepareLogFolder()
{
    QFETCH(std::optional<QByteArray>, initial);
    QFETCH(bool, foldersPresent);
    QFETCH(bool, withDataHome);
    QFETCH(bool, withHome);
    QFETCH(QString, expected);

    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&savedHome] { qputenv("HOME", savedHome); });
    SetEnvironment("XDG_DATA_HOME", withDataHome ? std::optional(QFile::encodeName(data.path())) : std::nullopt);
    SetEnvironment("HOME", withHome ? std::optional(QFile::encodeName(data.path())) : std::nullopt);
    SetEnvironment(Variable, initial);
    if (foldersPresent)
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("Orvan/DRIVERS")));

    PrepareLogFolder();

    QVERIFY(qEnvironmentVariableIsSet(Variable));
    const QString path = expected.replace(QStringLiteral("<data>"), data.path());
    QCOMPARE(qEnvironmentVariable(Variable), path);
    if (path.startsWith(data.path()))
        QVERIFY(QFileInfo(path).isDir());
    else
        QCOMPARE(QDir(data.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_MAIN(TestLogFolder)
#include "tst_logfolder.moc"
