#include "ExchangeFileContent.h"

#include "exchange/Cp1251.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/FileMessages.h"
#include "exchange/IniFile.h"
#include "exchange/SettingsCatalogue.h"
#include "exchange/SettingsImport.h"
#include "platform/Exception.h"

#include <QLocale>

namespace {


class TEntryReader
{
public:
    explicit TEntryReader(const TIniFile &File) : FFile(File), FUtf8(File.IsUtf8()) {}

    QString Decoded(const QByteArray &Bytes) const { return FUtf8 ? QString::fromUtf8(Bytes) : FromCp1251(Bytes); }

    int Purpose(const QByteArray &Section, const QByteArray &Key) const
    {
        int Result = 0;
        if (!ExchangeFormat::ParsePurpose(Key, &Result))
            Fail(Section, Key, QStringLiteral("Ключ не является целым числом."));
        return Result;
    }

    double Value(const QByteArray &Key, const QByteArray &Text) const
    {
        double Result = 0;
        if (!ExchangeFormat::ParseValue(Text, QLocale(), &Result))
            Fail(ExchangeFormat::ValuesSection(), Key,
                 QStringLiteral("Значение не является числом: \"%1\".").arg(Shown(Text)));
        return Result;
    }

private:
    // As the import tells a damaged entry: where, then why.
    [[noreturn]] void Fail(const QByteArray &Section, const QByteArray &Key, const QString &Reason) const
    {
        throw ConversionError(QStringLiteral("Файл %1, раздел [%2], ключ \"%3\":\n%4")
                                  .arg(ShownFileName(FFile.FileName()), Decoded(Section), Shown(Key), Reason));
    }

    QString Shown(const QByteArray &Text) const { return ShownEntryText(Text, FUtf8); }

    const TIniFile &FFile;
    bool FUtf8;
};

} // namespace

TExchangeFileContent TExchangeFileContent::Read(const QString &Name)
{
    CheckImportFile(Name);
    const auto File = std::make_shared<const TIniFile>(Name);
    CheckExchangeFile(*File);
    const TEntryReader Reader(*File);

    TExchangeFileContent Content;
    Content.FileName = Name;
    Content.Source = File;
    Content.Utf8 = File->IsUtf8();
    // The file is held for as long as the content, and never written: its bytes need no copy.
    const auto Bytes = [](QByteArrayView View) { return QByteArray::fromRawData(View.data(), View.size()); };
    const auto Text = [](QByteArrayView View) { return View.isNull() ? QByteArray("") : View.toByteArray(); };
    const auto Repeated = [&](std::vector<bool> &Seen, const QByteArray &Section, const QByteArray &Key, int Purpose) {
        if (Purpose < 0 || std::size_t(Purpose) >= Seen.size())
            return false;
        if (!Seen[std::size_t(Purpose)]) {
            Seen[std::size_t(Purpose)] = true;
            return false;
        }
        Content.Warnings << DuplicateEntryWarning(Name, Section, Key, Purpose, Content.Utf8);
        return true;
    };

    const QByteArray Header = ExchangeFormat::HeaderSection();
    File->VisitEntries(Header, [&](const TIniFile::TEntry &Entry) {
        Content.Header.append({Bytes(Entry.Key), Reader.Decoded(Text(Entry.Value))});
    });

    const QByteArray Values = ExchangeFormat::ValuesSection();
    std::vector<bool> ValuesSeen(std::size_t(PurposeRanges::ValueCount), false);
    File->VisitEntries(Values, [&](const TIniFile::TEntry &Entry) {
        const QByteArray Key = Bytes(Entry.Key);
        const int Purpose = Reader.Purpose(Values, Key);
        if (Repeated(ValuesSeen, Values, Key, Purpose))
            return;
        Content.Values.append({Key, Purpose, Reader.Value(Key, Text(Entry.Value))});
    });

    const QByteArray Captions = ExchangeFormat::CaptionsSection();
    std::vector<bool> CaptionsSeen(std::size_t(PurposeRanges::CaptionCount), false);
    File->VisitEntries(Captions, [&](const TIniFile::TEntry &Entry) {
        RCaption Caption{Bytes(Entry.Key), 0, QString(), false};
        Caption.Purpose = Reader.Purpose(Captions, Caption.Key);
        Caption.Password = FR106Catalogue::IsPassword(Caption.Purpose);
        if (Caption.Password) {
            Content.Captions.append(Caption); // never read, never written: any number of them
            return;
        }
        if (Repeated(CaptionsSeen, Captions, Caption.Key, Caption.Purpose))
            return;
        Caption.Text = ExchangeFormat::CaptionFromEntry(Text(Entry.Value), Content.Utf8);
        Content.Captions.append(Caption);
    });

    const QByteArray Pictures = ExchangeFormat::PicturesSection();
    QStringList Open;
    File->VisitEntries(Pictures, [&](const TIniFile::TEntry &Entry) {
        ++Content.PictureEntries;
        if (!Entry.Value.isEmpty()) {
            Open.append(Reader.Decoded(Entry.Value.toByteArray()));
        } else if (!Open.isEmpty()) {
            Content.Pictures.append(Open);
            Open.clear();
        }
    });
    if (!Open.isEmpty())
        Content.Pictures.append(Open);
    return Content;
}
