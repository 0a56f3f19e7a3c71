#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "exchange/SettingsCatalogue.h"

#include <functional>
#include <memory>

class TIniFile;

// An exchange file read once and checked by the import's rules before anything is done with it:
// every key of "Values" and "Captions" an integer, every value a number, the file whole. The
// passwords' texts are never read. A setting the file sets twice is held once, with its first
// entry, as the import writes it; each entry left out is warned of.
//
// The entries are not copied: they are walked in the file as it was read, which the content
// keeps, so that a large file takes little more memory than its bytes.
class TExchangeFileContent
{
public:
    struct RHeaderEntry {
        QByteArray Key;
        QString Text;
    };
    struct RValue {
        QByteArray Key;
        int Purpose = 0;
        double Value = 0;
    };
    struct RCaption {
        QByteArray Key;
        int Purpose = 0;
        QString Text; // empty for a password
        bool Password = false;
    };
    // A picture as the import loads it: a picture ends at an empty entry; records after the
    // last empty entry make a picture too.
    struct RPicture {
        int Records = 0;
        int Characters = 0;
    };

    // Raises the library's Exception, naming the file, section and key, for a file that is
    // missing, not a plain file, unreadable, no exchange file, damaged, or holds a damaged entry.
    static TExchangeFileContent Read(const QString &Name);
    // Files read (and checked) each on its own, as one: a later file's entry of a setting
    // replaces an earlier file's, in the place of the earlier one, and the pictures are those of
    // the last file that has any. Name is what messages call the whole.
    static TExchangeFileContent Merge(const QList<TExchangeFileContent> &Files, const QString &Name);
    // The entries of the settings Keep takes (never a password's), and the pictures when
    // KeepPictures: a file of just those, which an import writes as it writes this one.
    TExchangeFileContent Only(const std::function<bool(TSettingKind Kind, int Purpose)> &Keep, bool KeepPictures) const;

    QString FileName() const { return FFileName; }
    // The file as it was read and checked, which an import writes from.
    const TIniFile &Source() const { return *FSource; }
    bool Utf8() const { return FUtf8; }
    const QStringList &Warnings() const { return FWarnings; }
    // The entries left out because the file sets their setting above.
    qsizetype RepeatedCount() const { return FRepeatedCount; }
    const QList<RHeaderEntry> &Header() const { return FHeader; }
    qsizetype ValueCount() const { return FValueCount; }
    qsizetype CaptionCount() const { return FCaptionCount; }
    const QList<RPicture> &Pictures() const { return FPictures; }
    int PictureRecords() const;
    int PictureEntries() const { return FPictureEntries; } // the keys of "Pictures", end markers included

    // The values and captions in file order, a repeated setting's later entries left out. The
    // entries' keys are valid as long as the content.
    void ForEachValue(const std::function<void(const RValue &)> &Take) const;
    void ForEachCaption(const std::function<void(const RCaption &)> &Take) const;
    // Whether the file's pictures are these, record for record.
    bool HoldsPictures(const QList<QStringList> &Pictures) const;
    // The file's pictures, record for record.
    QList<QStringList> PictureTexts() const;

private:
    class TWalk;
    class TMemoryFile;

    // The content of a file already read into Source: walked once, as Read walks a file.
    static TExchangeFileContent Walked(const QString &Name, std::shared_ptr<const TIniFile> Source);

    QString FFileName;
    std::shared_ptr<const TIniFile> FSource;
    bool FUtf8 = false;
    QStringList FWarnings;
    qsizetype FRepeatedCount = 0;
    QList<RHeaderEntry> FHeader;
    qsizetype FValueCount = 0;
    qsizetype FCaptionCount = 0;
    QList<RPicture> FPictures;
    int FPictureEntries = 0;
};
