#include "exchange/Wizard_Import.h"

#include "driver/DriverAccess.h"
#include "driver/SettingTransfer.h"
#include "exchange/Cp1251.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/FileChooser.h"
#include "exchange/IniFile.h"
#include "exchange/PictureTransfer.h"
#include "platform/Exception.h"
#include "wizard/QalProgressForm.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

constexpr int ShownTextLength = 40;
constexpr int PictureRecordType = 3; // the records that load a picture

int CallDriver(const QVariant &Driver, const char *Method)
{
    return DriverAccess::GetInt(Driver, Method);
}

// An offending text as a message can show it: control bytes as "?", long texts cut.
QString Printable(const QByteArray &Text)
{
    QString Shown = FromCp1251(Text.left(ShownTextLength));
    for (QChar &C : Shown) {
        if (C.unicode() < 0x20 || C.unicode() == 0x7F || C.category() == QChar::Other_Control)
            C = QLatin1Char('?');
    }
    if (Text.size() > ShownTextLength)
        Shown += QStringLiteral("…");
    return Shown;
}

QString NativeName(const QString &Path)
{
    return QDir::toNativeSeparators(Path);
}

} // namespace

TSettingsImporter::TSettingsImporter(const QVariant &Driver, const TIniFile &File, const QLocale &Locale)
    : FDriver(Driver), FFile(File), FLocale(Locale)
{
    FCaptionKeys = FFile.ReadSection(ExchangeFormat::CaptionsSection());
    FValueKeys = FFile.ReadSection(ExchangeFormat::ValuesSection());
    FPictureKeys = FFile.ReadSection(ExchangeFormat::PicturesSection());
}

int TSettingsImporter::StepCount() const
{
    return int(FCaptionKeys.size() + FValueKeys.size() + FPictureKeys.size());
}

bool TSettingsImporter::IsGoOnCode(int Code)
{
    switch (Code) {
    case ResultCodes::Success:
    case ResultCodes::InvalidValue:
    case ResultCodes::NotSupported:
    case ResultCodes::NoTable:
    case ResultCodes::NoRow:
    case ResultCodes::NoField:
    case ResultCodes::ReadOnly:
        return true;
    default:
        return false;
    }
}

void TSettingsImporter::Run(TQalProgressForm *Progress)
{
    FProgress = Progress;
    ImportValues();
    ImportCaptions();
    ImportPictures();
}

void TSettingsImporter::Step()
{
    if (FProgress)
        FProgress->StepBy(1);
}

void TSettingsImporter::RaiseConversionError(const QByteArray &Section, const QByteArray &Key,
                                             const QString &What, const QByteArray &Text) const
{
    throw ConversionError(QStringLiteral("Файл %1, раздел [%2], ключ \"%3\": %4 \"%5\".")
                              .arg(NativeName(FFile.FileName()), FromCp1251(Section), Printable(Key), What,
                                   Printable(Text)));
}

int TSettingsImporter::Purpose(const QByteArray &Section, const QByteArray &Key) const
{
    int Result = 0;
    if (!ExchangeFormat::ParsePurpose(Key, &Result))
        RaiseConversionError(Section, Key, QStringLiteral("ключ не является целым числом:"), Key);
    return Result;
}

void TSettingsImporter::ImportValues()
{
    const QByteArray Section = ExchangeFormat::ValuesSection();
    for (const QByteArray &Key : std::as_const(FValueKeys)) {
        DriverAccess::Put(FDriver, "ValuePurpose", Purpose(Section, Key));
        const QByteArray Text = FFile.ReadString(Section, Key, QByteArray());
        double Value = 0;
        if (!ExchangeFormat::ParseValue(Text, FLocale, &Value))
            RaiseConversionError(Section, Key, QStringLiteral("значение не является числом:"), Text);
        DriverAccess::Put(FDriver, "Value", Value);
        if (!IsGoOnCode(CallDriver(FDriver, "SetValue")))
            RaiseDriverError(FDriver);
        Step();
    }
}

void TSettingsImporter::ImportCaptions()
{
    const QByteArray Section = ExchangeFormat::CaptionsSection();
    for (const QByteArray &Key : std::as_const(FCaptionKeys)) {
        DriverAccess::Put(FDriver, "CaptionPurpose", Purpose(Section, Key));
        const QByteArray Entry = FFile.ReadString(Section, Key, QByteArray());
        DriverAccess::Put(FDriver, "Caption", ExchangeFormat::CaptionFromEntry(Entry));
        if (!IsGoOnCode(CallDriver(FDriver, "SetCaption")))
            RaiseDriverError(FDriver);
        Step();
    }
}

void TSettingsImporter::ImportPictures()
{
    if (FPictureKeys.isEmpty())
        return;
    if (CallDriver(FDriver, "ClearPictureArray") != ResultCodes::Success) {
        if (DriverAccess::GetInt(FDriver, "ResultCode") == ResultCodes::NotSupported)
            return;
        RaiseDriverError(FDriver);
    }
    DriverAccess::Put(FDriver, "RecordType", PictureRecordType);
    DriverAccess::Put(FDriver, "ShowProgress", false);

    const auto Load = [this] {
        bool PictureOpen = false;
        for (const QByteArray &Key : std::as_const(FPictureKeys)) {
            const QByteArray Record = FFile.ReadString(ExchangeFormat::PicturesSection(), Key, QByteArray());
            if (Record.isEmpty()) {
                if (CallDriver(FDriver, "EndAdd") != ResultCodes::Success)
                    RaiseDriverError(FDriver);
                PictureOpen = false;
            } else {
                if (!PictureOpen) {
                    if (CallDriver(FDriver, "BeginAdd") != ResultCodes::Success)
                        RaiseDriverError(FDriver);
                    PictureOpen = true;
                }
                DriverAccess::Put(FDriver, "OutboundStream", FromCp1251(Record));
                if (CallDriver(FDriver, "SetRecord") != ResultCodes::Success)
                    RaiseDriverError(FDriver);
            }
            Step();
        }
    };
    WithClearOutput(FDriver, Load);
}

bool ImportSettings(const QVariant &Driver, QWidget *Parent)
{
    const QString Name = ChooseExchangeFile(Parent, TFileDialogKind::Open);
    if (Name.isEmpty())
        return false;
    const QFileInfo Info(Name);
    if (!Info.exists())
        throw Exception(QStringLiteral("Файл %1 не найден.").arg(NativeName(Name)));
    if (Info.isDir())
        throw Exception(QStringLiteral("%1 — папка, а не файл настроек.").arg(NativeName(Name)));

    const TIniFile File(Name);
    TSettingsImporter Importer(Driver, File);
    const std::unique_ptr<TQalProgressForm> Progress = TQalProgressForm::CreateShown(0, Importer.StepCount());
    Progress->SetStatus(QStringLiteral("Импорт настроек"));
    Importer.Run(Progress.get());
    return true;
}
