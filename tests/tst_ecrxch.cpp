// ecr-xch as a service engineer runs it: a process on an emulated device kept in a state file,
// with data folders of its own.
#include "DeviceDifferences.h"
#include "FpEmulator.h"
#include "TestSupport.h"
#include "exchange/Cp1251.h"
#include "exchange/SettingGroups.h"
#include "exchangeui/FileChooser.h"
#include "exchangeui/Wizard_Export.h"
#include "exchangeui/Wizard_SelectSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

const QDateTime FixedClock(QDate(2026, 12, 25), QTime(9, 15, 0));

struct RRun
{
    int Status = -1;
    QString Out;
    QString Err;
};

// An exchange file in the export's form: Windows-1251, CR LF.
QByteArray ExchangeText(const QString &Text)
{
    QString Lines = Text;
    Lines.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return ToCp1251(Lines);
}

} // namespace

class TestEcrXch : public QObject
{
    Q_OBJECT

private:
    RRun Run(const QStringList &Arguments) const;
    QString StateFile() const { return FDir.filePath(QStringLiteral("device.json")); }
    QString DeviceSpec() const { return QStringLiteral("state:") + StateFile(); }
    QString BackupFolder() const { return FDir.filePath(QStringLiteral("data/Orvan/DRIVERS/backups")); }
    std::unique_ptr<FpEmulator> LoadDevice() const;
    void SaveDevice(const FpEmulator &Device) const;

    QTemporaryDir FDir;

private Q_SLOTS:
    void init();
    void exportMatchesDialog_data();
    void exportMatchesDialog();
    void importBackupAndUndo();
    void failedImportTellsWhereItStopped();
    void diff_data();
    void diff();
    void passwordsNeverShown_data();
    void passwordsNeverShown();
    void errorsAreOneLine_data();
    void errorsAreOneLine();
    void repeatedSettingShownAsWritten_data();
    void repeatedSettingShownAsWritten();
};

RRun TestEcrXch::Run(const QStringList &Arguments) const
{
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("HOME"), FDir.path());
    Environment.insert(QStringLiteral("XDG_DATA_HOME"), FDir.filePath(QStringLiteral("data")));
    Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FDir.filePath(QStringLiteral("config")));
    Process.setProcessEnvironment(Environment);
    Process.setWorkingDirectory(FDir.path());
    Process.start(QStringLiteral(ECRXCH_PROGRAM), Arguments);
    RRun Result;
    if (!Process.waitForFinished(120000) || Process.exitStatus() != QProcess::NormalExit)
        return Result;
    Result.Status = Process.exitCode();
    Result.Out = QString::fromUtf8(Process.readAllStandardOutput());
    Result.Err = QString::fromUtf8(Process.readAllStandardError());
    return Result;
}

std::unique_ptr<FpEmulator> TestEcrXch::LoadDevice() const
{
    auto Device = std::make_unique<FpEmulator>();
    QString Error;
    if (!Device->loadState(StateFile(), &Error))
        qWarning("%s", qPrintable(Error));
    return Device;
}

void TestEcrXch::SaveDevice(const FpEmulator &Device) const
{
    QString Error;
    QVERIFY2(Device.saveState(StateFile(), &Error), qPrintable(Error));
}

void TestEcrXch::init()
{
    QVERIFY(FDir.isValid());
    QDir(FDir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(FDir.path()));
    FpEmulator Device;
    Device.setDeviceTime(FixedClock);
    Device.setDeviceValue(60, 7);
    Device.setDeviceCaption(70, QStringLiteral("г. Тверь, ул. Новая, д. 1"));
    SaveDevice(Device);
}

void TestEcrXch::exportMatchesDialog_data()
{
    QTest::addColumn<QStringList>("groups");    // --groups, none for everything
    QTest::addColumn<QStringList>("unchecked"); // what the operator unchecks in the tree

    QTest::newRow("everything") << QStringList() << QStringList();
    QTest::newRow("one group by name")
        << QStringList{QStringLiteral("--groups"), QStringLiteral("Оплата")}
        << QStringList{QStringLiteral("Основные"), QStringLiteral("Клише/реклама")};
    QTest::newRow("two groups by number")
        << QStringList{QStringLiteral("--groups"), QStringLiteral("1,3")} << QStringList{QStringLiteral("Оплата")};
    QTest::newRow("every group named is everything")
        << QStringList{QStringLiteral("--groups"), QStringLiteral("Основные,Оплата,Клише/реклама")} << QStringList();
}

void TestEcrXch::exportMatchesDialog()
{
    QFETCH(QStringList, groups);
    QFETCH(QStringList, unchecked);

    // The dialog's "Экспорт" on the same state: the tree answered, then the file chooser.
    const QString DialogFile = FDir.filePath(QStringLiteral("dialog.xch"));
    const std::unique_ptr<FpEmulator> Device = LoadDevice();
    WhenModalNamed(QStringLiteral("frmWizard_SelectSettings"), [unchecked](QWidget *W) {
        auto *Form = qobject_cast<TfrmWizard_SelectSettings *>(W);
        QVERIFY(Form);
        for (const QString &Title : unchecked) {
            const QList<QTreeWidgetItem *> Found = Form->TVSettings->findItems(Title, Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(Found.size(), 1);
            TfrmWizard_SelectSettings::ToggleNodeState(Found.first());
        }
        Form->UpdateOKButton();
        Form->btnOK->click();
    });
    const TFileChooser Previous = SetFileChooser([DialogFile](QWidget *, TFileDialogKind) { return DialogFile; });
    const bool Exported = ExportSettings(DriverOf(*Device), FR106SettingNodes());
    SetFileChooser(Previous);
    QVERIFY(Exported);

    const QString ToolFile = FDir.filePath(QStringLiteral("tool.xch"));
    const RRun Tool = Run(QStringList{QStringLiteral("--device"), DeviceSpec()} << QStringLiteral("export") << groups << ToolFile);
    QVERIFY2(Tool.Status == 0, qPrintable(Tool.Err));
    QVERIFY(Tool.Err.isEmpty()); // no bar when stderr is no terminal

    const QByteArray Expected = FileBytes(DialogFile);
    QVERIFY(Expected.contains("Date=25.12.2026\r\nTime=09:15:00\r\n"));
    QCOMPARE(FileBytes(ToolFile), Expected);
    // Only the whole selection takes the pictures.
    QCOMPARE(Expected.contains("[Pictures]"), unchecked.isEmpty());
}

void TestEcrXch::importBackupAndUndo()
{
    const std::unique_ptr<FpEmulator> Before = LoadDevice();
    const QString File = FDir.filePath(QStringLiteral("settings.xch"));
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n2=1\n15=1\n"
                                                "[Captions]\n70=\"ул. Лесная, 9\"\n66=\"НАЛИЧНЫЕ\"\n"
                                                "[Pictures]\n1=00FF\n2=\n")));
    const QByteArray State = FileBytes(StateFile());

    const RRun Dry = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--dry-run"), File});
    QVERIFY2(Dry.Status == 0, qPrintable(Dry.Err));
    QCOMPARE(FileBytes(StateFile()), State);
    QVERIFY(!QFileInfo::exists(BackupFolder()));
    QVERIFY2(Dry.Out.contains(QStringLiteral("[Values] 60: 7 → 9\n")), qPrintable(Dry.Out));
    QVERIFY(Dry.Out.contains(QStringLiteral("[Captions] 66: \"НАЛИЧНЫМИ\" → \"НАЛИЧНЫЕ\"\n")));
    QVERIFY(Dry.Out.contains(QStringLiteral("[Pictures]: 2 pictures (3 records) → 1 picture (1 record)\n")));
    QVERIFY(Dry.Out.contains(QStringLiteral("5 entries would change, 0 are the same, 1 would be passed over")));

    const RRun Import = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), File});
    QVERIFY2(Import.Status == 0, qPrintable(Import.Err));
    const QRegularExpressionMatch Backup =
        QRegularExpression(QStringLiteral("^Backup: (.*/0106004217-\\d{8}T\\d{6}Z\\.xch)$"), QRegularExpression::MultilineOption)
            .match(Import.Out);
    QVERIFY2(Backup.hasMatch(), qPrintable(Import.Out));
    const QString BackupFile = Backup.captured(1);
    QCOMPARE(QFileInfo(BackupFile).absolutePath(), QFileInfo(BackupFolder()).absoluteFilePath());
    QVERIFY(Import.Out.contains(QStringLiteral(": 6 entries written, 1 passed over.")));
    QCOMPARE(Differences(*Before, *LoadDevice()), (QStringList{QStringLiteral("V2"), QStringLiteral("V60"),
                                                             QStringLiteral("C66"), QStringLiteral("C70"),
                                                             QStringLiteral("pictures")}));

    // The backup holds exactly what the import changed, and importing it undoes the import.
    const RRun Shown = Run({QStringLiteral("show"), BackupFile});
    QVERIFY(Shown.Out.contains(QStringLiteral("[Values]\n2 = 2  (Оплата)\n60 = 7\n[Captions]\n66 = \"НАЛИЧНЫМИ\"  (Оплата)\n"
                                              "70 = \"г. Тверь, ул. Новая, д. 1\"  (Клише/реклама)\n[Pictures]\n")));
    const RRun Undo = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--no-backup"), BackupFile});
    QVERIFY2(Undo.Status == 0, qPrintable(Undo.Err));
    QVERIFY(!Undo.Out.contains(QStringLiteral("Backup:")));
    QCOMPARE(Differences(*Before, *LoadDevice()), QStringList());
    QCOMPARE(QDir(BackupFolder()).entryList(QDir::Files), QStringList{QFileInfo(BackupFile).fileName()});

    // An empty picture memory is given back empty.
    const std::unique_ptr<FpEmulator> Empty = LoadDevice();
    Empty->setPictures({});
    SaveDevice(*Empty);
    const RRun Second = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--json"), File});
    QCOMPARE(Second.Status, 0);
    const QJsonObject Report = QJsonDocument::fromJson(Second.Out.toUtf8()).object();
    QCOMPARE(Report.value(QStringLiteral("written")).toInt(), 6);
    QCOMPARE(LoadDevice()->pictures().size(), 1);
    QCOMPARE(Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), QStringLiteral("--no-backup"),
                  Report.value(QStringLiteral("backup")).toString()})
                 .Status,
             0);
    QCOMPARE(Differences(*Empty, *LoadDevice()), QStringList());
}

void TestEcrXch::failedImportTellsWhereItStopped()
{
    // The device takes no picture record with a control character in it.
    const QString File = FDir.filePath(QStringLiteral("broken.xch"));
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n[Pictures]\n1=00\t11\n")));
    const RRun Import = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("import"), File});
    QCOMPARE(Import.Status, 2);
    QCOMPARE(Import.Err.count(QLatin1Char('\n')), 1);
    QVERIFY2(Import.Err.contains(QStringLiteral("раздел [Pictures], ключ \"1\"")), qPrintable(Import.Err));
    QVERIFY(Import.Err.contains(QStringLiteral(" Entries written before it: 1.")));
    const QStringList Backups = QDir(BackupFolder()).entryList(QDir::Files);
    QCOMPARE(Backups.size(), 1);
    QVERIFY(Import.Err.contains(QStringLiteral("The backup is %1").arg(QDir(BackupFolder()).filePath(Backups.first()))));
    // What was written stays in the device, and in its state file.
    QCOMPARE(LoadDevice()->value(60), 9.0);
}

void TestEcrXch::diff_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("state"); // of the file's first entry, in the JSON form
    QTest::addColumn<QString>("line");  // of the text form

    QTest::newRow("same") << QStringLiteral("[Values]\n60=7\n[Captions]\n66=\"НАЛИЧНЫМИ\"\n") << 0 << QStringLiteral("same")
                          << QStringLiteral("[Values] 60: same: 7");
    QTest::newRow("a value differs") << QStringLiteral("[Values]\n60=8\n") << 1 << QStringLiteral("differs")
                                     << QStringLiteral("[Values] 60: differs: device 7, file 8");
    QTest::newRow("a text differs") << QStringLiteral("[Captions]\n66=\"КАРТА\x7F)\"\n") << 1 << QStringLiteral("differs")
                                    << QStringLiteral("[Captions] 66: differs: device \"НАЛИЧНЫМИ\", file \"КАРТА\\t\"");
    QTest::newRow("pictures differ") << QStringLiteral("[Pictures]\n1=00FF\n2=\n") << 1 << QStringLiteral("differs")
                                     << QStringLiteral("[Pictures]: differs: device 2 pictures (3 records), file 1 picture (1 record)");
    QTest::newRow("not supported") << QStringLiteral("[Values]\n15=1\n") << 1 << QStringLiteral("not-supported")
                                   << QStringLiteral("[Values] 15: not supported by the device");
    QTest::newRow("not in range") << QStringLiteral("[Captions]\n400=\"X\"\n") << 1 << QStringLiteral("out-of-range")
                                  << QStringLiteral("[Captions] 400: not in the device's range");
    QTest::newRow("a damaged value") << QStringLiteral("[Values]\n60=7\n61=семь\n") << 2 << QString()
                                     << QStringLiteral("ключ \"61\": Значение не является числом: \"семь\".");
}

void TestEcrXch::diff()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, state);
    QFETCH(QString, line);

    const QString File = FDir.filePath(QStringLiteral("diff.xch"));
    StoreFile(File, ExchangeText(file));
    const RRun Text = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("diff"), File});
    QCOMPARE(Text.Status, status);
    QVERIFY2((status == 2 ? Text.Err : Text.Out).contains(line), qPrintable(Text.Out + Text.Err));

    const RRun Json = Run({QStringLiteral("--device"), DeviceSpec(), QStringLiteral("diff"), QStringLiteral("--json"), File});
    QCOMPARE(Json.Status, status);
    const QJsonObject Report = QJsonDocument::fromJson(Json.Out.toUtf8()).object();
    if (status == 2) {
        QVERIFY(Report.value(QStringLiteral("error")).toString().contains(line));
        return;
    }
    QCOMPARE(Report.value(QStringLiteral("changed")).toBool(), status == 1);
    QCOMPARE(Report.value(QStringLiteral("entries")).toArray().first().toObject().value(QStringLiteral("state")).toString(),
             state);
}

void TestEcrXch::passwordsNeverShown_data()
{
    QTest::addColumn<QStringList>("arguments");

    const QString Dev = QStringLiteral("--device");
    QTest::newRow("show") << QStringList{QStringLiteral("show")};
    QTest::newRow("show --json") << QStringList{QStringLiteral("show"), QStringLiteral("--json")};
    QTest::newRow("diff") << QStringList{Dev, DeviceSpec(), QStringLiteral("diff")};
    QTest::newRow("diff --json") << QStringList{Dev, DeviceSpec(), QStringLiteral("diff"), QStringLiteral("--json")};
    QTest::newRow("dry run") << QStringList{Dev, DeviceSpec(), QStringLiteral("import"), QStringLiteral("--dry-run")};
    QTest::newRow("dry run --json")
        << QStringList{Dev, DeviceSpec(), QStringLiteral("import"), QStringLiteral("--dry-run"), QStringLiteral("--json")};
    QTest::newRow("import") << QStringList{Dev, DeviceSpec(), QStringLiteral("import")};
    QTest::newRow("import --json") << QStringList{Dev, DeviceSpec(), QStringLiteral("import"), QStringLiteral("--json")};
    QTest::newRow("export --json") << QStringList{Dev, DeviceSpec(), QStringLiteral("export"), QStringLiteral("--json")};
}

void TestEcrXch::passwordsNeverShown()
{
    QFETCH(QStringList, arguments);

    const std::unique_ptr<FpEmulator> Device = LoadDevice();
    Device->setDeviceCaption(121, QStringLiteral("Dq7w"));
    Device->setDeviceCaption(249, QStringLiteral("Vx3k"));
    SaveDevice(*Device);
    const QString File = FDir.filePath(QStringLiteral("secret.xch"));
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n[Captions]\n121=\"Kj5r\"\n249=\"Hm2s\"\n66=\"КАРТОЙ\"\n")));

    const RRun Result = Run(arguments << File);
    QVERIFY2(Result.Status == 0 || Result.Status == 1, qPrintable(Result.Err));
    QString Seen = Result.Out + Result.Err;
    for (const QString &Name : QDir(BackupFolder()).entryList(QDir::Files))
        Seen += QString::fromUtf8(FileBytes(QDir(BackupFolder()).filePath(Name)));
    Seen += QString::fromUtf8(FileBytes(File));
    for (const char *Secret : {"Dq7w", "Vx3k"})
        QVERIFY2(!Seen.contains(QLatin1String(Secret)), Secret);
    // The file's own passwords only in the file itself.
    const QString Printed = Result.Out + Result.Err;
    for (const char *Secret : {"Kj5r", "Hm2s"})
        QVERIFY2(!Printed.contains(QLatin1String(Secret)), Secret);
    if (arguments.first() == QLatin1String("show"))
        QCOMPARE(Printed.count(QStringLiteral("***")), 2);
}

void TestEcrXch::errorsAreOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("content"); // of FILE; null for none
    QTest::addColumn<QString>("message");

    const QString Dev = QStringLiteral("--device");
    const QString Missing = QStringLiteral("nothere.xch");
    QTest::newRow("missing file") << QStringList{QStringLiteral("show"), Missing} << QByteArray()
                                  << QStringLiteral("Файл nothere.xch не найден.");
    QTest::newRow("a folder") << QStringList{Dev, DeviceSpec(), QStringLiteral("import"), FDir.path()} << QByteArray()
                              << QStringLiteral("папка, а не файл настроек.");
    QTest::newRow("no exchange file") << QStringList{Dev, DeviceSpec(), QStringLiteral("diff"), QStringLiteral("file.xch")}
                                      << QByteArray("just text\n") << QStringLiteral("не является файлом обмена настройками");
    QTest::newRow("a key that is no number")
        << QStringList{Dev, DeviceSpec(), QStringLiteral("import"), QStringLiteral("file.xch")}
        << ExchangeText(QStringLiteral("[Values]\n60=9\nsixty=1\n"))
        << QStringLiteral("Файл file.xch, раздел [Values], ключ \"sixty\": Ключ не является целым числом.");
    QTest::newRow("unknown device spec") << QStringList{Dev, QStringLiteral("com1"), QStringLiteral("export"), QStringLiteral("x.xch")}
                                         << QByteArray() << QStringLiteral("unknown device spec \"com1\"");
    QTest::newRow("unknown group") << QStringList{Dev, DeviceSpec(), QStringLiteral("export"), QStringLiteral("--groups"),
                                                  QStringLiteral("Оплата,Касса"), QStringLiteral("x.xch")}
                                   << QByteArray() << QStringLiteral("unknown group \"Касса\"");
    QTest::newRow("a folder as export target")
        << QStringList{Dev, DeviceSpec(), QStringLiteral("export"), FDir.path()} << QByteArray() << FDir.path();
    QTest::newRow("damaged state file") << QStringList{Dev, QStringLiteral("state:file.xch"), QStringLiteral("export"), QStringLiteral("x.xch")}
                                        << QByteArray("{ not json")
                                        << QStringLiteral("cannot load the device state from file.xch: not a JSON document");
    // An import saves the device: here the exchange file itself is named as the state file, which
    // as JSON is damaged.
    QTest::newRow("damaged state file, import")
        << QStringList{Dev, QStringLiteral("state:file.xch"), QStringLiteral("import"), QStringLiteral("file.xch")}
        << ExchangeText(QStringLiteral("[Values]\n60=9\n"))
        << QStringLiteral("cannot load the device state from file.xch: not a JSON document");
    QTest::newRow("a folder as state file")
        << QStringList{Dev, QStringLiteral("state:") + FDir.path(), QStringLiteral("import"), QStringLiteral("file.xch")}
        << ExchangeText(QStringLiteral("[Values]\n60=9\n"))
        << QStringLiteral("it is a folder, not a state file; move it away or name another state file");
    QTest::newRow("a file cut short") << QStringList{Dev, DeviceSpec(), QStringLiteral("import"), QStringLiteral("file.xch")}
                                      << ExchangeText(QStringLiteral("[Values]\n60=9\n61=1"))
                                      << QStringLiteral("Файл file.xch оборван: его последняя строка не закончена.");
    QTest::newRow("a file short of its count")
        << QStringList{Dev, DeviceSpec(), QStringLiteral("diff"), QStringLiteral("file.xch")}
        << ExchangeText(QStringLiteral("[ECR]\nEntries=3\n[Values]\n60=9\n61=1\n"))
        << QStringLiteral("Файл file.xch оборван или дополнен: в нём записей 2");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("fetch"), Missing} << QByteArray()
                                     << QStringLiteral("unknown command \"fetch\"");
}

void TestEcrXch::errorsAreOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    if (!content.isNull())
        StoreFile(FDir.filePath(QStringLiteral("file.xch")), content);
    const QByteArray State = FileBytes(StateFile());
    const RRun Result = Run(arguments);
    QCOMPARE(Result.Status, 2);
    QVERIFY(Result.Out.isEmpty());
    QVERIFY2(Result.Err.startsWith(QStringLiteral("ecr-xch: ")) && Result.Err.count(QLatin1Char('\n')) == 1,
             qPrintable(Result.Err));
    QVERIFY2(Result.Err.contains(message), qPrintable(Result.Err));
    QCOMPARE(FileBytes(StateFile()), State);
    if (!content.isNull())
        QCOMPARE(FileBytes(FDir.filePath(QStringLiteral("file.xch"))), content);
    QVERIFY(!QFileInfo::exists(BackupFolder()));
}

void TestEcrXch::repeatedSettingShownAsWritten_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QString Dev = QStringLiteral("--device");
    QTest::newRow("show") << QStringList{QStringLiteral("show")};
    QTest::newRow("show --json") << QStringList{QStringLiteral("show"), QStringLiteral("--json")};
    QTest::newRow("diff") << QStringList{Dev, DeviceSpec(), QStringLiteral("diff")};
    QTest::newRow("diff --json") << QStringList{Dev, DeviceSpec(), QStringLiteral("diff"), QStringLiteral("--json")};
    QTest::newRow("dry run") << QStringList{Dev, DeviceSpec(), QStringLiteral("import"), QStringLiteral("--dry-run")};
    QTest::newRow("import") << QStringList{Dev, DeviceSpec(), QStringLiteral("import")};
    QTest::newRow("import --json") << QStringList{Dev, DeviceSpec(), QStringLiteral("import"), QStringLiteral("--json")};
}

void TestEcrXch::repeatedSettingShownAsWritten()
{
    // What show and diff tell of a setting the file sets twice is what import writes: the first
    // entry. Each of them warns of the entry left out.
    QFETCH(QStringList, arguments);
    const QString File = FDir.filePath(QStringLiteral("twice.xch"));
    StoreFile(File, ExchangeText(QStringLiteral("[Values]\n60=9\n60=2\n[Captions]\n70=\"Первый\"\n70=\"Второй\"\n")));
    const bool Json = arguments.contains(QStringLiteral("--json"));
    const RRun Result = Run(arguments << File);
    QVERIFY2(Result.Status == 0 || Result.Status == 1, qPrintable(Result.Err));
    const QStringList Warnings = Result.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(Warnings.size(), 2);
    QVERIFY2(Warnings.at(0).startsWith(QStringLiteral("ecr-xch: warning: ")) && Warnings.at(0).contains(QStringLiteral("ключ \"60\"")),
             qPrintable(Result.Err));
    QVERIFY2(Warnings.at(1).contains(QStringLiteral("[Captions], ключ \"70\"")), qPrintable(Result.Err));
    QVERIFY(!Result.Out.contains(QStringLiteral("Второй")));
    if (Json) {
        const QJsonObject Report = QJsonDocument::fromJson(Result.Out.toUtf8()).object();
        QCOMPARE(Report.value(QStringLiteral("warnings")).toArray().size(), 2);
    } else if (arguments.first() == QLatin1String("show")) {
        QCOMPARE(Result.Out.count(QStringLiteral("60 = ")), 1);
        QVERIFY(Result.Out.contains(QStringLiteral("60 = 9")));
    } else if (arguments.contains(QStringLiteral("diff"))) {
        QVERIFY2(Result.Out.contains(QStringLiteral("differs: device 7, file 9")), qPrintable(Result.Out));
        QVERIFY2(Result.Out.contains(QStringLiteral("0 passwords not compared")), qPrintable(Result.Out));
        QCOMPARE(Result.Out.count(QStringLiteral("[Values] 60")), 1);
    }
    const std::unique_ptr<FpEmulator> Device = LoadDevice();
    const bool Imported = arguments.contains(QStringLiteral("import")) && !arguments.contains(QStringLiteral("--dry-run"));
    QCOMPARE(Device->value(60), Imported ? 9.0 : 7.0);
    if (Imported)
        QCOMPARE(Device->caption(70), QStringLiteral("Первый"));
}

QTEST_MAIN(TestEcrXch)
#include "tst_ecrxch.moc"
