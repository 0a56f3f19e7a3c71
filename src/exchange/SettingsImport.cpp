/*
 * Writes the entries of an exchange file to the device through the driver, once CheckExchangeFile
 * has accepted the file. Values and captions are parsed one by one, queued and sent in batches by
 * Flush; pictures go record by record, and writes held back in FLast come after everything else.
 * AtEntry adds the file, section and key to a failure, and InOrder sends what is queued before a
 * parsing failure is told. FDeviceChanged records whether the device may have been altered, while
 * FWritten and FPassedOver count what became of the entries.
 */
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
#include "platform/CoreText.h"
#include "platform/Exception.h"
#include "platform/Progress.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int PictureRecordType = 3; // the records that load a picture

// A reason as the end of a sentence.
QString Sentence(const QString &Text)
{
    // AtEntry may put another line after the reason, so the reason needs a closing mark: "abc"
    // becomes "abc.", while "abc!" and an empty text stay as they are.
    const QString Trimmed = Text.trimmed();
    if (Trimmed.isEmpty() || Trimmed.endsWith(QLatin1Char('.')) || Trimmed.endsWith(QLatin1Char('!'))
        || Trimmed.endsWith(QLatin1Char('?')))
        return Trimmed;
    return Trimmed + QLatin1Char('.');
}

} // namespace

// The check comes first, so an unsuitable file throws here, before any driver call.
TSettingsImporter::TSettingsImporter(const QVariant &Driver, const TIniFile &File, const QLocale &Locale)
    : FDriver(Driver), FFile(File), FLocale(Locale)
{
    CheckExchangeFile(FFile);
    FCaptionCount = FFile.EntryCount(ExchangeFormat::CaptionsSection());
    FValueCount = FFile.EntryCount(ExchangeFormat::ValuesSection());
    FPictureCount = FFile.EntryCount(ExchangeFormat::PicturesSection());
    FUtf8 = FFile.IsUtf8();
}

int TSettingsImporter::StepCount() const
{
    return int(FCaptionCount + FValueCount + FPictureCount);
}

// The held-back writes go last because they may change the link the others depend on: the
// catalogue names the exchange speed as such a setting. FRepeated is made afresh for each run, and
// Repeated needs it to be set.
void TSettingsImporter::Run(TProgress *Progress)
{
    FProgress = Progress;
    FLast.Clear();
    FWritten = 0;
    FPassedOver = 0;
    FRepeated.emplace(FFile.FileName(), FUtf8);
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

// The flag is raised before the call, so an exception leaves it raised. An answer without success
// puts back the former value rather than false, since an earlier write may already have changed
// the device.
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

// Returns the driver's code without throwing, so the caller decides what a failure means. Any code
// but Success is classed as an error, which makes Written restore the flag.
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

// Runs Do and turns whatever it throws into a message that says where it happened. A null Key or
// Text is left out of the message but an empty one is not, which is why callers replace a null
// value by QByteArray(""). ConversionError keeps its type; everything else becomes Exception. An
// error sent through here twice would name its place twice.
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
        // Each piece is filled in before it is joined on, so a percent sign in a file name or key
        // is not taken for a placeholder.
        QString Message = CoreText::tr("Файл %1, раздел [%2]").arg(ShownFileName(FFile.FileName()), Decoded(Section));
        if (!Key.isNull())
            Message += CoreText::tr(", ключ \"%1\"").arg(Shown(Key));
        if (!Text.isNull() && !Conversion)
            Message += CoreText::tr(", значение \"%1\"").arg(Shown(Text));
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
        throw ConversionError(CoreText::tr("ключ не является целым числом"));
    return Result;
}

bool TSettingsImporter::Repeated(TSettingKind Kind, const QByteArray &Key, int P)
{
    if (!FRepeated->Repeated(Kind, Key, P))
        return false;
    ++FPassedOver;
    Step();
    return true;
}

// Parsing runs ahead of writing: when entry 3 turns out to be bad, 1 and 2 may still be queued.
// Flush then writes those two, and if one of them fails, its exception leaves in place of the one
// caught here.
template <typename Work>
void TSettingsImporter::InOrder(Work &&Do)
{
    try {
        std::forward<Work>(Do)();
    } catch (...) {
        // A failure of the entries before it is the one told.
        Flush();
        throw;
    }
}

// One FPendingKind stands for the whole queue, so values and captions must not mix in it.
// ImportValues and ImportCaptions each end with a Flush for that reason.
void TSettingsImporter::Queue(TSettingKind Kind, RPendingWrite Write)
{
    FPendingKind = Kind;
    FPending.append(std::move(Write));
    if (FPending.size() >= SettingAccess::BatchWriteSize)
        Flush();
}

// A call may answer for fewer entries than it was given: with 5 queued and 3 answered without an
// error, those 3 are counted and removed, and the other 2 go into the next call. Each call has to
// answer for at least one entry, or the loop would not advance.
void TSettingsImporter::Flush()
{
    const bool Values = FPendingKind == TSettingKind::Value;
    const QByteArray Section = Values ? ExchangeFormat::ValuesSection() : ExchangeFormat::CaptionsSection();
    while (!FPending.isEmpty()) {
        QList<int> Purposes;
        QList<double> Numbers;
        QStringList Texts;
        for (const RPendingWrite &Write : std::as_const(FPending)) {
            Purposes << Write.Purpose;
            Numbers << Write.Value;
            Texts << Write.Caption;
        }
        const RPendingWrite First = FPending.constFirst();
        QList<SettingAccess::TAnswer> Answers;
        const bool Before = FDeviceChanged;
        // A call that does not come back with an answer may have written all the same.
        FDeviceChanged = true;
        try {
            // An exception from the call itself does not tell which entry caused it, so it is
            // reported at the first of the batch.
            AtEntry(Section, First.Key, [&] {
                Answers = Values ? SettingAccess::WriteValues(FDriver, Purposes, Numbers, TResultUse::ImportWrite)
                                 : SettingAccess::WriteCaptions(FDriver, Purposes, Texts, TResultUse::ImportWrite);
            }, QString(), First.Text);
        } catch (...) {
            FPending.clear(); // the import ends here
            throw;
        }
        // A single success keeps the flag raised; it goes back only when no entry was written.
        if (std::none_of(Answers.cbegin(), Answers.cend(), [](const SettingAccess::TAnswer &A) { return A.Succeeded(); }))
            FDeviceChanged = Before;
        for (qsizetype I = 0; I < Answers.size(); ++I) {
            const SettingAccess::TAnswer Answer = Answers.at(I);
            // Copied, because the queue may be cleared before the key and text are needed for the
            // message.
            const RPendingWrite Write = FPending.at(I);
            // The writing stopped at an error: the entries after it stay as they are.
            if (Answer.Class == TResultClass::Error)
                FPending.clear();
            AtEntry(Section, Write.Key, [&] { SettingAccess::RaiseOnError(Answer, FDriver); }, QString(), Write.Text);
            ++(Answer.Code == ResultCodes::Success ? FWritten : FPassedOver);
            Step();
        }
        FPending.remove(0, Answers.size());
    }
}

// The order of the steps matters: a repeated entry is dropped before its text is parsed, and a
// held-back one is parsed only when ImportValue runs, so a bad number in it is not reported during
// this walk.
void TSettingsImporter::ImportValues()
{
    const QByteArray Section = ExchangeFormat::ValuesSection();
    FFile.VisitEntries(Section, [&](const TIniFile::TEntry &Entry) {
        const QByteArray Key = Entry.Key.toByteArray();
        int P = 0;
        InOrder([&] { AtEntry(Section, Key, [&] { P = Purpose(Key); }); });
        if (Repeated(TSettingKind::Value, Key, P))
            return;
        const QByteArray Text = Entry.Value.isNull() ? QByteArray("") : Entry.Value.toByteArray();
        // Key and Text are captured by value, since the closure may run after this visit has
        // ended.
        if (FLast.HoldBack(TSettingKind::Value, P, [this, Key, Text] { return ImportValue(Key, Text); }))
            return;
        double Value = 0;
        InOrder([&] {
            AtEntry(Section, Key, [&] {
                if (!ExchangeFormat::ParseValue(Text, FLocale, &Value))
                    throw ConversionError(CoreText::tr("значение не является числом: \"%1\"").arg(Shown(Text)));
            }, QString(), Text);
        });
        Queue(TSettingKind::Value, {Key, Text, P, Value, QString()});
    });
    Flush();
}

void TSettingsImporter::ImportLast()
{
    // After the captions and the pictures too.
    FLast.Finish();
}

// Writes one held-back value by itself, outside the queue, and parses the key and text again
// because the closure carries nothing else. The result is true only for the code Success; a
// setting passed over without an error gives false.
bool TSettingsImporter::ImportValue(const QByteArray &Key, const QByteArray &Text)
{
    const QByteArray Section = ExchangeFormat::ValuesSection();
    int Code = ResultCodes::Success;
    AtEntry(Section, Key, [&] {
        const int P = Purpose(Key);
        double Value = 0;
        if (!ExchangeFormat::ParseValue(Text, FLocale, &Value))
            throw ConversionError(CoreText::tr("значение не является числом: \"%1\"").arg(Shown(Text)));
        const SettingAccess::TAnswer Answer =
            Written([&] { return SettingAccess::WriteValue(FDriver, P, Value, TResultUse::ImportWrite); });
        Code = Answer.Code;
        SettingAccess::RaiseOnError(Answer, FDriver);
    }, QString(), Text);
    ++(Code == ResultCodes::Success ? FWritten : FPassedOver);
    Step();
    return Code == ResultCodes::Success;
}

void TSettingsImporter::ImportCaptions()
{
    const QByteArray Section = ExchangeFormat::CaptionsSection();
    FFile.VisitEntries(Section, [&](const TIniFile::TEntry &Line) {
        const QByteArray Key = Line.Key.toByteArray();
        int P = 0;
        InOrder([&] { AtEntry(Section, Key, [&] { P = Purpose(Key); }); });
        // Passed over unread: a file never changes the device's passwords, and their texts are
        // never shown.
        if (FR106Catalogue::IsPassword(P)) {
            // The test needs only the purpose and stands before the decoding, so a malformed text
            // under a password's key raises no error.
            ++FPassedOver;
            Step();
            return;
        }
        if (Repeated(TSettingKind::Caption, Key, P))
            return;
        const QByteArray Entry = Line.Value.isNull() ? QByteArray("") : Line.Value.toByteArray();
        QString Text;
        InOrder([&] { AtEntry(Section, Key, [&] { Text = ExchangeFormat::CaptionFromEntry(Entry, FUtf8); }, QString(), Entry); });
        Queue(TSettingKind::Caption, {Key, Entry, P, 0, Text});
    });
    Flush();
}

// A file without picture entries returns before ClearPictureArray and so leaves the device's
// pictures alone. Otherwise the memory is cleared before the first record is sent, and a later
// failure does not bring the old pictures back; Outcome therefore goes into the messages from then
// on.
void TSettingsImporter::ImportPictures()
{
    if (FPictureCount == 0)
        return;
    const QByteArray Section = ExchangeFormat::PicturesSection();
    bool Cleared = false;
    AtEntry(Section, QByteArray(), [&] { Cleared = PictureMemoryReady(FDriver, Write("ClearPictureArray")); },
            CoreText::tr("Картинки не загружены."));
    if (!Cleared) {
        FPassedOver += int(FPictureCount);
        return;
    }

    int Loaded = 0;
    bool PictureOpen = false;
    // Tells a picture just begun from one partly loaded: with Loaded at 1 and 2 records accepted,
    // Outcome names picture 2 as incomplete; with 0 records it does not mention it.
    int RecordsOfOpenPicture = 0;
    // What a failure leaves in the picture memory, told after the reason.
    const auto Outcome = [&Loaded, &PictureOpen, &RecordsOfOpenPicture] {
        QString Text = CoreText::tr("Память картинок очищена, загружено картинок: %1.").arg(Loaded);
        if (PictureOpen && RecordsOfOpenPicture > 0)
            Text += CoreText::tr(" Картинка %1 загружена не полностью.").arg(Loaded + 1);
        return Text;
    };
    const auto Load = [&] {
        AtEntry(Section, QByteArray(), [this] {
            DriverAccess::Put(FDriver, "RecordType", PictureRecordType);
            DriverAccess::Put(FDriver, "ShowProgress", false);
        }, Outcome());
        // An empty value closes a picture, and the next record opens another. Entries 1 to 3 with
        // data and an empty 4 lead to BeginAdd, three SetRecord calls and EndAdd: FWritten grows
        // by 4 and Loaded by 1. Without the empty entry two pictures would run together as one.
        FFile.VisitEntries(Section, [&](const TIniFile::TEntry &Entry) {
            const QByteArray Key = Entry.Key.toByteArray();
            const QByteArray Record = Entry.Value.isNull() ? QByteArray("") : Entry.Value.toByteArray();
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
        });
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

// Rejects an unsuitable file as a whole, since a fault met halfway through an import would leave
// the device partly changed. It asks for at least one known section, valid UTF-8 if the file
// starts with the byte order mark, a finished last line, and the right number of entries if the
// header states one.
void CheckExchangeFile(const TIniFile &File)
{
    const bool Exchange = File.HasSection(ExchangeFormat::HeaderSection())
                          || File.HasSection(ExchangeFormat::ValuesSection())
                          || File.HasSection(ExchangeFormat::CaptionsSection())
                          || File.HasSection(ExchangeFormat::PicturesSection());
    const QString Name = ShownFileName(File.FileName());
    if (!Exchange)
        throw Exception(CoreText::tr("Файл %1 не является файлом обмена настройками: в нём нет ни одного из "
                                     "разделов [ECR], [Values], [Captions] и [Pictures].")
                            .arg(Name));
    const QByteArray Bytes = File.Bytes();
    // A file that says it is UTF-8 must be so: a byte of another code would reach the device as
    // a replacement character.
    constexpr char Utf8Bom[] = "\xEF\xBB\xBF";
    if (Bytes.startsWith(Utf8Bom)) {
        // The search skips the 3 bytes of the mark and counts from there: a bad byte right after
        // the mark gives 0 and is reported at offset 3.
        const qsizetype Bad = FirstNonUtf8Byte(QByteArrayView(Bytes).sliced(3));
        if (Bad >= 0)
            throw Exception(CoreText::tr("Файл %1 записан в UTF-8, но байт 0x%2 по смещению %3 — не UTF-8: файл "
                                         "повреждён.")
                                .arg(Name)
                                .arg(uchar(Bytes.at(Bad + 3)), 2, 16, QLatin1Char('0'))
                                .arg(Bad + 3));
    }
    // Every line of a whole file ends; a file cut short ends in the middle of one.
    if (!Bytes.endsWith('\n') && !Bytes.endsWith('\r'))
        throw Exception(CoreText::tr("Файл %1 оборван: его последняя строка не закончена.").arg(Name));
    const QByteArray Declared = File.ReadString(ExchangeFormat::HeaderSection(), ExchangeFormat::EntriesKey(), QByteArray());
    if (Declared.isNull())
        return; // a file of an older export, or made by hand
    bool Number = false;
    const qsizetype Expected = Declared.toLongLong(&Number);
    if (!Number || Expected < 0)
        throw Exception(CoreText::tr("Файл %1, раздел [ECR], ключ \"%2\": число записей — не целое число: \"%3\".")
                            .arg(Name, QLatin1String(ExchangeFormat::EntriesKey()), ShownEntryText(Declared, File.IsUtf8())));
    // These must stay the same three sections that SealExchangeFile counts. The test is for
    // equality, so with 407 stated both 400 and 410 entries are refused.
    const qsizetype Held = File.EntryCount(ExchangeFormat::ValuesSection()) + File.EntryCount(ExchangeFormat::CaptionsSection())
                           + File.EntryCount(ExchangeFormat::PicturesSection());
    if (Held != Expected)
        throw Exception(CoreText::tr("Файл %1 оборван или дополнен: в нём записей %2, а его заголовок ([ECR] %3) "
                                     "говорит о %4.", nullptr, int(Held))
                            .arg(Name)
                            .arg(Held)
                            .arg(QLatin1String(ExchangeFormat::EntriesKey()))
                            .arg(Expected));
}

// A folder is not a regular file either, so it is tested earlier to get its own message. QFileInfo
// follows symbolic links: a link to a regular file passes, and one whose target is gone counts as
// not found.
void CheckImportFile(const QString &Name)
{
    const QFileInfo Info(Name);
    if (!Info.exists())
        throw Exception(CoreText::tr("Файл %1 не найден.").arg(ShownFileName(Name)));
    if (Info.isDir())
        throw Exception(CoreText::tr("%1 — папка, а не файл настроек.").arg(ShownFileName(Name)));
    // A pipe or a device would block the reading, or never end.
    if (!Info.isFile())
        throw Exception(CoreText::tr("%1 — канал или устройство, а не файл настроек.")
                            .arg(ShownFileName(Name)));
}
