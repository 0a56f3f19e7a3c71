// Times a full export and a full import against the emulated device without link delay, once
// with the exchange file and once as the bare driver calls of the same walk, so that the cost
// of the file layer per setting reads as the ratio of the two.
#include "FpEmulator.h"
#include "driver/DriverAccess.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsExport.h"
#include "exchange/SettingsImport.h"
#include "exchangeui/Wizard_Export.h"
#include "exchangeui/Wizard_Import.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QVariant DriverOf(FpEmulator &Device)
{
    return QVariant::fromValue(static_cast<QObject *>(&Device));
}

void ExportInto(FpEmulator &Device, const TEntrySink &Sink)
{
    TSettingsExporter Exporter(DriverOf(Device), Sink, nullptr);
    Exporter.ExportHeader();
    Exporter.ExportAllSettings();
}

// One entry of a file as the import hands it to the driver.
struct Entry
{
    QByteArray Section;
    QByteArray Key;
    QByteArray Value;
};

} // namespace

class BenchExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exportToFile();
    void exportDriverCallsOnly();
    void importFromFile();
    void importDriverCallsOnly();

private:
    QString NewPath() { return m_dir.filePath(QStringLiteral("bench-%1.xch").arg(m_next++)); }

    QTemporaryDir m_dir;
    int m_next = 0;
    FpEmulator m_device;
    QString m_exported;
    QList<Entry> m_entries;
};

void BenchExchange::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_exported = NewPath();
    TIniFile File(m_exported);
    ExportInto(m_device, [&](const QByteArray &S, const QByteArray &K, const QByteArray &V) {
        File.WriteString(S, K, V);
        m_entries.append({S, K, V});
    });
    m_device.clearTrace();
    qInfo("a full export holds %lld entries", static_cast<long long>(m_entries.size()));
}

void BenchExchange::exportToFile()
{
    QBENCHMARK {
        TIniFile File(NewPath());
        ExportInto(m_device, [&File](const QByteArray &S, const QByteArray &K, const QByteArray &V) {
            File.WriteString(S, K, V);
        });
        m_device.clearTrace();
    }
}

void BenchExchange::exportDriverCallsOnly()
{
    QBENCHMARK {
        ExportInto(m_device, [](const QByteArray &, const QByteArray &, const QByteArray &) {});
        m_device.clearTrace();
    }
}

void BenchExchange::importFromFile()
{
    QBENCHMARK {
        const TIniFile File(m_exported);
        TSettingsImporter Importer(DriverOf(m_device), File);
        Importer.Run(nullptr);
        m_device.clearTrace();
    }
}

void BenchExchange::importDriverCallsOnly()
{
    // The import's driver calls for the same entries, decoded beforehand.
    using namespace DriverAccess;
    QList<QPair<int, double>> Values;
    QList<QPair<int, QString>> Captions;
    QList<QString> Records;
    for (const Entry &E : std::as_const(m_entries)) {
        if (E.Section == ExchangeFormat::ValuesSection()) {
            double Value = 0;
            QVERIFY(ExchangeFormat::ParseValue(E.Value, QLocale(), &Value));
            Values.append({E.Key.toInt(), Value});
        } else if (E.Section == ExchangeFormat::CaptionsSection()) {
            Captions.append({E.Key.toInt(), ExchangeFormat::CaptionFromEntry(E.Value.mid(1, E.Value.size() - 2))});
        } else if (E.Section == ExchangeFormat::PicturesSection()) {
            Records.append(QString::fromLatin1(E.Value));
        }
    }
    const QVariant Driver = DriverOf(m_device);
    QBENCHMARK {
        for (const auto &[Purpose, Value] : std::as_const(Values)) {
            Put(Driver, "ValuePurpose", Purpose);
            Put(Driver, "Value", Value);
            GetInt(Driver, "SetValue");
        }
        for (const auto &[Purpose, Text] : std::as_const(Captions)) {
            Put(Driver, "CaptionPurpose", Purpose);
            Put(Driver, "Caption", Text);
            GetInt(Driver, "SetCaption");
        }
        GetInt(Driver, "ClearPictureArray");
        Put(Driver, "RecordType", 3);
        Put(Driver, "ShowProgress", false);
        bool Open = false;
        for (const QString &Record : std::as_const(Records)) {
            if (Record.isEmpty()) {
                GetInt(Driver, "EndAdd");
                Open = false;
                continue;
            }
            if (!Open)
                GetInt(Driver, "BeginAdd");
            Open = true;
            Put(Driver, "OutboundStream", Record);
            GetInt(Driver, "SetRecord");
        }
        GetInt(Driver, "ClearOutput");
        m_device.clearTrace();
    }
}

QTEST_GUILESS_MAIN(BenchExchange)
#include "bench_exchange.moc"
