#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The entries of an exchange file, read and checked by the import's rules before anything is done
// with them: every key of "Values" and "Captions" an integer, every value a number. The
// passwords' texts are never read.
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
    bool Utf8 = false;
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
