#include "DeviceComparison.h"

#include "driver/SettingAccess.h"
#include "exchange/Cp1251.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/SettingSelection.h"
#include "exchange/SettingsExport.h"

#include <QHash>
#include <QLocale>

namespace {

// What the export's walk delivered: the entries by purpose, the pictures in order.
struct TDeviceEntries
{
    QHash<int, QByteArray> Values;
    QHash<int, QByteArray> Captions;
    QList<QStringList> Pictures;
    QStringList OpenPicture;
};

// Numbers are compared as the file writes them, to 15 significant digits.
QByteArray Canonical(double Value)
{
    return ExchangeFormat::FormatValue(Value, QLocale::c());
}

// A differing entry as the answer its write would get makes it: the import writes what the device
// takes, passes over what it will not, and stops at an error, which is a difference still.
TEntryState WriteOutcome(const SettingAccess::TAnswer &Answer)
{
    if (!Answer.PassedOver())
        return TEntryState::Differs;
    switch (Answer.Code) {
    case ResultCodes::ReadOnly:
        return TEntryState::ReadOnly;
    case ResultCodes::InvalidValue:
        return TEntryState::Refused;
    default:
        return TEntryState::NotSupported;
    }
}

} // namespace

TSelectedSettings SelectionOfFile(const TExchangeFileContent &File)
{
    TSelectedSettings Selection;
    File.ForEachValue([&Selection](const TExchangeFileContent::RValue &Value) {
        AddPurpose(Selection, TSettingKind::Value, Value.Purpose);
    });
    File.ForEachCaption([&Selection](const TExchangeFileContent::RCaption &Caption) {
        if (!Caption.Password)
            AddPurpose(Selection, TSettingKind::Caption, Caption.Purpose);
    });
    if (File.PictureEntries() > 0)
        Selection.Extras.set(sxPictures);
    return Selection;
}

RComparedValue PictureSummary(const QList<QStringList> &Pictures)
{
    qsizetype Records = 0;
    for (const QStringList &Picture : Pictures)
        Records += Picture.size();
    return RComparedValue::OfPictures(Pictures.size(), Records);
}

bool CompareWithDevice(const QVariant &Driver, const TExchangeFileContent &File, TProgress *Progress,
                       const std::function<void(const REntryComparison &)> &Take)
{
    TDeviceEntries Device;
    const QLocale Locale;
    TSettingsExporter Exporter(
        Driver,
        [&Device](const QByteArray &Section, const QByteArray &Key, const QByteArray &Value) {
            if (Section == ExchangeFormat::PicturesSection()) {
                if (!Value.isEmpty()) {
                    Device.OpenPicture.append(FromCp1251(Value));
                } else {
                    Device.Pictures.append(Device.OpenPicture);
                    Device.OpenPicture.clear();
                }
                return;
            }
            int Purpose = 0;
            ExchangeFormat::ParsePurpose(Key, &Purpose);
            (Section == ExchangeFormat::ValuesSection() ? Device.Values : Device.Captions).insert(Purpose, Value);
        },
        Progress, Locale);
    Exporter.ExportSelectedSettings(SelectionOfFile(File));
    if (!Device.OpenPicture.isEmpty())
        Device.Pictures.append(Device.OpenPicture);
    const bool Checked = SettingAccess::HasWriteChecks(Driver);

    const QByteArray ValuesSection = ExchangeFormat::ValuesSection();
    File.ForEachValue([&](const TExchangeFileContent::RValue &Value) {
        REntryComparison Entry{ValuesSection, Value.Key, Value.Purpose, TEntryState::Same, RComparedValue(),
                               RComparedValue::OfNumber(Value.Value)};
        double Held = 0;
        if (!PurposeRanges::HasValue(Value.Purpose))
            Entry.State = TEntryState::OutOfRange;
        else if (!Device.Values.contains(Value.Purpose)
                 || !ExchangeFormat::ParseValue(Device.Values.value(Value.Purpose), Locale, &Held))
            Entry.State = TEntryState::NotSupported;
        else {
            Entry.Device = RComparedValue::OfNumber(Held);
            Entry.State = Canonical(Held) == Canonical(Value.Value) ? TEntryState::Same : TEntryState::Differs;
            if (Entry.State == TEntryState::Differs && Checked)
                Entry.State = WriteOutcome(SettingAccess::CheckValue(Driver, Value.Purpose, Value.Value, TResultUse::ImportWrite));
        }
        Take(Entry);
    });
    const QByteArray CaptionsSection = ExchangeFormat::CaptionsSection();
    File.ForEachCaption([&](const TExchangeFileContent::RCaption &Caption) {
        REntryComparison Entry{CaptionsSection, Caption.Key, Caption.Purpose, TEntryState::Same, RComparedValue(),
                               RComparedValue()};
        if (Caption.Password) {
            Entry.State = TEntryState::Password;
        } else {
            Entry.File = RComparedValue::OfText(Caption.Text);
            if (!PurposeRanges::HasCaption(Caption.Purpose)) {
                Entry.State = TEntryState::OutOfRange;
            } else if (!Device.Captions.contains(Caption.Purpose)) {
                Entry.State = TEntryState::NotSupported;
            } else {
                // The walk hands the text over as its entry: quoted and escaped.
                const QByteArray Quoted = Device.Captions.value(Caption.Purpose);
                const QString Held = ExchangeFormat::CaptionFromEntry(Quoted.mid(1, Quoted.size() - 2));
                Entry.Device = RComparedValue::OfText(Held);
                // Compared as the device can hold it, in its code page.
                Entry.State = Held == FromCp1251(ToCp1251(Caption.Text)) ? TEntryState::Same : TEntryState::Differs;
                if (Entry.State == TEntryState::Differs && Checked)
                    Entry.State = WriteOutcome(
                        SettingAccess::CheckCaption(Driver, Caption.Purpose, Caption.Text, TResultUse::ImportWrite));
            }
        }
        Take(Entry);
    });
    if (File.PictureEntries() > 0) {
        const bool Same = File.HoldsPictures(Device.Pictures);
        Take({ExchangeFormat::PicturesSection(), QByteArray(), 0, Same ? TEntryState::Same : TEntryState::Differs,
              PictureSummary(Device.Pictures), RComparedValue::OfPictures(File.Pictures().size(), File.PictureRecords())});
    }
    return Checked;
}
