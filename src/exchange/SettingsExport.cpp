/*
 * Reads the device's settings through the driver and hands them as section, key and value to a
 * sink, which ExportSelection ties to an ini file held until the walk is complete. A walk first
 * records the purposes it will read, and Answer uses that plan to fetch runs of them ahead when
 * the driver can read many in one call. Values go out first, then captions, then pictures.
 * SealExchangeFile must follow the last entry because it counts them, and the target changes only
 * on Commit.
 */
#include "exchange/SettingsExport.h"

#include "driver/DriverAccess.h"
#include "driver/DriverResults.h"
#include "driver/SettingAccess.h"
#include "exchange/Cp1251.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/FileMessages.h"
#include "exchange/IniFile.h"
#include "exchange/PictureTransfer.h"
#include "exchange/SettingsCatalogue.h"
#include "platform/Progress.h"
#include "platform/SafeFile.h"

namespace {

constexpr int PictureReportType = 21; // the report that reads one picture

QByteArray Decimal(int N)
{
    return QByteArray::number(N);
}

// The number is widened to 64 bits before qAbs because the smallest int has no positive
// counterpart. Width counts digits, not the sign: Padded(7, 2) gives "07", Padded(2024, 2) stays
// "2024" and Padded(-5, 2) gives "-05".
QByteArray Padded(int N, int Width)
{
    // Zero-padded to Width, never cut; the sign stays in front.
    const QByteArray Digits = QByteArray::number(qAbs(qint64(N)));
    return (N < 0 ? QByteArrayLiteral("-") : QByteArray())
           + QByteArray(qMax<qsizetype>(0, Width - Digits.size()), '0') + Digits;
}

} // namespace

TSettingsExporter::TSettingsExporter(const QVariant &Driver, TEntrySink Sink, TProgress *Progress,
                                     const QLocale &Locale)
    : FDriver(Driver), FSink(std::move(Sink)), FProgress(Progress), FLocale(Locale)
{
}

void TSettingsExporter::Raise() const
{
    RaiseDriverError(FDriver);
}

void TSettingsExporter::Step()
{
    if (FProgress)
        FProgress->Advance(1);
}

void TSettingsExporter::ExportHeader()
{
    using namespace DriverAccess;
    const QByteArray S = ExchangeFormat::HeaderSection();
    FSink(S, "ModelNumber", Decimal(GetInt(FDriver, "Model")));
    FSink(S, "ModelDescription", ToCp1251(GetText(FDriver, "UDescription")));
    FSink(S, "SerialNumber", ToCp1251(GetText(FDriver, "SerialNumber")));
    const QByteArray Version = ToCp1251(GetText(FDriver, "ROMVersion"));
    FSink(S, "Version", Version + '.' + Decimal(GetInt(FDriver, "UBuild")));
    FSink(S, "CodePage", Decimal(GetInt(FDriver, "UCodePage")));
    FSink(S, "Fiscal", GetBool(FDriver, "Fiscal") ? QByteArrayLiteral("Yes") : QByteArrayLiteral("No"));
    const int Day = GetInt(FDriver, "Day");
    const int Month = GetInt(FDriver, "Month");
    const int Year = GetInt(FDriver, "Year");
    FSink(S, "Date", Padded(Day, 2) + '.' + Padded(Month, 2) + '.' + Padded(Year, 4));
    const int Hour = GetInt(FDriver, "Hour");
    const int Minute = GetInt(FDriver, "Minute");
    const int Second = GetInt(FDriver, "Second");
    FSink(S, "Time", Padded(Hour, 2) + ':' + Padded(Minute, 2) + ':' + Padded(Second, 2));
}

// Has to run before a walk reads its first setting. Answers left from an earlier walk are dropped,
// so that a second export reads the device again.
void TSettingsExporter::Plan(QList<int> Values, QList<int> Captions)
{
    FValuePlan = std::move(Values);
    FCaptionPlan = std::move(Captions);
    FValuesAhead.clear();
    FCaptionsAhead.clear();
}

// Takes the answer from those read ahead, if it is there. Otherwise, with batch reads, it finds
// Purpose in Plan and reads it together with the planned purposes after it, up to BatchReadSize in
// all. If the plan were 3, 7, 9, 12 and the size 3, asking for 3 would read 3, 7 and 9, and 12
// would start a new batch. A purpose outside the plan is read alone.
template <typename TAnswer>
TAnswer TSettingsExporter::Answer(int Purpose, const QList<int> &Plan, QHash<int, TAnswer> &Ahead,
                                  QList<TAnswer> (*ReadMany)(const QVariant &, const QList<int> &, TResultUse),
                                  TAnswer (*ReadOne)(const QVariant &, int, TResultUse, SettingAccess::TReadOptions))
{
    if (!FBatch)
        FBatch = SettingAccess::HasBatchReads(FDriver);
    if (*FBatch && !Ahead.contains(Purpose)) {
        const qsizetype At = Plan.indexOf(Purpose);
        if (At >= 0) {
            const QList<int> Next = Plan.mid(At, SettingAccess::BatchReadSize);
            // The answers are paired with the purposes by index, so ReadMany must return one for
            // each, in the order asked.
            const QList<TAnswer> Answers = ReadMany(FDriver, Next, TResultUse::ExportRead);
            for (qsizetype I = 0; I < Next.size(); ++I)
                Ahead.insert(Next.at(I), Answers.at(I));
        }
    }
    TAnswer Result = Ahead.contains(Purpose) ? Ahead.take(Purpose) : ReadOne(FDriver, Purpose, TResultUse::ExportRead, {});
    // A batch tells no reason for an error: the setting read alone does.
    if (*FBatch && Result.Class == TResultClass::Error)
        Result = ReadOne(FDriver, Purpose, TResultUse::ExportRead, {});
    return Result;
}

// An unsupported purpose passes RaiseOnError but has not succeeded, so it leaves no entry and
// still makes its step.
void TSettingsExporter::ExportValue(int Purpose)
{
    const SettingAccess::TValueAnswer Read =
        Answer(Purpose, FValuePlan, FValuesAhead, &SettingAccess::ReadValues, &SettingAccess::ReadValue);
    SettingAccess::RaiseOnError(Read, FDriver);
    if (Read.Succeeded())
        FSink(ExchangeFormat::ValuesSection(), Decimal(Purpose), ExchangeFormat::FormatValue(Read.Value, FLocale));
    Step();
}

void TSettingsExporter::ExportCaption(int Purpose)
{
    // The device's passwords never leave it, whatever was chosen.
    if (FR106Catalogue::IsPassword(Purpose)) {
        Step();
        return;
    }
    const SettingAccess::TCaptionAnswer Read =
        Answer(Purpose, FCaptionPlan, FCaptionsAhead, &SettingAccess::ReadCaptions, &SettingAccess::ReadCaption);
    SettingAccess::RaiseOnError(Read, FDriver);
    if (Read.Succeeded())
        FSink(ExchangeFormat::CaptionsSection(), Decimal(Purpose), ExchangeFormat::CaptionEntry(Read.Text));
    Step();
}

namespace {

// The purposes of a range, or of a selection's sets, in order; the passwords never.
template <std::size_t N>
void AddChosen(QList<int> &Purposes, const std::bitset<N> &Chosen, int FirstPurpose, bool Captions)
{
    // Element E stands for FirstPurpose + E: element 5 of the value extension, which starts at
    // 256, is purpose 261. The Captions flag is needed because the two kinds share numbers: 121 is
    // a password among the captions, but value 121 must stay in the plan.
    for (std::size_t E = 0; E < N; ++E) {
        const int Purpose = FirstPurpose + int(E);
        if (Chosen.test(E) && !(Captions && FR106Catalogue::IsPassword(Purpose)))
            Purposes << Purpose;
    }
}

} // namespace

// The passwords are left out of the plan as well, because a batch reads whatever the plan lists
// next and would fetch them with their neighbours. The loops below still cover all 347 values and
// 303 captions; for a password ExportCaption only makes the step.
void TSettingsExporter::ExportAllSettings()
{
    QList<int> Values;
    QList<int> Captions;
    for (int P = 0; P < PurposeRanges::ValueCount; ++P)
        Values << P;
    for (int P = 0; P < PurposeRanges::CaptionCount; ++P) {
        if (!FR106Catalogue::IsPassword(P))
            Captions << P;
    }
    Plan(Values, Captions);
    for (int P = 0; P < PurposeRanges::ValueCount; ++P)
        ExportValue(P);
    for (int P = 0; P < PurposeRanges::CaptionCount; ++P)
        ExportCaption(P);
    ExportPictures();
}

// A chosen element makes its step inside ExportOne, so progress advances by N however many are
// chosen.
template <std::size_t N>
void TSettingsExporter::ExportChosen(const std::bitset<N> &Chosen, int FirstPurpose, void (TSettingsExporter::*ExportOne)(int))
{
    // Every element walked is a step, chosen or not.
    for (std::size_t E = 0; E < N; ++E) {
        if (Chosen.test(E))
            (this->*ExportOne)(FirstPurpose + int(E));
        else
            Step();
    }
}

// The plan is built in the order of the four walks that follow, since Answer reads ahead from a
// purpose's place in it.
void TSettingsExporter::ExportSelectedSettings(const TSelectedSettings &Selection)
{
    QList<int> Values;
    QList<int> Captions;
    AddChosen(Values, Selection.ValuePurposes, 0, false);
    AddChosen(Values, Selection.ExtValuePurposes, PurposeRanges::ValueBlock, false);
    AddChosen(Captions, Selection.CaptionPurposes, 0, true);
    AddChosen(Captions, Selection.ExtCaptionPurposes, PurposeRanges::CaptionBlock, true);
    Plan(Values, Captions);
    ExportChosen(Selection.ValuePurposes, 0, &TSettingsExporter::ExportValue);
    ExportChosen(Selection.ExtValuePurposes, PurposeRanges::ValueBlock, &TSettingsExporter::ExportValue);
    ExportChosen(Selection.CaptionPurposes, 0, &TSettingsExporter::ExportCaption);
    ExportChosen(Selection.ExtCaptionPurposes, PurposeRanges::CaptionBlock, &TSettingsExporter::ExportCaption);
    if (Selection.Extras.test(sxPictures))
        ExportPictures();
    Step();
}

// The keys run on across all pictures, and an entry with an empty value ends each one: pictures of
// 3 and 2 records give keys 1 to 3, an empty 4, then 5, 6 and an empty 7. The import closes a
// picture at these empty entries.
void TSettingsExporter::ExportPictures()
{
    if (!PictureMemoryReady(FDriver, DriverAccess::Call(FDriver, "GetStatusPictureArray")))
        return;
    // Read before the loop, because the loop writes the same property to choose a picture.
    const int Count = DriverAccess::GetInt(FDriver, "PictureNumber");
    WithClearOutput(FDriver, [this, Count] {
        int Key = 1;
        for (int Picture = 1; Picture <= Count; ++Picture) {
            DriverAccess::Put(FDriver, "PictureNumber", Picture);
            DriverAccess::Put(FDriver, "ReportType", PictureReportType);
            DriverAccess::Put(FDriver, "ShowProgress", false);
            if (DriverAccess::Call(FDriver, "BeginReport") != ResultCodes::Success)
                Raise();
            while (DriverAccess::Call(FDriver, "GetRecord") == ResultCodes::Success)
                FSink(ExchangeFormat::PicturesSection(), Decimal(Key++), ToCp1251(DriverAccess::GetText(FDriver, "InboundStream")));
            // GetRecord stops succeeding both at the end of a report and on an error; ResultCode
            // tells the two apart.
            const int Result = DriverAccess::GetInt(FDriver, "ResultCode");
            if (Result == ResultCodes::NoMoreRecords)
                FSink(ExchangeFormat::PicturesSection(), Decimal(Key++), QByteArray());
            else if (Result != ResultCodes::Success)
                Raise();
            if (DriverAccess::Call(FDriver, "EndReport") != ResultCodes::Success)
                Raise();
        }
    });
}

TStagedExchangeFile::TStagedExchangeFile(const QString &Target)
    : FFile(Target)
{
    if (!FFile.Open())
        RaiseWriteError();
}

void TStagedExchangeFile::Write(const QByteArray &Bytes)
{
    if (!FFile.Write(Bytes))
        RaiseWriteError();
}

void TStagedExchangeFile::Commit()
{
    if (!FFile.Commit())
        RaiseWriteError();
}

void TStagedExchangeFile::RaiseWriteError() const
{
    throw FileWriteError(FFile.Target(), FFile.ErrorString());
}

// The header is left out of the sum, so adding the count does not alter it. 300 values, 100
// captions and 7 picture entries, the empty ones included, give 407; CheckExchangeFile builds the
// same sum.
void SealExchangeFile(TIniFile &File)
{
    const qsizetype Entries = File.EntryCount(ExchangeFormat::ValuesSection())
                              + File.EntryCount(ExchangeFormat::CaptionsSection())
                              + File.EntryCount(ExchangeFormat::PicturesSection());
    File.WriteString(ExchangeFormat::HeaderSection(), ExchangeFormat::EntriesKey(), QByteArray::number(Entries));
}

// The sink holds File by reference, so File is declared before Exporter and outlives it. An
// exception during the walk skips the final write.
void ExportSelection(const QVariant &Driver, const TSelectedSettings &Selection, TStagedExchangeFile &Staged,
                     TProgress *Progress)
{
    // The entries are held and the staged file written once, when the walk is complete: the
    // target is replaced only then anyway.
    TIniFile File(Staged.Path(), Staged.Target(), TIniFile::TWriteMode::Deferred);
    TSettingsExporter Exporter(
        Driver,
        [&File](const QByteArray &Section, const QByteArray &Key, const QByteArray &Value) {
            File.WriteString(Section, Key, Value);
        },
        Progress);
    Exporter.ExportHeader();
    if (Selection.AllSelected)
        Exporter.ExportAllSettings();
    else
        Exporter.ExportSelectedSettings(Selection);
    SealExchangeFile(File);
    Staged.Write(File.Content());
}

void ExportSelectionTo(const QVariant &Driver, const TSelectedSettings &Selection, const QString &Target,
                       TProgress *Progress)
{
    TStagedExchangeFile Staged(Target);
    ExportSelection(Driver, Selection, Staged, Progress);
    Staged.Commit();
}
