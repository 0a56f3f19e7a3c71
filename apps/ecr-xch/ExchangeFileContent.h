#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TIniFile;

// The entries of an exchange file, read once and checked by the import's rules before anything
// is done with them: every key of "Values" and "Captions" an integer, every value a number, the
// file whole. The passwords' texts are never read. A setting the file sets twice is held once,
// with its first entry, as the import writes it; each entry left out is warned of.
struct TExchangeFileContent
{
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

    QString FileName;
    // The file as it was read and checked, which an import writes from; the keys below are
    // views into it.
    std::shared_ptr<const TIniFile> Source;
    bool Utf8 = false;
    QStringList Warnings;
    QList<RHeaderEntry> Header;
    QList<RValue> Values;
    QList<RCaption> Captions;
    // The picture records as the import loads them: a picture ends at an empty entry; records
    // after the last empty entry make a picture too.
    QList<QStringList> Pictures;
    int PictureEntries = 0; // the keys of "Pictures", end markers included

    // Raises the library's Exception, naming the file, section and key, for a file that is
    // missing, not a plain file, unreadable, no exchange file or holds a damaged entry.
    static TExchangeFileContent Read(const QString &Name);
};
