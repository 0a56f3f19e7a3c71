#include "exchange/SettingsImport.h"

#include "driver/DriverAccess.h"
#include "driver/DriverResults.h"
#include "driver/SettingAccess.h"
#include "exchange/Cp1251.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/FileMessages.h"
#include "exchange/IniFile.h"
#include "exchange/PictureTransfer.h"
#include "exchange/SettingsCatalogue.h"
#include "platform/Exception.h"
#include "platform/Progress.h"

#include <QFileInfo>

namespace {

constexpr int PictureRecordType = 3; // the records that load a picture

// A reason as the end of a sentence.
QString Sentence(const QString &Text)
{
    const QString Trimmed = Text.trimmed();
    if (Trimmed.isEmpty() || Trimmed.endsWith(QLatin1Char('.')) || Trimmed.endsWith(QLatin1Char('!'))
        || Trimmed.endsWith(QLatin1Char('?')))
        return Trimmed;
    return Trimmed + QLatin1Char('.');
}

} // namespace

TSettingsImporter::TSettingsImporter(const QVariant &Driver, const TIniFile &File, const QLocale &Locale)
    : FDriver(Driver), FFile(File), FLocale(Locale)
{
    FCaptionKeys = FFile.ReadSection(ExchangeFormat::CaptionsSection());
    FValueKeys = FFile.ReadSection(ExchangeFormat::ValuesSection());
    FPictureKeys = FFile.ReadSection(ExchangeFormat::PicturesSection());
    FUtf8 = FFile.IsUtf8();
    CheckExchangeFile(FFile);
}

int TSettingsImporter::StepCount() const
{
    return int(FCaptionKeys.size() + FValueKeys.size() + FPictureKeys.size());
}

void TSettingsImporter::Run(TProgress *Progress)
{
    FProgress = Progress;
    FLastKeys.clear();
    FWritten = 0;
    FPassedOver = 0;
    ImportValues();
    ImportCaptions();
    ImportPictures();
    ImportLast();
}

void TSettingsImporter::Step()
{
    if (FProgress)
        FProgress->Advance(1);
}

template <typename TWrite>
auto TSettingsImporter::Written(TWrite &&Write)
{
    const bool Before = FDeviceChanged;
    // A call that does not come back with an answer may have written all the same.
    FDeviceChanged = true;
    const auto Answer = std::forward<TWrite>(Write)();
    if (!SettingAccess::TAnswer(Answer).Succeeded())
        FDeviceChanged = Before;
    return Answer;
}

int TSettingsImporter::Write(const char *Method)
{
    return Written([this, Method] {
        const int Code = DriverAccess::Call(FDriver, Method);
        return SettingAccess::TAnswer{Code, Code == ResultCodes::Success ? TResultClass::Success : TResultClass::Error};
    }).Code;
}

QString TSettingsImporter::Decoded(const QByteArray &Bytes) const
{
    return FUtf8 ? QString::fromUtf8(Bytes) : FromCp1251(Bytes);
}

QString TSettingsImporter::Shown(const QByteArray &Text) const
{
    return ShownEntryText(Text, FUtf8);
}

template <typename Work>
void TSettingsImporter::AtEntry(const QByteArray &Section, const QByteArray &Key, Work &&Do, const QString &After,
                                const QByteArray &Text) const
{
    try {
        std::forward<Work>(Do)();
    } catch (...) {
        const std::exception_ptr Error = std::current_exception();
        bool Conversion = false;
        try {
            std::rethrow_exception(Error);
        } catch (const ConversionError &) {
            Conversion = true; // its reason shows the text already
        } catch (...) {
        }
        QString Message = QStringLiteral("Файл %1, раздел [%2]").arg(ShownFileName(FFile.FileName()), Decoded(Section));
        if (!Key.isNull())
            Message += QStringLiteral(", ключ \"%1\"").arg(Shown(Key));
        if (!Text.isNull() && !Conversion)
            Message += QStringLiteral(", значение \"%1\"").arg(Shown(Text));
        // Where, then why, then what it left: each on a line of its own.
        Message += QStringLiteral(":\n") + Sentence(MessageOf(Error));
        if (!After.isEmpty())
            Message += QLatin1Char('\n') + After;
        if (Conversion)
            throw ConversionError(Message);
        throw Exception(Message);
    }
}

int TSettingsImporter::Purpose(const QByteArray &Key) const
{
    int Result = 0;
    if (!ExchangeFormat::ParsePurpose(Key, &Result))
        throw ConversionError(QStringLiteral("ключ не является целым числом"));
    return Result;
}

void TSettingsImporter::ImportValues()
{
    for (const QByteArray &Key : std::as_const(FValueKeys)) {
        int P = 0;
        AtEntry(ExchangeFormat::ValuesSection(), Key, [&] { P = Purpose(Key); });
        if (FR106Catalogue::IsWrittenLast(TSettingKind::Value, P))
            FLastKeys.append(Key);
        else
            ImportValue(Key);
    }
}

void TSettingsImporter::ImportLast()
{
    // Last of all: once the device switches its link, the calls that follow may not be
    // understood until it has.
    bool Changed = false;
    for (const QByteArray &Key : std::as_const(FLastKeys))
        Changed = ImportValue(Key) || Changed;
    if (Changed)
        PauseAfterSpeedChange();
}

bool TSettingsImporter::ImportValue(const QByteArray &Key)
{
    const QByteArray Section = ExchangeFormat::ValuesSection();
    const QByteArray Text = FFile.ReadString(Section, Key, QByteArray());
    int Code = ResultCodes::Success;
    AtEntry(Section, Key, [&] {
        const int P = Purpose(Key);
        double Value = 0;
        if (!ExchangeFormat::ParseValue(Text, FLocale, &Value))
            throw ConversionError(QStringLiteral("значение не является числом: \"%1\"").arg(Shown(Text)));
        const SettingAccess::TAnswer Answer =
            Written([&] { return SettingAccess::WriteValue(FDriver, P, Value, TResultUse::ImportWrite); });
        Code = Answer.Code;
        SettingAccess::RaiseOnError(Answer, FDriver);
    }, QString(), Text.isNull() ? QByteArray("") : Text);
    ++(Code == ResultCodes::Success ? FWritten : FPassedOver);
    Step();
    return Code == ResultCodes::Success;
}

void TSettingsImporter::ImportCaptions()
{
    const QByteArray Section = ExchangeFormat::CaptionsSection();
    for (const QByteArray &Key : std::as_const(FCaptionKeys)) {
        int P = 0;
        AtEntry(Section, Key, [&] { P = Purpose(Key); });
        // Passed over unread: a file never changes the device's passwords, and their texts are
        // never shown.
        if (FR106Catalogue::IsPassword(P)) {
            ++FPassedOver;
            Step();
            continue;
        }
        const QByteArray Entry = FFile.ReadString(Section, Key, QByteArray());
        int Code = ResultCodes::Success;
        AtEntry(Section, Key, [&] {
            const QString Text = ExchangeFormat::CaptionFromEntry(Entry, FUtf8);
            const SettingAccess::TAnswer Answer =
                Written([&] { return SettingAccess::WriteCaption(FDriver, P, Text, TResultUse::ImportWrite); });
            Code = Answer.Code;
            SettingAccess::RaiseOnError(Answer, FDriver);
        }, QString(), Entry.isNull() ? QByteArray("") : Entry);
        ++(Code == ResultCodes::Success ? FWritten : FPassedOver);
        Step();
    }
}

void TSettingsImporter::ImportPictures()
{
    if (FPictureKeys.isEmpty())
        return;
    const QByteArray Section = ExchangeFormat::PicturesSection();
    bool Cleared = false;
    AtEntry(Section, QByteArray(), [&] { Cleared = PictureMemoryReady(FDriver, Write("ClearPictureArray")); },
            QStringLiteral("Картинки не загружены."));
    if (!Cleared) {
        FPassedOver += int(FPictureKeys.size());
        return;
    }

    int Loaded = 0;
    bool PictureOpen = false;
    int RecordsOfOpenPicture = 0;
    // What a failure leaves in the picture memory, told after the reason.
    const auto Outcome = [&Loaded, &PictureOpen, &RecordsOfOpenPicture] {
        QString Text = QStringLiteral("Память картинок очищена, загружено картинок: %1.").arg(Loaded);
        if (PictureOpen && RecordsOfOpenPicture > 0)
            Text += QStringLiteral(" Картинка %1 загружена не полностью.").arg(Loaded + 1);
        return Text;
    };
    const auto Load = [&] {
        AtEntry(Section, QByteArray(), [this] {
            DriverAccess::Put(FDriver, "RecordType", PictureRecordType);
            DriverAccess::Put(FDriver, "ShowProgress", false);
        }, Outcome());
        for (const QByteArray &Key : std::as_const(FPictureKeys)) {
            const QByteArray Record = FFile.ReadString(Section, Key, QByteArray());
            try {
                AtEntry(Section, Key, [&] {
                    if (Record.isEmpty()) {
                        if (Write("EndAdd") != ResultCodes::Success)
                            RaiseDriverError(FDriver);
                        if (PictureOpen)
                            ++Loaded;
                        PictureOpen = false;
                        return;
                    }
                    if (!PictureOpen) {
                        if (Write("BeginAdd") != ResultCodes::Success)
                            RaiseDriverError(FDriver);
                        PictureOpen = true;
                        RecordsOfOpenPicture = 0;
                    }
                    DriverAccess::Put(FDriver, "OutboundStream", Decoded(Record));
                    if (Write("SetRecord") != ResultCodes::Success)
                        RaiseDriverError(FDriver);
                    ++RecordsOfOpenPicture;
                }, QString(), Record);
                ++FWritten;
            } catch (const Exception &E) {
                // The count is only known now that the entry failed.
                throw Exception(E.message() + QLatin1Char('\n') + Outcome());
            }
            Step();
        }
    };
    // The entries' own failures come out of the walk told already; only the closing call's is
    // told here.
    bool Walked = false;
    try {
        WithClearOutput(FDriver, [&] {
            Load();
            Walked = true;
        });
    } catch (...) {
        if (!Walked)
            throw;
        const std::exception_ptr Error = std::current_exception();
        AtEntry(Section, QByteArray(), [&Error] { std::rethrow_exception(Error); }, Outcome());
    }
}

void CheckExchangeFile(const TIniFile &File)
{
    const bool Exchange = File.HasSection(ExchangeFormat::HeaderSection())
                          || File.HasSection(ExchangeFormat::ValuesSection())
                          || File.HasSection(ExchangeFormat::CaptionsSection())
                          || File.HasSection(ExchangeFormat::PicturesSection());
    if (!Exchange)
        throw Exception(QStringLiteral("Файл %1 не является файлом обмена настройками: в нём нет ни одного из "
                                       "разделов [ECR], [Values], [Captions] и [Pictures].")
                            .arg(ShownFileName(File.FileName())));
}

void CheckImportFile(const QString &Name)
{
    const QFileInfo Info(Name);
    if (!Info.exists())
        throw Exception(QStringLiteral("Файл %1 не найден.").arg(ShownFileName(Name)));
    if (Info.isDir())
        throw Exception(QStringLiteral("%1 — папка, а не файл настроек.").arg(ShownFileName(Name)));
    // A pipe or a device would block the reading, or never end.
    if (!Info.isFile())
        throw Exception(QStringLiteral("%1 — канал или устройство, а не файл настроек.")
                            .arg(ShownFileName(Name)));
}
