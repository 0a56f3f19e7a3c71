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
    const TIniFile File(Name);
    CheckExchangeFile(File);
    const TEntryReader Reader(File);

    TExchangeFileContent Content;
    Content.FileName = Name;
    Content.Utf8 = File.IsUtf8();
    const QByteArray Header = ExchangeFormat::HeaderSection();
    for (const QByteArray &Key : File.ReadSection(Header))
        Content.Header.append({Key, Reader.Decoded(File.ReadString(Header, Key, QByteArray()))});

    const QByteArray Values = ExchangeFormat::ValuesSection();
    for (const QByteArray &Key : File.ReadSection(Values)) {
        const int Purpose = Reader.Purpose(Values, Key);
        Content.Values.append({Key, Purpose, Reader.Value(Key, File.ReadString(Values, Key, QByteArray()))});
    }

    const QByteArray Captions = ExchangeFormat::CaptionsSection();
    for (const QByteArray &Key : File.ReadSection(Captions)) {
        RCaption Caption{Key, Reader.Purpose(Captions, Key), QString(), false};
        Caption.Password = FR106Catalogue::IsPassword(Caption.Purpose);
        if (!Caption.Password)
            Caption.Text = ExchangeFormat::CaptionFromEntry(File.ReadString(Captions, Key, QByteArray()), Content.Utf8);
        Content.Captions.append(Caption);
    }

    const QByteArray Pictures = ExchangeFormat::PicturesSection();
    QStringList Open;
    for (const QByteArray &Key : File.ReadSection(Pictures)) {
        ++Content.PictureEntries;
        const QByteArray Record = File.ReadString(Pictures, Key, QByteArray());
        if (!Record.isEmpty()) {
            Open.append(Reader.Decoded(Record));
        } else if (!Open.isEmpty()) {
            Content.Pictures.append(Open);
            Open.clear();
        }
    }
    if (!Open.isEmpty())
        Content.Pictures.append(Open);
    return Content;
}
