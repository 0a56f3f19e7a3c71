#include "FileSizeLimit.h"
#include "FpEmulator.h"
#include "TestSupport.h"
#include "components/QalNumberEdit.h"
#include "components/QalProgressForm.h"
#include "exchange/Cp1251.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsExport.h"
#include "exchange/SettingsImport.h"
#include "exchangeui/FileChooser.h"
#include "exchangeui/Wizard_Export.h"
#include "exchangeui/Wizard_Import.h"
#include "exchangeui/Wizard_SelectSettings.h"
#include "models/Wizard_Models_FR106.h"
#include "pages/Wizard_CommonSP.h"
#include "platform/CheckBox.h"
#include "platform/Exception.h"
#include "driver/DriverResults.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Value purposes run from 0 to 346 and caption purposes from 0 to 302. A full export is expected
// to walk exactly these ranges, so the counts must change together with the exporter's.
constexpr int ValuePurposeCount = 347;
constexpr int CaptionPurposeCount = 303;

// Lists the keys through the INI layer instead of searching the raw bytes. A section the file
// lacks gives an empty list. Callers compare the result as a list, so the order of the keys counts
// too.
QStringList Keys(const QString &Path, const QByteArray &Section)
{
    const TIniFile File(Path);
    QStringList Result;
    for (const QByteArray &Key : File.ReadSection(Section))
        Result << QString::fromLatin1(Key);
    return Result;
}

// The purposes a device delivers, asked through its driver members one by one.
QStringList DeliveredValues(FpEmulator &Device)
{
    QStringList Result;
    // Purposes are tried in ascending order, and a zero answer means that the device delivers one.
    // The result can thus be compared directly with the key order of an exported file. Every probe
    // enters the device's trace, so callers use a separate device for this.
    for (int P = 0; P < ValuePurposeCount; ++P) {
        Device.setProperty("ValuePurpose", P);
        if (Device.GetValue() == 0)
            Result << QString::number(P);
    }
    return Result;
}

// Works like DeliveredValues, but the result also holds the password captions the device delivers.
// Callers have to take out 121 and 249 before comparing with an exported file.
QStringList DeliveredCaptions(FpEmulator &Device)
{
    QStringList Result;
    for (int P = 0; P < CaptionPurposeCount; ++P) {
        Device.setProperty("CaptionPurpose", P);
        if (Device.GetCaption() == 0)
            Result << QString::number(P);
    }
    return Result;
}

// Answers the file dialogs with a fixed path (empty = cancel) and counts the questions.
class TChooserAnswer
{
public:
    // The installed function holds a pointer to this object and adds to its Kinds, so the object
    // has to stay alive, in place, for as long as a file question may come.
    explicit TChooserAnswer(const QString &Path)
    {
        SetFileChooser([this, Path](QWidget *, TFileDialogKind Kind) {
            Kinds << Kind;
            return Path;
        });
    }
    // Takes the answer away at the end of the scope, before the captured pointer goes stale. This
    // also happens when a failed check leaves the test early.
    ~TChooserAnswer() { SetFileChooser({}); }
    QList<TFileDialogKind> Kinds;
};

// Confirms the selection tree, first unchecking the nodes with the given titles.
void ConfirmTree(const QStringList &Unchecked = {})
{
    // Only arms the handler; the tree opens later, inside ExportSettings. The list is captured by
    // value because this function has returned by the time the handler runs.
    WhenModalNamed(QStringLiteral("frmWizard_SelectSettings"), [Unchecked](QWidget *W) {
        auto *Form = qobject_cast<TfrmWizard_SelectSettings *>(W);
        QVERIFY(Form);
        for (const QString &Title : Unchecked) {
            const QList<QTreeWidgetItem *> Found = Form->TVSettings->findItems(Title, Qt::MatchExactly | Qt::MatchRecursive);
            // A title has to be unique in the whole tree. With none or several matches the handler
            // stops here, without unchecking a node chosen by chance.
            QCOMPARE(Found.size(), 1);
            TfrmWizard_SelectSettings::ToggleNodeState(Found.first());
        }
        // ToggleNodeState is given only the tree item, so the button's state is brought up to date
        // by hand. A click on a disabled button would do nothing and leave the modal form open.
        Form->UpdateOKButton();
        Form->btnOK->click();
    });
}

// Like ConfirmTree, this has to be called before the export that opens the tree.
void CancelTree()
{
    WhenModalNamed(QStringLiteral("frmWizard_SelectSettings"),
                   [](QWidget *W) { qobject_cast<TfrmWizard_SelectSettings *>(W)->btnCancel->click(); });
}

// The error an exchange raised, or an empty text when it ran through.
template <typename Action>
QString ErrorOf(Action &&Run)
{
    // Only Exception is turned into text; anything else thrown passes on to the caller. Run may
    // end with a failed QVERIFY, which returns from the action without throwing and so gives an
    // empty text here.
    try {
        Run();
    } catch (const Exception &Error) {
        return Error.message();
    }
    return QString();
}

// Serves texts with spaces or Cyrillic letters, which a list split at spaces could not hold.
QStringList Texts(std::initializer_list<const char *> Items)
{
    QStringList Result;
    for (const char *Item : Items)
        Result << QString::fromUtf8(Item);
    return Result;
}

// Reduces the device's trace to the wanted members while keeping order and repetitions. A test can
// then compare an exact call sequence without naming the unrelated calls in between.
QStringList Members(const FpEmulator &Device, const QStringList &Wanted)
{
    QStringList Result;
    for (const QString &Member : DriverCalls(Device)) {
        if (Wanted.contains(Member))
            Result << Member;
    }
    return Result;
}

} // namespace

class TestExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void exportAllTakesEveryDeliveredSetting();
    void exportWritesTheFormatsBytes();
    void exportOfAChoiceTakesOnlyItsPurposes();
    void cancellingExportWritesNothing();
    void exportReadAnswers_data();
    void exportReadAnswers();
    void exportIntoAnUnwritablePlace_data();
    void exportIntoAnUnwritablePlace();
    void exportOnAFullDisk();
    void exportUnderTheLongestName();
    void exportFileIsItsEntriesWrittenInOrder();
    void exportOnADiskThatFillsUpAtTheEnd_data();
    void exportOnADiskThatFillsUpAtTheEnd();
    void passwordsAreNeverExported();
    void exportPictureAnswers_data();
    void exportPictureAnswers();

    void importRoundTrip();
    void importAppliesValuesFirstAndDecodes();
    void importWriteAnswers_data();
    void importWriteAnswers();
    void importOfDamagedFiles_data();
    void importOfDamagedFiles();
    void importRefusesFilesCutShortOrMisEncoded_data();
    void importRefusesFilesCutShortOrMisEncoded();
    void importWritesARepeatedSettingOnce();
    void importOfMissingOrUnreadableFiles_data();
    void importOfMissingOrUnreadableFiles();
    void importCancelled();
    void importPicturesInFileOrder_data();
    void importPicturesInFileOrder();
    void importWritesTheSpeedLast_data();
    void importWritesTheSpeedLast();

    void fileDialogs();
    void dialogButtons();
    void failedImportReadsThePagesAgain_data();
    void failedImportReadsThePagesAgain();

private:
    // Name may contain a subfolder, such as "locked/x.xch"; nothing is created here.
    QString Path(const QString &Name) const { return m_dir->filePath(Name); }
    // Runs a full export with the whole tree confirmed and returns the error text, which is empty
    // on success.
    QString ExportAll(FpEmulator &Device, const QString &Name);

    // Replaced before each row, so the folder listings in the tests contain only what that row
    // made.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestExchange::init()
{
    // The wait after a speed change becomes a no-op, so imports that write the speed do not slow
    // the run. importWritesTheSpeedLast puts its own function here to observe the wait.
    SpeedChangePauseFunction() = [](int) {};
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Number formatting and parsing may depend on the default locale. Tests that need a decimal
    // comma switch to Russian themselves, and cleanup switches back, even after a failed check.
    QLocale::setDefault(QLocale::c());
}

void TestExchange::cleanup()
{
    SpeedChangePauseFunction() = {};
    SetFileChooser({});
    QLocale::setDefault(QLocale::c());
    // Destroying the object deletes the folder with its content. A test that removes permissions
    // inside it has to give them back before this point.
    m_dir.reset();
}

QString TestExchange::ExportAll(FpEmulator &Device, const QString &Name)
{
    // Both answers must be ready before ExportSettings starts, since it opens the tree first and
    // asks for the file only once the tree is confirmed.
    const TChooserAnswer Answer(Path(Name));
    ConfirmTree();
    // An export that reports being cancelled fails the QVERIFY inside the lambda, so an empty
    // result cannot hide it: the test is already marked as failed.
    return ErrorOf([&] { QVERIFY(ExportSettings(DriverOf(Device), FR106SettingNodes())); });
}

void TestExchange::exportAllTakesEveryDeliveredSetting()
{
    FpEmulator Device;
    // Both passwords get a text, so their absence from the file comes from the exporter leaving
    // them out and not from a device that has nothing to deliver.
    Device.setDeviceCaption(121, QStringLiteral("1234"));
    Device.setDeviceCaption(249, QStringLiteral("5678"));
    // The expectation is gathered from a second device, so that its probes do not mix with the
    // reads counted on the exported one.
    FpEmulator Oracle;
    QStringList Captions = DeliveredCaptions(Oracle);
    // Makes sure the removal below has something to remove; otherwise the comparison of the
    // captions would say nothing about the password.
    QVERIFY(Captions.contains(QStringLiteral("121")));
    Captions.removeAll(QStringLiteral("121"));
    Captions.removeAll(QStringLiteral("249"));

    QCOMPARE(ExportAll(Device, QStringLiteral("all.xch")), QString());
    const QString File = Path(QStringLiteral("all.xch"));
    QCOMPARE(Keys(File, "Values"), DeliveredValues(Oracle));
    QCOMPARE(Keys(File, "Captions"), Captions);
    QCOMPARE(Keys(File, "Pictures"), Words("1 2 3 4 5"));
    // The passwords are never asked for.
    QVERIFY(!ReadPurposes(Device).contains(QStringLiteral("C121")));
    QVERIFY(!ReadPurposes(Device).contains(QStringLiteral("C249")));
    // One read per purpose, delivered or not, less the two passwords: 347 + 303 - 2 = 648.
    QCOMPARE(ReadPurposes(Device).size(), ValuePurposeCount + CaptionPurposeCount - 2);
    // Nothing but the file is left in its folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("all.xch")});

    // Every purpose walked is a step, the passwords' included; the pictures take none here.
    TQalProgressForm Progress(0, ExportLimits::Steps);
    // The entries are thrown away, as only the progress matters here. The exporter hands each
    // entry to a function and does not need a file.
    TSettingsExporter Exporter(DriverOf(Device), [](const QByteArray &, const QByteArray &, const QByteArray &) {}, &Progress);
    Exporter.ExportAllSettings();
    // 347 + 303 = 650 steps. The passwords count as steps although they are not read, which is why
    // this is two more than the number of reads.
    QCOMPARE(Progress.ProgressPos(), ValuePurposeCount + CaptionPurposeCount);
}

void TestExchange::exportWritesTheFormatsBytes()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    FpEmulator Device;
    Device.setDeviceTime(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    Device.setDeviceValue(2, 12.5);
    Device.setDeviceValue(3, 0);
    Device.setDeviceCaption(66, QStringLiteral("  НАЛ\tИЧНЫЕ "));
    Device.setDeviceCaption(69, QStringLiteral("ab\r\ncd"));
    Device.setDeviceCaption(70, QString());
    Device.setDeviceCaption(71, QStringLiteral("\"ООО\" Ромашка"));
    Device.setPictures({{QStringLiteral("0A0B"), QStringLiteral("0C0D")}, {QStringLiteral("FF")}});

    QCOMPARE(ExportAll(Device, QStringLiteral("bytes.xch")), QString());
    const QByteArray Bytes = FileBytes(Path(QStringLiteral("bytes.xch")));
    const QByteArray Header = ToCp1251(QStringLiteral("[ECR]\r\nModelNumber=%1\r\nModelDescription=ПИЛОТ ФР-106Ф\r\n"
                                                      "SerialNumber=0106004217\r\nVersion=3.0.2417\r\nCodePage=1251\r\n"
                                                      "Fiscal=Yes\r\nDate=07.03.2026\r\nTime=09:05:04\r\nEntries=%2\r\n[Values]\r\n")
                                          .arg(Device.property("Model").toInt())
                                          // every line but the header's ten and three section lines
                                          .arg(Bytes.count("\r\n") - 10 - 3));
    QVERIFY2(Bytes.startsWith(Header), Bytes.left(Header.size() + 20).constData());
    QVERIFY(!Bytes.contains("\xEF\xBB\xBF"));
    QCOMPARE(Bytes.count('\n'), Bytes.count("\r\n"));
    QCOMPARE(Bytes.count('\r'), Bytes.count("\r\n"));
    QVERIFY(Bytes.contains("\r\n2=12,5\r\n3=0\r\n"));
    QVERIFY(Bytes.contains(ToCp1251(QStringLiteral("\r\n66=\"  НАЛ\x7F)ИЧНЫЕ \"\r\n"))));
    QVERIFY(Bytes.contains("\r\n69=\"ab\x7F-\x7F*cd\"\r\n70=\"\"\r\n"));
    QVERIFY(Bytes.contains(ToCp1251(QStringLiteral("\r\n71=\"\"ООО\" Ромашка\"\r\n"))));
    QVERIFY(Bytes.endsWith("[Pictures]\r\n1=0A0B\r\n2=0C0D\r\n3=\r\n4=FF\r\n5=\r\n"));
    const int Values = int(Bytes.indexOf("[Values]"));
    const int Captions = int(Bytes.indexOf("[Captions]"));
    QVERIFY(Values > 0 && Captions > Values && Bytes.indexOf("[Pictures]") > Captions);
}

void TestExchange::exportOfAChoiceTakesOnlyItsPurposes()
{
    FpEmulator Device;
    const TChooserAnswer Answer(Path(QStringLiteral("part.xch")));
    // Unchecking one node leaves the rest of the tree selected. The purposes below are what
    // remains then.
    ConfirmTree({QStringLiteral("Оплата")});
    QVERIFY(ExportSettings(DriverOf(Device), FR106SettingNodes()));
    // The device is asked for the chosen purposes alone, values before captions, each group in
    // ascending order.
    QCOMPARE(ReadPurposes(Device), Words("V0 V46 V51 V52 V55 V207 C69 C70 C71 C72 C73 C74"));
    const QString File = Path(QStringLiteral("part.xch"));
    QCOMPARE(Keys(File, "Values"), Words("0 46 51 52 55 207"));
    QCOMPARE(Keys(File, "Captions"), Words("69 70 71 72 73 74"));
    QVERIFY(Keys(File, "Pictures").isEmpty());
    // With pictures not chosen, their memory is not even queried.
    QVERIFY(!DriverCalls(Device).contains(QStringLiteral("GetStatusPictureArray")));

    // Every purpose of the ranges is a step, and the pictures one more.
    TQalProgressForm Progress(0, ExportLimits::Steps);
    TSelectedSettings Choice;
    // A single value is chosen, yet the bar must run to its end: purposes that are not chosen
    // still count as steps.
    Choice.ValuePurposes.set(0);
    TSettingsExporter Exporter(DriverOf(Device), [](const QByteArray &, const QByteArray &, const QByteArray &) {}, &Progress);
    Exporter.ExportSelectedSettings(Choice);
    QCOMPARE(Progress.ProgressPos(), ExportLimits::Steps);
}

void TestExchange::cancellingExportWritesNothing()
{
    FpEmulator Device;
    const QString File = Path(QStringLiteral("old.xch"));
    StoreFile(File, "[Values]\r\n1=1\r\n");
    {
        const TChooserAnswer Answer(File);
        CancelTree();
        QVERIFY(!ExportSettings(DriverOf(Device), FR106SettingNodes()));
        QVERIFY(Answer.Kinds.isEmpty());
    }
    {
        const TChooserAnswer Answer{QString()};
        ConfirmTree();
        QVERIFY(!ExportSettings(DriverOf(Device), FR106SettingNodes()));
        QCOMPARE(Answer.Kinds, QList<TFileDialogKind>{TFileDialogKind::Save});
    }
    QVERIFY(DriverCalls(Device).isEmpty());
    QCOMPARE(FileBytes(File), QByteArray("[Values]\r\n1=1\r\n"));
}

void TestExchange::exportReadAnswers_data()
{
    QTest::addColumn<bool>("caption");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("skipped");
    for (const bool Caption : {false, true}) {
        const char *Kind = Caption ? "caption" : "value";
        // These answers to a read mean that the entry is left out and the walk goes on.
        for (const int Code : {-6, -12, -3839, -3840, -3841})
            QTest::addRow("%s %d skipped", Kind, Code) << Caption << Code << true;
        // These answers end the export. -4056 belongs here for a read, but an import carries on
        // after the same answer to a write.
        for (const int Code : {-3837, -3905, -1, -4056})
            QTest::addRow("%s %d fails", Kind, Code) << Caption << Code << false;
    }
}

void TestExchange::exportReadAnswers()
{
    QFETCH(bool, caption);
    QFETCH(int, code);
    QFETCH(bool, skipped);
    FpEmulator Device;
    const int Purpose = caption ? 67 : 41;
    if (caption)
        Device.injectCaptionFault(Purpose, code, FpEmulator::Access::Read);
    else
        Device.injectValueFault(Purpose, code, FpEmulator::Access::Read);
    const QString File = Path(QStringLiteral("target.xch"));
    const QByteArray Old = "[ECR]\r\nModelNumber=1\r\n[Values]\r\n999=5\r\n";
    StoreFile(File, Old);

    const QString Error = ExportAll(Device, QStringLiteral("target.xch"));
    const QByteArray Section = caption ? "Captions" : "Values";
    if (skipped) {
        QCOMPARE(Error, QString());
        QVERIFY(!Keys(File, Section).contains(QString::number(Purpose)));
        QVERIFY(Keys(File, Section).contains(QString::number(Purpose + 1)));
        QVERIFY(!Keys(File, "Values").contains(QStringLiteral("999")));
    } else {
        QCOMPARE(Error, FpEmulator::describe(code));
        // The old file stays as it was, and nothing half-written is left beside it.
        QCOMPARE(FileBytes(File), Old);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.xch")});
        QCOMPARE(ReadPurposes(Device).last(), QStringLiteral("%1%2").arg(caption ? 'C' : 'V').arg(Purpose));
    }
}

void TestExchange::exportIntoAnUnwritablePlace_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message"); // a part of the error, "%1" standing for the target
    QTest::newRow("missing folder") << QStringLiteral("missing/x.xch") << QStringLiteral("%1");
    QTest::newRow("target is a folder") << QStringLiteral("folder.xch") << QStringLiteral("%1: это папка");
    QTest::newRow("folder is a file") << QStringLiteral("plain/x.xch") << QStringLiteral("%1");
    // 256 characters are one more than the longest accepted name, which exportUnderTheLongestName
    // covers with 255.
    QTest::newRow("name too long") << QString(256, QLatin1Char('n')) << QStringLiteral("%1: имя файла длиннее");
    QTest::newRow("folder takes no file") << QStringLiteral("locked/x.xch") << QStringLiteral("%1");
    QTest::newRow("protected file") << QStringLiteral("protected.xch") << QStringLiteral("%1: файл защищён от записи");
}

void TestExchange::exportIntoAnUnwritablePlace()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.xch")));
    StoreFile(Path(QStringLiteral("plain")), "not a folder");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("locked")));
    StoreFile(Path(QStringLiteral("protected.xch")), "[Values]\r\n");
    const QFileDevice::Permissions ReadOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    QVERIFY(QFile::setPermissions(Path(QStringLiteral("locked")), ReadOnly));
    QVERIFY(QFile::setPermissions(Path(QStringLiteral("protected.xch")), QFileDevice::ReadOwner));
    const auto Unlock = qScopeGuard([this] {
        QFile::setPermissions(Path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    if (target.contains(QLatin1String("locked")) || target.contains(QLatin1String("protected"))) {
        if (QFile(Path(QStringLiteral("protected.xch"))).open(QIODevice::Append)) {
            if (RanAsUnprivilegedUser())
                return;
            QSKIP("permissions do not apply to this user");
        }
    }
    const QStringList Before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    FpEmulator Device;
    const QString Error = ExportAll(Device, target);
    QVERIFY2(Error.contains(message.arg(QDir::toNativeSeparators(Path(target)))), qPrintable(Error));
    // Told before the device is read, which takes minutes on a slow link.
    QVERIFY(DriverCalls(Device).isEmpty());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), Before);
}

void TestExchange::exportOnAFullDisk()
{
    FpEmulator Device;
    const QString File = Path(QStringLiteral("target.xch"));
    const QByteArray Old = "[ECR]\r\nModelNumber=1\r\n";
    StoreFile(File, Old);
    QString Error;
    {
        // Room for the header and a few values; a full export takes some 10 KiB.
        const TFileSizeLimit Full(2000);
        if (!Full.Supported())
            QSKIP("no file size limit here");
        Error = ExportAll(Device, QStringLiteral("target.xch"));
    }
    QVERIFY2(Error.contains(QDir::toNativeSeparators(File)), qPrintable(Error));
    QCOMPARE(FileBytes(File), Old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.xch")});
    QVERIFY(!ProgressShown());
}

namespace {

// A device whose export holds every kind of entry, its clock standing still.
void PrepareForBytes(FpEmulator &Device)
{
    // The header holds the date and time, so two exports of the same settings are byte-equal only
    // if both devices tell the same time.
    Device.setDeviceTime(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    Device.setDeviceValue(2, 12.5);
    Device.setDeviceCaption(66, QStringLiteral("  НАЛ\tИЧНЫЕ "));
    Device.setDeviceCaption(69, QStringLiteral("ab\r\ncd"));
    Device.setDeviceCaption(70, QString());
    Device.setPictures({{QStringLiteral("0A0B"), QStringLiteral("0C0D")}, {QStringLiteral("FF")}});
}

} // namespace

void TestExchange::exportFileIsItsEntriesWrittenInOrder()
{
    // The file the button leaves is byte for byte what the INI layer writes when it is handed
    // the same entries one by one, in the order the walk delivers them; an older file under
    // the name leaves nothing of itself.
    FpEmulator Device;
    PrepareForBytes(Device);
    const QString File = Path(QStringLiteral("target.xch"));
    StoreFile(File, "; old\r\n[Values]\r\n999=5\r\n[Other]\r\nk=v\r\n");
    QCOMPARE(ExportAll(Device, QStringLiteral("target.xch")), QString());

    FpEmulator Same;
    PrepareForBytes(Same);
    const QString Expected = Path(QStringLiteral("expected.xch"));
    {
        TIniFile Ini(Expected);
        int Entries = 0;
        TSettingsExporter Exporter(
            DriverOf(Same),
            [&Ini, &Entries](const QByteArray &Section, const QByteArray &Key, const QByteArray &Value) {
                Ini.WriteString(Section, Key, Value);
                Entries += Section == "ECR" ? 0 : 1;
            },
            nullptr);
        Exporter.ExportHeader();
        Exporter.ExportAllSettings();
        // and last the header's count of them
        Ini.WriteString("ECR", "Entries", QByteArray::number(Entries));
    }
    QVERIFY(FileBytes(Expected).contains("[Pictures]"));
    QCOMPARE(FileBytes(File), FileBytes(Expected));
}

void TestExchange::exportOnADiskThatFillsUpAtTheEnd_data()
{
    QTest::addColumn<qint64>("missing"); // bytes of the export that find no room
    // The export is cut off at its very last byte, where an error may appear only when the
    // buffered rest is flushed or the file is closed.
    QTest::newRow("one byte short") << qint64(1);
    QTest::newRow("just room") << qint64(0);
}

void TestExchange::exportOnADiskThatFillsUpAtTheEnd()
{
    QFETCH(qint64, missing);
    FpEmulator Device;
    PrepareForBytes(Device);
    QCOMPARE(ExportAll(Device, QStringLiteral("reference.xch")), QString());
    const QByteArray Reference = FileBytes(Path(QStringLiteral("reference.xch")));
    const QString File = Path(QStringLiteral("target.xch"));
    const QByteArray Old = "[ECR]\r\nModelNumber=1\r\n";
    StoreFile(File, Old);
    QString Error;
    {
        const TFileSizeLimit Full(Reference.size() - missing);
        if (!Full.Supported())
            QSKIP("no file size limit here");
        Error = ExportAll(Device, QStringLiteral("target.xch"));
    }
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("reference.xch"), QStringLiteral("target.xch")}));
    QVERIFY(!ProgressShown());
    if (missing == 0) {
        QCOMPARE(Error, QString());
        QCOMPARE(FileBytes(File), Reference);
        return;
    }
    const QString Told = QStringLiteral("Не удалось записать файл %1: ").arg(QDir::toNativeSeparators(File));
    QVERIFY2(Error.startsWith(Told) && Error.size() > Told.size(), qPrintable(Error));
    QCOMPARE(FileBytes(File), Old);
}

void TestExchange::exportUnderTheLongestName()
{
    FpEmulator Device;
    // 251 characters and the four of ".xch" make 255, the longest name common file systems take. A
    // temporary file named by adding something to this name would no longer fit.
    const QString Name = QString(251, QLatin1Char('n')) + QStringLiteral(".xch");
    QCOMPARE(ExportAll(Device, Name), QString());
    QVERIFY(Keys(Path(Name), "Values").contains(QStringLiteral("34")));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{Name});
}

void TestExchange::passwordsAreNeverExported()
{
    // Not even when a selection names them.
    FpEmulator Device;
    // This local list hides the helper function Keys inside this test.
    QList<QByteArray> Keys;
    TSettingsExporter Exporter(DriverOf(Device),
                               [&Keys](const QByteArray &, const QByteArray &Key, const QByteArray &) { Keys << Key; },
                               nullptr);
    TSelectedSettings Choice;
    // 66 is an ordinary caption and shows that the selection works at all; 121 and 249 are the
    // passwords.
    for (const int P : {66, 121, 249})
        Choice.CaptionPurposes.set(std::size_t(P));
    Exporter.ExportSelectedSettings(Choice);
    QCOMPARE(Keys, QList<QByteArray>{"66"});
    // The passwords are neither written nor read from the device.
    QCOMPARE(ReadPurposes(Device), Words("C66"));
}

void TestExchange::exportPictureAnswers_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<QStringList>>("pictures");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("calls");

    const QList<QStringList> Two = {{QStringLiteral("AA"), QStringLiteral("BB")}, {QStringLiteral("CC")}};
    // GetRecord is called once more than a picture has records, the extra call finding the end:
    // three calls for the two records of the first picture, two for the single one of the second.
    const QStringList Full = Words("GetStatusPictureArray BeginReport GetRecord GetRecord GetRecord EndReport "
                                   "BeginReport GetRecord GetRecord EndReport ClearOutput");
    // Three records and two closing empty entries make the five keys.
    QTest::newRow("two pictures") << QString() << 0 << Two << false << Words("1 2 3 4 5") << Full;
    // With no picture stored there is no report to open, but the output is still cleared because
    // the status query succeeded.
    QTest::newRow("no picture") << QString() << 0 << QList<QStringList>{} << false << QStringList()
                                << Words("GetStatusPictureArray ClearOutput");
    // A device without picture memory is no error: the section gets no entries. As the query
    // itself was refused, nothing is cleared afterwards.
    QTest::newRow("pictures not supported") << QStringLiteral("GetStatusPictureArray") << -12 << Two << false
                                            << QStringList() << Words("GetStatusPictureArray");
    QTest::newRow("status fails") << QStringLiteral("GetStatusPictureArray") << -1 << Two << true << QStringList()
                                  << Words("GetStatusPictureArray");
    // Once the status query has succeeded, ClearOutput follows on every path, also when a later
    // call fails.
    QTest::newRow("report fails") << QStringLiteral("BeginReport") << -1 << Two << true << QStringList()
                                  << Words("GetStatusPictureArray BeginReport ClearOutput");
    QTest::newRow("record fails") << QStringLiteral("GetRecord") << -1 << Two << true << QStringList()
                                  << Words("GetStatusPictureArray BeginReport GetRecord ClearOutput");
    QTest::newRow("end of report fails") << QStringLiteral("EndReport") << -1 << Two << true << QStringList()
                                         << Words("GetStatusPictureArray BeginReport GetRecord GetRecord GetRecord "
                                                  "EndReport ClearOutput");
}

void TestExchange::exportPictureAnswers()
{
    QFETCH(QString, member);
    QFETCH(int, code);
    QFETCH(QList<QStringList>, pictures);
    QFETCH(bool, fails);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, calls);
    FpEmulator Device;
    Device.setPictures(pictures);
    if (!member.isEmpty())
        Device.injectMemberFault(member, code);

    QList<QByteArray> Written;
    TSettingsExporter Exporter(DriverOf(Device),
                               [&Written](const QByteArray &Section, const QByteArray &Key, const QByteArray &) {
                                   // A failed comparison returns from this lambda, so an entry of
                                   // another section is not added to Written either.
                                   QCOMPARE(Section, QByteArray("Pictures"));
                                   Written << Key;
                               },
                               nullptr);
    const QString Error = ErrorOf([&] { Exporter.ExportPictures(); });
    QCOMPARE(!Error.isEmpty(), fails);
    if (fails)
        QCOMPARE(Error, FpEmulator::describe(code));
    QStringList WrittenKeys;
    for (const QByteArray &Key : Written)
        WrittenKeys << QString::fromLatin1(Key);
    // Keys are compared only after a success. A run that fails at a later call may already have
    // handed over some entries, while its row lists none.
    if (!fails)
        QCOMPARE(WrittenKeys, keys);
    QCOMPARE(Members(Device, Words("GetStatusPictureArray BeginReport GetRecord EndReport ClearOutput")), calls);
}

void TestExchange::importRoundTrip()
{
    FpEmulator Source;
    Source.setDeviceValue(2, 1);
    Source.setDeviceValue(51, 2);
    Source.setDeviceValue(101, 1234.56);
    Source.setDeviceCaption(66, QStringLiteral(" КАРТОЙ »VISA« "));
    // The captions cover what a plain text file could lose: spaces at the ends, line breaks, a tab
    // and a text that is empty.
    Source.setDeviceCaption(69, QStringLiteral("Строка\r\nдве\tколонки"));
    Source.setDeviceCaption(70, QString());
    Source.setPictures({{QStringLiteral("0102"), QStringLiteral("0304")}, {QStringLiteral("0506")}});
    QCOMPARE(ExportAll(Source, QStringLiteral("copy.xch")), QString());

    FpEmulator Target;
    // The target starts with a picture of its own, which the import has to remove and not merely
    // add to.
    Target.setPictures({{QStringLiteral("FFFF")}});
    const TChooserAnswer Answer(Path(QStringLiteral("copy.xch")));
    QVERIFY(ImportSettings(DriverOf(Target)));
    QCOMPARE(Answer.Kinds, QList<TFileDialogKind>{TFileDialogKind::Open});

    // Tells which purposes a device delivers and thus which ones the file carries; the passwords
    // are left out, as they never travel.
    FpEmulator Oracle;
    for (const QString &P : DeliveredValues(Oracle))
        QCOMPARE(Target.value(P.toInt()), Source.value(P.toInt()));
    for (const QString &P : DeliveredCaptions(Oracle)) {
        if (P != QLatin1String("121") && P != QLatin1String("249"))
            QCOMPARE(Target.caption(P.toInt()), Source.caption(P.toInt()));
    }
    // Compares the nesting as well: the empty entries must divide the records into the same
    // pictures again.
    QCOMPARE(Target.pictures(), Source.pictures());
}

void TestExchange::importAppliesValuesFirstAndDecodes()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    FpEmulator Device;
    const QString File = Path(QStringLiteral("order.xch"));
    StoreFile(File, ToCp1251(QStringLiteral("[Captions]\r\n69=\"A\x7F-\x7F*B\"\r\n66=  КАРТА  \r\n"
                                                 "[ECR]\r\nModelNumber=77\r\n[values]\r\n3=2\r\n101=12,5\r\n")));
    Device.setDeviceValue(101, 0);
    const TChooserAnswer Answer(File);
    QVERIFY(ImportSettings(DriverOf(Device)));
    QCOMPARE(WrittenPurposes(Device), Words("V3 V101 C69 C66"));
    QCOMPARE(Device.value(3), 2.0);
    QCOMPARE(Device.value(101), 12.5);
    QCOMPARE(Device.caption(69), QStringLiteral("A\r\nB"));
    QCOMPARE(Device.caption(66), QStringLiteral("КАРТА"));
    QVERIFY(!DriverCalls(Device).contains(QStringLiteral("ClearPictureArray")));

    TIniFile Ini(File);
    TSettingsImporter Importer(DriverOf(Device), Ini);
    QCOMPARE(Importer.StepCount(), 4);
}

void TestExchange::importWriteAnswers_data()
{
    QTest::addColumn<bool>("caption");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("goesOn");
    for (const bool Caption : {false, true}) {
        const char *Kind = Caption ? "caption" : "value";
        // Unlike on export, -4056 is among the answers an import passes over, so one refused entry
        // does not stop the others.
        for (const int Code : {-6, -12, -3839, -3840, -3841, -4056})
            QTest::addRow("%s %d goes on", Kind, Code) << Caption << Code << true;
        for (const int Code : {-3837, -3905, -1})
            QTest::addRow("%s %d stops", Kind, Code) << Caption << Code << false;
    }
}

void TestExchange::importWriteAnswers()
{
    QFETCH(bool, caption);
    QFETCH(int, code);
    QFETCH(bool, goesOn);
    FpEmulator Device;
    if (caption)
        Device.injectCaptionFault(67, code, FpEmulator::Access::Write);
    else
        Device.injectValueFault(3, code, FpEmulator::Access::Write);
    const QString File = Path(QStringLiteral("in.xch"));
    StoreFile(File, "[Values]\r\n2=1\r\n3=1\r\n41=1\r\n[Captions]\r\n66=\"A\"\r\n67=\"B\"\r\n68=\"C\"\r\n");
    const TChooserAnswer Answer(File);
    const QString Error = ErrorOf([&] { QVERIFY(ImportSettings(DriverOf(Device))); });
    if (goesOn) {
        QCOMPARE(Error, QString());
        QCOMPARE(WrittenPurposes(Device), Words("V2 V3 V41 C66 C67 C68"));
    } else {
        // The driver's own text, told with the entry it answered.
        const QString Entry = caption ? QStringLiteral("[Captions], ключ \"67\", значение \"B\"")
                                      : QStringLiteral("[Values], ключ \"3\", значение \"1\"");
        QVERIFY2(Error.contains(FpEmulator::describe(code)), qPrintable(Error));
        QVERIFY2(Error.contains(QDir::toNativeSeparators(File)) && Error.contains(Entry), qPrintable(Error));
        QCOMPARE(WrittenPurposes(Device), caption ? Words("V2 V3 V41 C66 C67") : Words("V2 V3"));
        QCOMPARE(Device.value(2), 1.0);
    }
}

void TestExchange::importOfDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("messageParts"); // empty: the file is applied to its end
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("check"); // "C66=text" or "V101=12.5": what the device holds then

    const QStringList NotExchange = Texts({"не является файлом обмена настройками"});
    const QByteArray Nul("\0", 1);
    QByteArray Random(64 * 1024, Qt::Uninitialized);
    QRandomGenerator Generator(1251);
    for (char &C : Random)
        C = char(Generator.bounded(256));
    static const char Png[] = "\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR\x00\x01";
    const auto Utf16 = [](const char *Text, bool BigEndian) {
        const QString Decoded = QString::fromUtf8(Text);
        QByteArray Bytes = BigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (const QChar C : Decoded) {
            const char High = char(C.unicode() >> 8);
            const char Low = char(C.unicode() & 0xFF);
            Bytes += BigEndian ? QByteArray{&High, 1} + QByteArray{&Low, 1} : QByteArray{&Low, 1} + QByteArray{&High, 1};
        }
        return Bytes;
    };

    // Lines and line ends.
    QTest::newRow("line cut after its =") << QByteArray("[Values]\r\n2=1\r\n3=\r\n41=1\r\n")
                                          << Texts({"[Values]", "ключ \"3\"", "\"\""}) << Words("V2") << QString();
    QTest::newRow("bare CR line ends") << QByteArray("[Values]\r2=1\r3=1\r") << QStringList() << Words("V2 V3") << QString();
    QTest::newRow("LF line ends") << QByteArray("[Values]\n2=1\n3=1\n") << QStringList() << Words("V2 V3") << QString();
    QTest::newRow("NUL in a value") << "[Values]\r\n2=1" + Nul + "\r\n3=1\r\n" << Texts({"ключ \"2\"", "\"1?\""})
                                    << QStringList() << QString();
    QTest::newRow("NUL bytes only") << QByteArray(4096, '\0') << NotExchange << QStringList() << QString();
    QTest::newRow("100 KB value") << QByteArray("[Values]\r\n2=" + QByteArray(100000, '9') + "\r\n")
                                  << Texts({"ключ \"2\"", "9999…\""}) << QStringList() << QString();
    // Too long for the device, which refuses it without stopping the import.
    QTest::newRow("100 KB caption") << QByteArray("[Captions]\r\n66=\"" + QByteArray(100000, 'A') + "\"\r\n67=\"B\"\r\n")
                                    << QStringList() << Words("C66 C67") << QString();
    // Sections and keys.
    QTest::newRow("section twice") << QByteArray("[Values]\r\n2=1\r\n[Values]\r\n3=1\r\n") << QStringList() << Words("V2") << QString();
    QTest::newRow("key twice") << QByteArray("[Values]\r\n2=1\r\n2=2\r\n") << QStringList() << Words("V2") << QStringLiteral("V2=1");
    QTest::newRow("key twice, counted") << QByteArray("[ECR]\r\nEntries=2\r\n[Values]\r\n2=1\r\n02=2\r\n") << QStringList()
                                        << Words("V2") << QStringLiteral("V2=1");
    QTest::newRow("whole, counted") << QByteArray("[ECR]\r\nEntries=3\r\n[Values]\r\n2=1\r\n[Captions]\r\n66=\"A\"\r\n"
                                                  "[Pictures]\r\n1=\r\n")
                                    << QStringList() << Words("V2 C66") << QStringLiteral("C66=A");
    QTest::newRow("key out of range") << QByteArray("[Values]\r\n99999=1\r\n2=1\r\n") << QStringList() << Words("V99999 V2") << QString();
    QTest::newRow("negative key") << QByteArray("[Values]\r\n-5=1\r\n2=1\r\n") << QStringList() << Words("V-5 V2") << QString();
    QTest::newRow("key not a number") << QByteArray("[Values]\r\n2=1\r\nabc=2\r\n3=1\r\n")
                                      << Texts({"[Values]", "ключ \"abc\"", "не является целым числом"}) << Words("V2") << QString();
    QTest::newRow("caption key not a number") << QByteArray("[Captions]\r\n66=\"A\"\r\n6x=\"B\"\r\n67=\"C\"\r\n")
                                              << Texts({"[Captions]", "ключ \"6x\""}) << Words("C66") << QString();
    QTest::newRow("key too big") << QByteArray("[Values]\r\n99999999999=1\r\n2=1\r\n") << Texts({"ключ \"99999999999\""})
                                 << QStringList() << QString();
    QTest::newRow("hexadecimal key") << QByteArray("[Values]\r\n0x10=1\r\n") << Texts({"ключ \"0x10\""}) << QStringList() << QString();
    // Numbers.
    QTest::newRow("negative value") << QByteArray("[Values]\r\n2=-1\r\n3=1\r\n") << QStringList() << Words("V2 V3") << QString();
    QTest::newRow("huge value") << QByteArray("[Values]\r\n2=1E300\r\n3=1\r\n") << QStringList() << Words("V2 V3") << QString();
    QTest::newRow("NaN") << QByteArray("[Values]\r\n2=NAN\r\n3=1\r\n") << Texts({"ключ \"2\"", "\"NAN\""}) << QStringList() << QString();
    QTest::newRow("infinite") << QByteArray("[Values]\r\n2=INF\r\n") << Texts({"\"INF\""}) << QStringList() << QString();
    QTest::newRow("beyond double") << QByteArray("[Values]\r\n2=1E400\r\n") << Texts({"\"1E400\""}) << QStringList() << QString();
    QTest::newRow("hexadecimal value") << QByteArray("[Values]\r\n2=0x10\r\n") << Texts({"\"0x10\""}) << QStringList() << QString();
    QTest::newRow("other decimal separator") << QByteArray("[Values]\r\n101=12,5\r\n") << QStringList() << Words("V101") << QStringLiteral("V101=12.5");
    QTest::newRow("two separators") << QByteArray("[Values]\r\n101=1,2.5\r\n") << Texts({"\"1,2.5\""}) << QStringList() << QString();
    // Texts.
    QTest::newRow("unbalanced quotes") << QByteArray("[Captions]\r\n66=\"AB\r\n67=AB\"\r\n") << QStringList() << Words("C66 C67") << QStringLiteral("C66=\"AB");
    QTest::newRow("lone escape byte at the end") << QByteArray("[Captions]\r\n66=\"AB\x7F\"\r\n") << QStringList() << Words("C66") << QStringLiteral("C66=AB\x7F");
    QTest::newRow("byte without a character") << QByteArray("[Captions]\r\n66=\"A\x98\"\r\n") << QStringList() << Words("C66") << QStringLiteral("C66=A\u0098");
    QTest::newRow("passwords") << QByteArray("[Captions]\r\n121=\"0000\"\r\n249=\"1111\"\r\n66=\"X\"\r\n")
                               << QStringList() << Words("C66") << QStringLiteral("C66=X");
    // Encodings and foreign files.
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF[Captions]\r\n66=\"КАРТА\"\r\n") << QStringList()
                                                << Words("C66") << QStringLiteral("C66=КАРТА");
    QTest::newRow("UTF-8 without byte-order mark") << QByteArray("[Captions]\r\n66=\"КАРТА\"\r\n") << QStringList()
                                                   << Words("C66") << QStringLiteral("C66=КАРТА");
    QTest::newRow("UTF-16 LE") << Utf16("[Values]\r\n2=1\r\n", false) << NotExchange << QStringList() << QString();
    QTest::newRow("UTF-16 BE") << Utf16("[Values]\r\n2=1\r\n", true) << NotExchange << QStringList() << QString();
    QTest::newRow("empty file") << QByteArray() << NotExchange << QStringList() << QString();
    QTest::newRow("a picture") << QByteArray(Png, sizeof Png - 1) << NotExchange << QStringList() << QString();
    QTest::newRow("random bytes") << Random << NotExchange << QStringList() << QString();
    QTest::newRow("notes") << ToCp1251(QStringLiteral("Купить бумагу для ККМ\r\nпозвонить в сервис = завтра\r\n"))
                           << NotExchange << QStringList() << QString();
    QTest::newRow("only the header") << QByteArray("[ECR]\r\nModelNumber=106\r\n") << QStringList() << QStringList() << QString();
    // Pictures.
    QTest::newRow("damaged picture record")
        << QByteArray("[Values]\r\n2=1\r\n[Pictures]\r\n1=AB\x01" "CD\r\n2=\r\n")
        << Texts({"[Pictures]", "ключ \"1\"", "Память картинок очищена, загружено картинок: 0"}) << Words("V2") << QString();
    QTest::newRow("damaged second picture")
        << QByteArray("[Pictures]\r\n1=AA\r\n2=\r\n3=BB\r\n4=C\x02\r\n5=\r\n")
        << Texts({"ключ \"4\"", "загружено картинок: 1", "Картинка 2 загружена не полностью"}) << QStringList() << QString();
}

void TestExchange::importOfDamagedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, messageParts);
    QFETCH(QStringList, written);
    QFETCH(QString, check);
    FpEmulator Device;
    const QString File = Path(QStringLiteral("damaged.xch"));
    StoreFile(File, content);
    const TChooserAnswer Answer(File);
    bool Imported = false;
    const QString Error = ErrorOf([&] { Imported = ImportSettings(DriverOf(Device)); });
    QVERIFY2(Imported == messageParts.isEmpty(), qPrintable(Error));
    for (const QString &Part : messageParts)
        QVERIFY2(Error.contains(Part), qPrintable(Error));
    if (!messageParts.isEmpty()) {
        QVERIFY2(Error.contains(QDir::toNativeSeparators(File)), qPrintable(Error));
        QVERIFY2(Error.size() < 400, qPrintable(Error));
    }
    // Nothing after a damaged entry reaches the device.
    QCOMPARE(WrittenPurposes(Device), written);
    const FpEmulator Default;
    QCOMPARE(Device.caption(121), Default.caption(121));
    QCOMPARE(Device.caption(249), Default.caption(249));
    if (messageParts == Texts({"не является файлом обмена настройками"}))
        QCOMPARE(DriverCalls(Device), QStringList());
    if (!check.isEmpty()) {
        const int Purpose = check.mid(1, check.indexOf(QLatin1Char('=')) - 1).toInt();
        const QString Expected = check.mid(check.indexOf(QLatin1Char('=')) + 1);
        if (check.startsWith(QLatin1Char('V')))
            QCOMPARE(Device.value(Purpose), Expected.toDouble());
        else
            QCOMPARE(Device.caption(Purpose), Expected);
    }
}

void TestExchange::importRefusesFilesCutShortOrMisEncoded_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // a part of it
    const QString Cut = QStringLiteral("оборван: его последняя строка не закончена");
    const QByteArray Header("[ECR]\r\nModelNumber=106\r\n");
    QTest::newRow("cut before an entry's =") << QByteArray("[Values]\r\n2=1\r\n3") << Cut;
    QTest::newRow("cut inside a value") << QByteArray("[Values]\r\n2=1\r\n101=1") << Cut;
    QTest::newRow("cut inside a caption") << ToCp1251(QStringLiteral("[Captions]\r\n66=\"A\"\r\n5=\"КАС")) << Cut;
    QTest::newRow("cut at a line end") << QByteArray(Header + "Entries=3\r\n[Values]\r\n2=1\r\n3=1\r\n")
                                       << QStringLiteral("оборван или дополнен: в нём записей 2, а его заголовок ([ECR] Entries) говорит о 3");
    QTest::newRow("grown") << QByteArray(Header + "Entries=1\r\n[Values]\r\n2=1\r\n[Captions]\r\n66=\"A\"\r\n")
                           << QStringLiteral("в нём записей 2, а его заголовок ([ECR] Entries) говорит о 1");
    QTest::newRow("count not a number") << QByteArray(Header + "Entries=2x\r\n[Values]\r\n2=1\r\n")
                                        << QStringLiteral("ключ \"Entries\": число записей — не целое число: \"2x\"");
    QTest::newRow("negative count") << QByteArray(Header + "Entries=-1\r\n[Values]\r\n2=1\r\n")
                                    << QStringLiteral("\"-1\"");
    QTest::newRow("UTF-8 with a stray byte") << QByteArray("\xEF\xBB\xBF[Captions]\r\n66=\"\xD0\x9A\xFF\"\r\n")
                                             << QStringLiteral("байт 0xff по смещению 21");
    QTest::newRow("UTF-8 cut inside a character") << QByteArray("\xEF\xBB\xBF[Captions]\r\n66=\"\xD0\"\r\n")
                                                  << QStringLiteral("байт 0xd0 по смещению 19");
}

void TestExchange::importRefusesFilesCutShortOrMisEncoded()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    FpEmulator Device;
    const QString File = Path(QStringLiteral("damaged.xch"));
    StoreFile(File, content);
    const TChooserAnswer Answer(File);
    bool Changed = true;
    const QString Error = ErrorOf([&] { ImportSettings(DriverOf(Device), nullptr, &Changed); });
    QVERIFY2(Error.contains(message), qPrintable(Error));
    QVERIFY2(Error.contains(QDir::toNativeSeparators(File)), qPrintable(Error));
    // Refused before the device is spoken to.
    QVERIFY(!Changed);
    QCOMPARE(DriverCalls(Device), QStringList());
}

void TestExchange::importWritesARepeatedSettingOnce()
{
    // A setting the file sets twice is written once, with its first entry, and the operator is
    // told of each one passed over; the entries after them go in as usual.
    FpEmulator Device;
    const QString File = Path(QStringLiteral("twice.xch"));
    StoreFile(File, ToCp1251(QStringLiteral("[Values]\r\n60=9\r\n60=2\r\n3=1\r\n[Captions]\r\n66=\"ПЕРВЫЙ\"\r\n066=\"ВТОРОЙ\"\r\n"
                                            "121=\"1\"\r\n121=\"2\"\r\n67=\"Б\"\r\n")));
    const TChooserAnswer Answer(File);
    QStringList Warnings;
    QVERIFY(ImportSettings(DriverOf(Device), nullptr, nullptr, &Warnings));
    QCOMPARE(WrittenPurposes(Device), Words("V60 V3 C66 C67"));
    QCOMPARE(Device.value(60), 9.0);
    QCOMPARE(Device.caption(66), QStringLiteral("ПЕРВЫЙ"));
    QCOMPARE(Warnings.size(), 2); // the passwords' entries are never read, so never compared
    QVERIFY2(Warnings.at(0).contains(QStringLiteral("[Values], ключ \"60\"")), qPrintable(Warnings.at(0)));
    QVERIFY2(Warnings.at(1).contains(QStringLiteral("[Captions], ключ \"066\": настройка 66 уже задана выше")),
             qPrintable(Warnings.at(1)));
    const QString Text = ImportWarningsText(Warnings);
    QVERIFY2(Text.contains(Warnings.at(0)) && Text.contains(Warnings.at(1)), qPrintable(Text));
}

void TestExchange::importOfMissingOrUnreadableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // a part of it, "%1" standing for the file
    QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("Файл %1 не найден.");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("%1 — папка");
    // Reading a pipe would wait for a writer for ever.
    QTest::newRow("a named pipe") << QStringLiteral("pipe") << QStringLiteral("%1 — канал или устройство");
    QTest::newRow("over the size limit") << QStringLiteral("huge") << QStringLiteral("%1");
    QTest::newRow("unreadable") << QStringLiteral("locked") << QStringLiteral("%1");
}

void TestExchange::importOfMissingOrUnreadableFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    FpEmulator Device;
    const QString File = kind == QLatin1String("folder") ? m_dir->path() : Path(QStringLiteral("in.xch"));
    if (kind == QLatin1String("pipe")) {
#ifdef Q_OS_UNIX
        QCOMPARE(mkfifo(QFile::encodeName(File).constData(), 0600), 0);
#else
        QSKIP("no named pipes here");
#endif
    } else if (kind == QLatin1String("huge")) {
        QFile Huge(File);
        QVERIFY(Huge.open(QIODevice::WriteOnly));
        QVERIFY(Huge.write("[Values]\r\n2=1\r\n") > 0);
        QVERIFY(Huge.resize(TIniFile::MaxFileSize + 1));
    } else if (kind == QLatin1String("locked")) {
        StoreFile(File, "[Values]\r\n2=1\r\n");
        QFile::setPermissions(File, QFileDevice::WriteOwner);
        if (QFile(File).open(QIODevice::ReadOnly)) {
            if (RanAsUnprivilegedUser())
                return;
            QSKIP("this user reads files without read permission");
        }
    }
    const TChooserAnswer Answer(File);
    bool Changed = true;
    const QString Error = ErrorOf([&] { ImportSettings(DriverOf(Device), nullptr, &Changed); });
    QVERIFY2(Error.contains(message.arg(QDir::toNativeSeparators(File))), qPrintable(Error));
    QVERIFY(!Changed);
    QVERIFY(DriverCalls(Device).isEmpty());
}

void TestExchange::importCancelled()
{
    FpEmulator Device;
    // Braces again keep this from being read as the declaration of a function.
    const TChooserAnswer Answer{QString()};
    QVERIFY(!ImportSettings(DriverOf(Device)));
    QVERIFY(DriverCalls(Device).isEmpty());
}

void TestExchange::importPicturesInFileOrder_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<QStringList>>("pictures");
    // The progress steps the pictures take, beyond the one for the value in front of them; -1
    // marks a run that has to fail.
    QTest::addColumn<int>("steps");

    // The numbers of the keys do not matter, only their place: 3 and 1 form the first picture, the
    // empty 2 ends it, 9 starts the second. That one has no closing entry, so EndAdd is not called
    // for it, yet it is kept.
    const QByteArray Shuffled = "[Pictures]\r\n3=CC\r\n1=AA\r\n2=\r\n9=BB\r\n";
    QTest::newRow("file order") << Shuffled << QString() << 0
                                << Words("ClearPictureArray BeginAdd SetRecord SetRecord EndAdd BeginAdd SetRecord ClearOutput")
                                << QList<QStringList>{Texts({"CC", "AA"}), Texts({"BB"})} << 4;
    // An empty entry at the start leads to EndAdd without a BeginAdd before it and adds no
    // picture.
    QTest::newRow("empty first") << QByteArray("[Pictures]\r\n1=\r\n2=AA\r\n3=\r\n") << QString() << 0
                                 << Words("ClearPictureArray EndAdd BeginAdd SetRecord EndAdd ClearOutput")
                                 << QList<QStringList>{Texts({"AA"})} << 3;
    // Where picture memory is not supported the section is passed over without an error and
    // without steps, and the old picture stays.
    QTest::newRow("pictures not supported") << Shuffled << QStringLiteral("ClearPictureArray") << -12
                                            << Words("ClearPictureArray") << QList<QStringList>{Texts({"OLD"})} << 0;
    QTest::newRow("clearing fails") << Shuffled << QStringLiteral("ClearPictureArray") << -1
                                    << Words("ClearPictureArray") << QList<QStringList>{Texts({"OLD"})} << -1;
    // Clearing has already succeeded here, so the old picture is gone although no new one arrived.
    // ClearOutput still follows the failure.
    QTest::newRow("record fails") << Shuffled << QStringLiteral("SetRecord") << -1
                                  << Words("ClearPictureArray BeginAdd SetRecord ClearOutput") << QList<QStringList>{} << -1;
}

void TestExchange::importPicturesInFileOrder()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, failing);
    QFETCH(int, code);
    QFETCH(QStringList, calls);
    QFETCH(QList<QStringList>, pictures);
    QFETCH(int, steps);
    FpEmulator Device;
    Device.setPictures({{QStringLiteral("OLD")}});
    if (!failing.isEmpty())
        Device.injectMemberFault(failing, code);
    const QString File = Path(QStringLiteral("pictures.xch"));
    StoreFile(File, "[Values]\r\n2=1\r\n" + section);

    TIniFile Ini(File);
    TSettingsImporter Importer(DriverOf(Device), Ini);
    TQalProgressForm Progress(0, Importer.StepCount());
    const QString Error = ErrorOf([&] { Importer.Run(&Progress); });
    QCOMPARE(Error.isEmpty(), steps >= 0);
    if (steps >= 0)
        QCOMPARE(Progress.ProgressPos(), 1 + steps);
    QCOMPARE(Members(Device, Words("ClearPictureArray BeginAdd SetRecord EndAdd ClearOutput")), calls);
    QCOMPARE(Device.pictures(), pictures);
    QCOMPARE(WrittenPurposes(Device), Words("V2"));
}

void TestExchange::importWritesTheSpeedLast_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<int>("speedCode"); // the device's answer to the speed's write
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<bool>("paused");
    QTest::newRow("speed in the middle") << QByteArray("2=1\r\n34=9\r\n3=1\r\n") << 0
                                         << Words("V2 V3 C66 V34") << true;
    // The key "034" is read as the number 34, so the speed is recognised by its number and not by
    // its spelling.
    QTest::newRow("speed first") << QByteArray("034=7\r\n2=1\r\n") << 0 << Words("V2 C66 V34") << true;
    QTest::newRow("no speed") << QByteArray("2=1\r\n") << 0 << Words("V2 C66") << false;
    // When the device refuses the speed, it has not changed, so there is nothing to wait for; the
    // refusal itself is no error.
    QTest::newRow("speed not supported") << QByteArray("34=9\r\n2=1\r\n") << -12 << Words("V2 C66 V34") << false;
}

void TestExchange::importWritesTheSpeedLast()
{
    QFETCH(QByteArray, values);
    QFETCH(int, speedCode);
    QFETCH(QStringList, writes);
    QFETCH(bool, paused);
    FpEmulator Device;
    if (speedCode != 0)
        Device.injectValueFault(34, speedCode, FpEmulator::Access::Write);
    const QString File = Path(QStringLiteral("speed.xch"));
    StoreFile(File, "[Values]\r\n" + values + "[Captions]\r\n66=\"A\"\r\n[Pictures]\r\n1=AA\r\n");
    QStringList CallsAtPause;
    const QScopedValueRollback<std::function<void(int)>> Pause(SpeedChangePauseFunction(), [&](int Ms) {
        QCOMPARE(Ms, 500);
        CallsAtPause = DriverCalls(Device);
    });

    TIniFile Ini(File);
    TSettingsImporter Importer(DriverOf(Device), Ini);
    TQalProgressForm Progress(0, Importer.StepCount());
    QCOMPARE(ErrorOf([&] { Importer.Run(&Progress); }), QString());
    QCOMPARE(Progress.ProgressPos(), Importer.StepCount());
    QCOMPARE(WrittenPurposes(Device), writes);
    // After the picture memory too, and nothing reaches the device before the pause is over.
    const QStringList Calls = DriverCalls(Device);
    if (writes.contains(QStringLiteral("V34")))
        QVERIFY(Calls.lastIndexOf(QStringLiteral("SetRecord")) < Calls.lastIndexOf(QStringLiteral("SetValue")));
    QCOMPARE(!CallsAtPause.isEmpty(), paused);
    if (paused) {
        QCOMPARE(CallsAtPause, Calls);
        QCOMPARE(Device.value(34), double(values.mid(values.indexOf("34=") + 3, 1).toInt()));
    }
}

void TestExchange::fileDialogs()
{
    // The save dialog completes the name with the exchange extension and asks nothing when the
    // file exists; the open dialog takes only existing files.
    const QString Existing = Path(QStringLiteral("old.xch"));
    StoreFile(Existing, "[Values]\r\n");
    // Types Name into the next file dialog and accepts it; a refused name is told in a message box
    // over the dialog, which then stays open and is cancelled.
    const auto Answer = [](const QString &Name, QStringList *Filters, bool Refused = false) {
        WhenModal([Name, Filters, Refused](QWidget *W) {
            auto *Dialog = qobject_cast<QFileDialog *>(W);
            QVERIFY(Dialog);
            *Filters = Dialog->nameFilters();
            // Typed, as the operator does; a selection would wait for the folder's listing.
            auto *NameEdit = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(NameEdit);
            NameEdit->setText(Name);
            if (Refused)
                WhenModal([](QWidget *Box) { Box->close(); }, Dialog);
            static_cast<QDialog *>(Dialog)->accept(); // QFileDialog::accept checks the name
            QCOMPARE(Dialog->isVisible(), Refused);
            if (Refused)
                Dialog->reject();
        });
    };
    QStringList Filters;
    Answer(Path(QStringLiteral("new")), &Filters);
    QCOMPARE(ShowFileDialog(nullptr, TFileDialogKind::Save), Path(QStringLiteral("new.xch")));
    QCOMPARE(Filters, Texts({"Файлы импорта/экспорта (*.xch)", "Все файлы (*)"}));
    Answer(Existing, &Filters);
    QCOMPARE(ShowFileDialog(nullptr, TFileDialogKind::Save), Existing);
    Answer(Existing, &Filters);
    QCOMPARE(ShowFileDialog(nullptr, TFileDialogKind::Open), Existing);
    Answer(Path(QStringLiteral("nothing.xch")), &Filters, true);
    QCOMPARE(ShowFileDialog(nullptr, TFileDialogKind::Open), QString());
}

void TestExchange::dialogButtons()
{
    FpEmulator Device;
    TfrmWizardPilotfr Form;
    Form.Prepare(false, QApplication::font(), DriverOf(Device));
    Form.CreatePages();
    Form.pagesInfo->setCurrentWidget(Form.TSRasresh);
    Form.show();
    QTRY_VERIFY_WITH_TIMEOUT(ReadPurposes(Device).contains(QStringLiteral("C66")), 10000);

    // The form has no default button: none is drawn as one, and Enter on the tabs starts no export.
    for (const QPushButton *Button : Form.findChildren<QPushButton *>())
        QVERIFY2(!Button->isDefault(), qPrintable(Button->objectName()));
    bool TreeShown = false;
    WhenModalNamed(QStringLiteral("frmWizard_SelectSettings"), [&TreeShown](QWidget *W) {
        TreeShown = true;
        qobject_cast<TfrmWizard_SelectSettings *>(W)->btnCancel->click();
    });
    Form.pagesInfo->setFocus();
    for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(Form.pagesInfo, Key);
        QVERIFY(!TreeShown);
    }
    // A focused button takes Enter.
    Form.btnExport->setFocus();
    QTest::keyClick(Form.btnExport, Qt::Key_Return);
    QVERIFY(TreeShown);

    // A successful import reads the pages of the shown tab again.
    const QString File = Path(QStringLiteral("names.xch"));
    StoreFile(File, ToCp1251(QStringLiteral("[Captions]\r\n66=\"ЧЕК\"\r\n")));
    {
        const TChooserAnswer Answer(File);
        Device.clearTrace();
        Form.btnImport->click();
        QCOMPARE(WrittenPurposes(Device), Words("C66"));
        QVERIFY(ReadPurposes(Device).contains(QStringLiteral("C66")));
    }

    // A failed export shows the driver's message; the dialog stays open.
    Device.injectValueFault(2, -3837, FpEmulator::Access::Read);
    const TChooserAnswer Answer(Path(QStringLiteral("failed.xch")));
    ConfirmTree();
    QString Shown;
    WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&Shown](QWidget *Box) {
        Shown = ShownMessage(Box);
        CloseMessage(Box);
    });
    Form.btnExport->click();
    QCOMPARE(Shown, FpEmulator::describe(-3837));
    QVERIFY(Form.isVisible());
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("failed.xch"))));
}

void TestExchange::failedImportReadsThePagesAgain_data()
{
    QTest::addColumn<int>("failingPurpose");
    QTest::addColumn<bool>("reread");
    // The file lists 51, 60 and 2 in this order. A fault at 2 comes after two successful writes, a
    // fault at 51 before any, and then the pages still show the truth.
    QTest::newRow("after two values were written") << 2 << true;
    QTest::newRow("at the first value") << 51 << false;
}

void TestExchange::failedImportReadsThePagesAgain()
{
    // The device holds what a failed import wrote before it stopped; the pages must show that,
    // or "Применить" would put the old values back without a word.
    QFETCH(int, failingPurpose);
    QFETCH(bool, reread);
    FpEmulator Device;
    TfrmWizardPilotfr Form;
    Form.Prepare(false, QApplication::font(), DriverOf(Device));
    Form.CreatePages();
    Form.pagesInfo->setCurrentWidget(Form.TSCommon);
    Form.show();
    auto *Page = Form.findChild<TfrmWizard_CommonSP *>();
    QVERIFY(Page);
    QTRY_VERIFY_WITH_TIMEOUT(!Page->NeedsRead, 10000);
    QCOMPARE(Page->cbCut->currentData().toInt(), 1);
    QCOMPARE(Page->lveLSpacing->Value(), 3);

    const QString File = Path(QStringLiteral("half.xch"));
    StoreFile(File, "[Values]\r\n51=2\r\n60=9\r\n2=1\r\n");
    Device.injectValueFault(failingPurpose, -3837, FpEmulator::Access::Write);
    const TChooserAnswer Answer(File);
    QString Shown;
    QStringList ReadBeforeTheMessage;
    WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&](QWidget *Box) {
        Shown = ShownMessage(Box);
        ReadBeforeTheMessage = ReadPurposes(Device);
        CloseMessage(Box);
    });
    Device.clearTrace();
    Form.btnImport->click();
    QVERIFY2(Shown.contains(FpEmulator::describe(-3837)), qPrintable(Shown));
    QVERIFY(ReadBeforeTheMessage.isEmpty());
    QCOMPARE(ReadPurposes(Device).contains(QStringLiteral("V51")), reread);
    QVERIFY(!ProgressShown());
    QVERIFY(Form.isVisible());
    if (!reread)
        return;
    QCOMPARE(Page->cbCut->currentData().toInt(), 2);
    QCOMPARE(Page->lveLSpacing->Value(), 9);
    QVERIFY(!Page->Modified);

    // An unrelated edit written afterwards keeps what the import wrote.
    Device.clearFaults();
    Page->chkCompactPrint->click();
    Form.btnApply->click();
    QCOMPARE(Device.value(51), 2.0);
    QCOMPARE(Device.value(60), 9.0);
    QCOMPARE(Device.value(52), 1.0);
}

// Supplies main with an application object, which the forms need. The moc output is included
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
