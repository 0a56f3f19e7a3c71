// The exchange core on Qt Core alone, as a program without widgets uses it: an export of one
// emulated device into a file and its import into another.
#include "DeviceDifferences.h"
#include "FpEmulator.h"
#include "driver/DriverResults.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsExport.h"
#include "exchange/SettingsImport.h"
#include "platform/Progress.h"

#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class TStepCount final : public TProgress
{
public:
    void Advance(int Steps) override { Count += Steps; }
    int Count = 0;
};

QVariant DriverOf(FpEmulator &Device)
{
    return QVariant::fromValue<QObject *>(&Device);
}

} // namespace

class TestExchangeCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportedDeviceImportsIntoAnother();
};

void TestExchangeCore::exportedDeviceImportsIntoAnother()
{
    int Pauses = 0;
    const QScopedValueRollback<std::function<void(int)>> NoWait(SpeedChangePauseFunction(),
                                                                 [&Pauses](int) { ++Pauses; });
    FpEmulator Source;
    Source.setDeviceValue(2, 1);
    Source.setDeviceValue(34, 8);
    Source.setDeviceValue(51, 2);
    Source.setDeviceValue(60, 7);
    Source.setDeviceValue(101, 1234.56);
    Source.setDeviceCaption(66, QStringLiteral(" КАРТОЙ \"VISA\" "));
    Source.setDeviceCaption(69, QStringLiteral("две\r\nстроки\tи таб"));
    Source.setDeviceCaption(70, QString());
    Source.setDeviceCaption(121, QStringLiteral("1234"));
    Source.setDeviceCaption(249, QStringLiteral("5678"));
    Source.setPictures({{QStringLiteral("0102"), QStringLiteral("0304")}, {QStringLiteral("0506")}});
    FpEmulator Target;
    Target.setDeviceCaption(70, QStringLiteral("СТАРОЕ"));
    Target.setPictures({{QStringLiteral("FFFF")}});
    QCOMPARE(Differences(Source, Target),
             QString::fromLatin1("V2 V34 V51 V60 V101 C66 C69 C70 C121 C249 pictures").split(QLatin1Char(' ')));
    const QStringList TargetPasswords{Target.caption(121), Target.caption(249)};

    QTemporaryDir Dir;
    QVERIFY(Dir.isValid());
    const QString Name = Dir.filePath(QStringLiteral("device.xch"));
    {
        TStagedExchangeFile Staged(Name);
        {
            TIniFile File(Staged.Path(), Name);
            TStepCount Steps;
            TSettingsExporter Exporter(
                DriverOf(Source),
                [&File](const QByteArray &Section, const QByteArray &Key, const QByteArray &Value) {
                    File.WriteString(Section, Key, Value);
                },
                &Steps);
            Exporter.ExportHeader();
            Exporter.ExportAllSettings();
            QCOMPARE(Steps.Count, FpDeviceModel::ValuePurposeCount + FpDeviceModel::CaptionPurposeCount);
        }
        Staged.Commit();
    }

    CheckImportFile(Name);
    const TIniFile File(Name);
    QCOMPARE(File.ReadString(ExchangeFormat::HeaderSection(), "SerialNumber", QByteArray()),
             Source.property("SerialNumber").toString().toLatin1());
    TSettingsImporter Importer(DriverOf(Target), File);
    TStepCount Steps;
    Importer.Run(&Steps);
    QCOMPARE(Steps.Count, Importer.StepCount());
    QVERIFY(Importer.DeviceChanged());
    QCOMPARE(Pauses, 1);

    // The passwords stay the target's own.
    QCOMPARE(Differences(Source, Target), QString::fromLatin1("C121 C249").split(QLatin1Char(' ')));
    QCOMPARE((QStringList{Target.caption(121), Target.caption(249)}), TargetPasswords);
}

QTEST_GUILESS_MAIN(TestExchangeCore)
#include "tst_exchangecore.moc"
