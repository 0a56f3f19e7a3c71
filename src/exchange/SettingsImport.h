#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include "exchange/RepeatedEntries.h"
#include "exchange/WrittenLast.h"

#include <QPair>
#include <QStringList>
#include <QVariant>

#include <optional>

class TIniFile;
class TProgress;

// Writes what an exchange file holds into the device: the values, then the captions, then the
// picture memory, each in file order, and the exchange speed last of all. Settings the device
// does not support or will not change are passed over, and so are the device's passwords, which
// no exchange file may change. A damaged entry or any other failure raises an Exception that
// names the file, the section and the key, and leaves what was written before in the device.
class TSettingsImporter
{
public:
    // Counts the entries of the file's sections. Raises before any driver call when the file
    // cannot be read, is no exchange file at all, or is damaged (see CheckExchangeFile).
    TSettingsImporter(const QVariant &Driver, const TIniFile &File, const QLocale &Locale = QLocale());

    // One step per key of the three sections.
    int StepCount() const;
    // Progress may be null.
    void Run(TProgress *Progress);

    // Whether the device may hold anything of the file by now: a write the device took, or
    // one that did not come back with an answer. True also after a failed run.
    bool DeviceChanged() const { return FDeviceChanged; }
    // The entries of the file so far that the device took, and those passed over (not supported,
    // refused as the import allows, a password, pictures on a device without picture memory).
    int Written() const { return FWritten; }
    int PassedOver() const { return FPassedOver; }
    // The warnings of the entries passed over because an entry above set the same setting.
    QStringList Duplicates() const { return FRepeated ? FRepeated->Warnings() : QStringList(); }

private:
    void ImportValues();
    // True when the device took the value.
    bool ImportValue(const QByteArray &Key, const QByteArray &Text);
    void ImportCaptions();
    // A setting to write, kept until a batch of them goes to the device: written in file order,
    // each entry's answer told as if it had been written alone.
    struct RPendingWrite
    {
        QByteArray Key;
        QByteArray Text; // the entry's value as the file holds it, for messages
        int Purpose = 0;
        double Value = 0;
        QString Caption;
    };
    void Queue(TSettingKind Kind, RPendingWrite Write);
    // Writes what is kept; raises at the first entry whose write fails.
    void Flush();
    // Work on an entry that may raise: the entries before it are written first, so that an
    // error stops the import where it stood in the file.
    template <typename Work>
    void InOrder(Work &&Do);
    void ImportPictures();
    void ImportLast();
    void Step();
    int Purpose(const QByteArray &Key) const;
    // Whether an entry above set the setting already; then the entry is passed over.
    bool Repeated(TSettingKind Kind, const QByteArray &Key, int P);
    // A write to the device, whose answer says whether the device may have changed.
    template <typename TWrite>
    auto Written(TWrite &&Write);
    // A driver method that writes to the device.
    int Write(const char *Method);
    QString Decoded(const QByteArray &Bytes) const;
    QString Shown(const QByteArray &Text) const;
    // Runs one entry's work; whatever it raises comes out naming the file, section and key.
    template <typename Work>
    void AtEntry(const QByteArray &Section, const QByteArray &Key, Work &&Do, const QString &After = QString(),
                 const QByteArray &Text = QByteArray()) const;

    QVariant FDriver;
    const TIniFile &FFile;
    QLocale FLocale;
    bool FUtf8 = false;
    TProgress *FProgress = nullptr;
    qsizetype FCaptionCount = 0;
    qsizetype FValueCount = 0;
    qsizetype FPictureCount = 0;
    TWrittenLast FLast; // entries written after all others (the exchange speed)
    std::optional<TRepeatedEntries> FRepeated;
    QList<RPendingWrite> FPending;
    TSettingKind FPendingKind = TSettingKind::Value;
    bool FDeviceChanged = false;
    int FWritten = 0;
    int FPassedOver = 0;
};

// Raises, naming the file, when File has none of the sections of an exchange file, or is
// damaged: cut short (its last line unfinished, or fewer entries than its header counts), grown,
// or said to be UTF-8 and holding a byte that is not.
void CheckExchangeFile(const TIniFile &File);

// Raises when Name is no file that an import can read: missing, a folder, a pipe or a device
// (which would block the reading, or never end).
void CheckImportFile(const QString &Name);
