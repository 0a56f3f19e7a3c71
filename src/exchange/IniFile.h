#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// An INI file read and written by the rules of the classic profile routines, so that a file
// reads the same here and in the programs on other systems that exchange it. Sections and keys
// match without regard to case; values are bytes, stored unchanged. Every write is in the file
// when the call returns (CR LF line ends, no byte-order mark), unless the layer defers them.
//
// The file is read once, on first use, and kept in memory; a write rewrites the whole file
// atomically, or appends when the change only adds to the end. Files larger than MaxFileSize,
// folders, pipes and devices are refused. A file that cannot be read raises Exception (naming
// the file) from any of the calls.
class TIniFile
{
public:
    // Far above a full export (some 20 KB) and any single record text, and small enough that
    // what is read of a file stays in memory.
    static constexpr qint64 MaxFileSize = qint64(16) * 1024 * 1024;

    enum class TWriteMode {
        WriteThrough, // every write is in the file when it returns
        // Writes change only what the layer holds, and the file is never written: its owner
        // writes Content() where and when it sees fit (a file written whole, once).
        Deferred,
    };

    // Binds to the file; nothing is read or created yet. Messages name the file ShownName when
    // one is given (a file written under a temporary name for another).
    explicit TIniFile(const QString &FileName, const QString &ShownName = QString(),
                      TWriteMode Mode = TWriteMode::WriteThrough);
    ~TIniFile();
    // A layer over Bytes as if they had been read from a file named Name, which is never read
    // nor written (deferred): a file made in memory, which its maker checks and walks as a
    // file read from the disk.
    static std::unique_ptr<TIniFile> FromBytes(const QByteArray &Bytes, const QString &Name);
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    QString FileName() const;

    // Creates the section at the end of the file when missing, replaces the key's value in place
    // when the key exists, else appends the entry at the end of its section. Raises Exception
    // (naming the file) when the file cannot be written, and in either mode when the entry
    // cannot be written as one line or the content would outgrow MaxFileSize.
    void WriteString(const QByteArray &Section, const QByteArray &Key, const QByteArray &Value);
    // The file's content as the layer holds it, its writes included, as a rewrite writes it.
    QByteArray Content() const;
    // The stored value without the blanks around it and then without one pair of enclosing
    // double or single quotes; Default when the section or key is missing.
    QByteArray ReadString(const QByteArray &Section, const QByteArray &Key, const QByteArray &Default) const;
    // The section's keys in file order; empty when the section is missing.
    QList<QByteArray> ReadSection(const QByteArray &Section) const;

    // One entry of a section as the file holds it: its key, and its own value as ReadString
    // gives the value of a key's first entry. Views into what the layer holds, valid until the
    // next write.
    struct TEntry
    {
        QByteArrayView Key;
        QByteArrayView Value;
    };
    // The entries of the section, as many as ReadSection lists.
    qsizetype EntryCount(const QByteArray &Section) const;
    // Visit calls Visit for each entry of the section in file order, a later entry of a key
    // with its own value; nothing is copied.
    void VisitEntries(const QByteArray &Section, const std::function<void(const TEntry &)> &Visit) const;
    // The file's bytes as they were read (nothing when there was no file), its writes not included.
    QByteArray Bytes() const;
    // Whether the file has the section, with or without entries.
    bool HasSection(const QByteArray &Section) const;
    // Whether the file's texts are UTF-8 (a byte-order mark, or bytes that are UTF-8 throughout
    // and not all ASCII) rather than Windows-1251. Values are returned as bytes either way.
    bool IsUtf8() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
