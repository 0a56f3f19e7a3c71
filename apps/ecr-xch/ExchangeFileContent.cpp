#include "ExchangeFileContent.h"
#include "XchText.h"

#include "exchange/Cp1251.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/FileMessages.h"
#include "exchange/IniFile.h"
#include "exchange/RepeatedEntries.h"
#include "exchange/SettingsCatalogue.h"
#include "exchange/SettingsImport.h"
#include "platform/Exception.h"

#include <QHash>
#include <QLocale>

// One walk through the file's entries by the import's rules: what Read checks is what every
// later walk hands over.
class TExchangeFileContent::TWalk
{
public:
    TWalk(const TIniFile &File, const QString &FileName, bool Utf8)
        : FFile(File), FFileName(FileName), FUtf8(Utf8), FRepeated(FileName, Utf8)
    {
    }

    const TRepeatedEntries &Repeated() const { return FRepeated; }

    void Values(const std::function<void(const RValue &)> &Take)
    {
        const QByteArray Section = ExchangeFormat::ValuesSection();
        FFile.VisitEntries(Section, [&](const TIniFile::TEntry &Entry) {
            const QByteArray Key = Bytes(Entry.Key);
            const int P = Purpose(Section, Key);
            if (FRepeated.Repeated(TSettingKind::Value, Key, P))
                return;
            Take({Key, P, Value(Key, Text(Entry.Value))});
        });
    }

    void Captions(const std::function<void(const RCaption &)> &Take)
    {
        const QByteArray Section = ExchangeFormat::CaptionsSection();
        FFile.VisitEntries(Section, [&](const TIniFile::TEntry &Entry) {
            RCaption Caption{Bytes(Entry.Key), 0, QString(), false};
            Caption.Purpose = Purpose(Section, Caption.Key);
            Caption.Password = FR106Catalogue::IsPassword(Caption.Purpose);
            // Never read, never written, never compared: any number of them.
            if (!Caption.Password) {
                if (FRepeated.Repeated(TSettingKind::Caption, Caption.Key, Caption.Purpose))
                    return;
                Caption.Text = ExchangeFormat::CaptionFromEntry(Text(Entry.Value), FUtf8);
            }
            Take(Caption);
        });
    }

    // Each record of each picture, End after the last record of one.
    void Pictures(const std::function<void(QByteArrayView Record, bool End)> &Take) const
    {
        bool Open = false;
        FFile.VisitEntries(ExchangeFormat::PicturesSection(), [&](const TIniFile::TEntry &Entry) {
            if (!Entry.Value.isEmpty()) {
                Take(Entry.Value, false);
                Open = true;
            } else if (Open) {
                Take(QByteArrayView(), true);
                Open = false;
            }
        });
        if (Open)
            Take(QByteArrayView(), true);
    }

    QString Decoded(QByteArrayView Bytes) const
    {
        return FUtf8 ? QString::fromUtf8(Bytes) : FromCp1251(Bytes.toByteArray());
    }

private:
    // The file is held for as long as the content and never written: its bytes need no copy.
    static QByteArray Bytes(QByteArrayView View) { return QByteArray::fromRawData(View.data(), View.size()); }
    static QByteArray Text(QByteArrayView View) { return View.isNull() ? QByteArray("") : Bytes(View); }

    int Purpose(const QByteArray &Section, const QByteArray &Key) const
    {
        int Result = 0;
        if (!ExchangeFormat::ParsePurpose(Key, &Result))
            Fail(Section, Key, Xch::tr("The key is not a whole number."));
        return Result;
    }

    double Value(const QByteArray &Key, const QByteArray &Text) const
    {
        double Result = 0;
        if (!ExchangeFormat::ParseValue(Text, QLocale(), &Result))
            Fail(ExchangeFormat::ValuesSection(), Key,
                 Xch::tr("The value is not a number: \"%1\".").arg(ShownEntryText(Text, FUtf8)));
        return Result;
    }

    // As the import tells a damaged entry: where, then why.
    [[noreturn]] void Fail(const QByteArray &Section, const QByteArray &Key, const QString &Reason) const
    {
        throw ConversionError(Xch::tr("File %1, section [%2], key \"%3\":\n%4")
                                  .arg(ShownFileName(FFileName), QString::fromLatin1(Section),
                                       ShownEntryText(Key, FUtf8), Reason));
    }

    const TIniFile &FFile;
    QString FFileName;
    bool FUtf8;
    TRepeatedEntries FRepeated;
};

// An exchange file written in memory: in Windows-1251 as the files it is made of mostly are, or in
// UTF-8 (with its byte-order mark) when a text has a character Windows-1251 lacks, so that it keeps
// every character of them.
class TExchangeFileContent::TMemoryFile
{
public:
    void Value(int Purpose, double Number)
    {
        FValues += QByteArray::number(Purpose) + '=' + ExchangeFormat::FormatValue(Number, QLocale::c()) + "\r\n";
    }
    // A password's entry is kept, its text never: the import passes it over by its purpose.
    void Caption(int Purpose, const QString &Text, bool Password)
    {
        FCaptions.append({Purpose, Password ? QString() : Text});
        FUtf8 = FUtf8 || !InCp1251(Text);
    }
    void Picture(const QStringList &Records)
    {
        FPictures.append(Records);
        for (const QString &Record : Records)
            FUtf8 = FUtf8 || !InCp1251(Record);
    }
    // A file with nothing to write is still an exchange file: its section of values is there.
    QByteArray Bytes(const QString &Name) const
    {
        QByteArray Result = FUtf8 ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
        Result += '[' + ExchangeFormat::ValuesSection() + "]\r\n" + FValues;
        if (!FCaptions.isEmpty())
            Result += '[' + ExchangeFormat::CaptionsSection() + "]\r\n";
        for (const auto &[Purpose, Text] : FCaptions) {
            // The escape of DEL is a byte that UTF-8 has on its own nowhere.
            if (FUtf8 && Text.contains(QChar(0x7F)))
                throw Exception(Xch::tr("%1: caption %2 holds the character DEL together with characters that "
                                        "Windows-1251 lacks, which no exchange file can carry at once")
                                    .arg(Name)
                                    .arg(Purpose));
            Result += QByteArray::number(Purpose) + "=\"" + ExchangeFormat::EscapeCaption(Encoded(Text)) + "\"\r\n";
        }
        int Key = 0;
        if (!FPictures.isEmpty())
            Result += '[' + ExchangeFormat::PicturesSection() + "]\r\n";
        for (const QStringList &Picture : FPictures) {
            for (const QString &Record : Picture)
                Result += QByteArray::number(++Key) + '=' + Encoded(Record) + "\r\n";
            Result += QByteArray::number(++Key) + "=\r\n";
        }
        return Result;
    }

private:
    static bool InCp1251(const QString &Text) { return FromCp1251(ToCp1251(Text)) == Text; }
    QByteArray Encoded(const QString &Text) const { return FUtf8 ? Text.toUtf8() : ToCp1251(Text); }

    QByteArray FValues;
    QList<std::pair<int, QString>> FCaptions;
    QList<QStringList> FPictures;
    bool FUtf8 = false;
};

TExchangeFileContent TExchangeFileContent::Read(const QString &Name)
{
    CheckImportFile(Name);
    return Walked(Name, std::make_shared<const TIniFile>(Name));
}

TExchangeFileContent TExchangeFileContent::Merge(const QList<TExchangeFileContent> &Files, const QString &Name)
{
    struct RText {
        QString Text;
        bool Password = false;
    };
    QList<int> ValueOrder;
    QHash<int, double> Values;
    QList<int> CaptionOrder;
    QHash<int, RText> Captions;
    QList<QStringList> Pictures;
    QStringList Warnings;
    qsizetype Repeated = 0;
    for (const TExchangeFileContent &File : Files) {
        File.ForEachValue([&](const RValue &Value) {
            if (!Values.contains(Value.Purpose))
                ValueOrder.append(Value.Purpose);
            Values.insert(Value.Purpose, Value.Value);
        });
        File.ForEachCaption([&](const RCaption &Caption) {
            if (!Captions.contains(Caption.Purpose))
                CaptionOrder.append(Caption.Purpose);
            Captions.insert(Caption.Purpose, {Caption.Text, Caption.Password});
        });
        if (File.PictureEntries() > 0)
            Pictures = File.PictureTexts();
        Warnings += File.Warnings();
        Repeated += File.RepeatedCount();
    }
    TMemoryFile Merged;
    for (const int Purpose : std::as_const(ValueOrder))
        Merged.Value(Purpose, Values.value(Purpose));
    for (const int Purpose : std::as_const(CaptionOrder))
        Merged.Caption(Purpose, Captions.value(Purpose).Text, Captions.value(Purpose).Password);
    for (const QStringList &Picture : std::as_const(Pictures))
        Merged.Picture(Picture);
    TExchangeFileContent Content = Walked(Name, TIniFile::FromBytes(Merged.Bytes(Name), Name));
    Content.FWarnings = Warnings;
    Content.FRepeatedCount = Repeated;
    return Content;
}

TExchangeFileContent TExchangeFileContent::Only(const std::function<bool(TSettingKind, int)> &Keep, bool KeepPictures) const
{
    TMemoryFile Part;
    ForEachValue([&](const RValue &Value) {
        if (Keep(TSettingKind::Value, Value.Purpose))
            Part.Value(Value.Purpose, Value.Value);
    });
    ForEachCaption([&](const RCaption &Caption) {
        if (!Caption.Password && Keep(TSettingKind::Caption, Caption.Purpose))
            Part.Caption(Caption.Purpose, Caption.Text, false);
    });
    if (KeepPictures) {
        for (const QStringList &Picture : PictureTexts())
            Part.Picture(Picture);
    }
    return Walked(FFileName, TIniFile::FromBytes(Part.Bytes(FFileName), FFileName));
}

TExchangeFileContent TExchangeFileContent::Walked(const QString &Name, std::shared_ptr<const TIniFile> Source)
{
    TExchangeFileContent Content;
    Content.FFileName = Name;
    Content.FSource = std::move(Source);
    const TIniFile &File = *Content.FSource;
    CheckExchangeFile(File);
    Content.FUtf8 = File.IsUtf8();

    TWalk Walk(File, Name, Content.FUtf8);
    File.VisitEntries(ExchangeFormat::HeaderSection(), [&](const TIniFile::TEntry &Entry) {
        Content.FHeader.append({Entry.Key.toByteArray(), Walk.Decoded(Entry.Value)});
    });
    Walk.Values([&Content](const RValue &) { ++Content.FValueCount; });
    Walk.Captions([&Content](const RCaption &) { ++Content.FCaptionCount; });
    RPicture Open;
    Walk.Pictures([&](QByteArrayView Record, bool End) {
        if (End) {
            Content.FPictures.append(Open);
            Open = RPicture();
            return;
        }
        ++Open.Records;
        Open.Characters += int(Walk.Decoded(Record).size());
    });
    Content.FPictureEntries = int(File.EntryCount(ExchangeFormat::PicturesSection()));
    Content.FWarnings = Walk.Repeated().Warnings();
    Content.FRepeatedCount = Walk.Repeated().Count();
    return Content;
}

int TExchangeFileContent::PictureRecords() const
{
    int Records = 0;
    for (const RPicture &Picture : FPictures)
        Records += Picture.Records;
    return Records;
}

void TExchangeFileContent::ForEachValue(const std::function<void(const RValue &)> &Take) const
{
    TWalk(*FSource, FFileName, FUtf8).Values(Take);
}

void TExchangeFileContent::ForEachCaption(const std::function<void(const RCaption &)> &Take) const
{
    TWalk(*FSource, FFileName, FUtf8).Captions(Take);
}

QList<QStringList> TExchangeFileContent::PictureTexts() const
{
    QList<QStringList> Pictures;
    QStringList Open;
    const TWalk Walk(*FSource, FFileName, FUtf8);
    Walk.Pictures([&](QByteArrayView Text, bool End) {
        if (End) {
            Pictures.append(Open);
            Open.clear();
        } else {
            Open.append(Walk.Decoded(Text));
        }
    });
    return Pictures;
}

bool TExchangeFileContent::HoldsPictures(const QList<QStringList> &Pictures) const
{
    if (Pictures.size() != FPictures.size())
        return false;
    const TWalk Walk(*FSource, FFileName, FUtf8);
    qsizetype Picture = 0;
    qsizetype Record = 0;
    bool Same = true;
    Walk.Pictures([&](QByteArrayView Text, bool End) {
        if (!Same)
            return;
        if (End) {
            Same = Record == Pictures.at(Picture).size();
            ++Picture;
            Record = 0;
            return;
        }
        Same = Record < Pictures.at(Picture).size() && Pictures.at(Picture).at(Record) == Walk.Decoded(Text);
        ++Record;
    });
    return Same;
}
