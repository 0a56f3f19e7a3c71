#pragma once

#include "driver/SettingAccess.h"
#include "exchange/SettingSelection.h"
#include "exchange/SettingsCatalogue.h"
#include "platform/SafeFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QVariant>

#include <functional>
#include <optional>

class TIniFile;
class TProgress;

namespace ExportLimits {
// Every value and caption purpose of the ranges, and one step for the pictures.
constexpr int Steps = PurposeRanges::ValueCount + PurposeRanges::CaptionCount + 1;
} // namespace ExportLimits

// Where the exported entries go: section, key, value, all in the file's code page.
using TEntrySink = std::function<void(const QByteArray &Section, const QByteArray &Key, const QByteArray &Value)>;

// Walks the device's settings through the driver and hands every entry the driver delivers to
// the sink. Purposes the device does not support are skipped; any other driver failure raises
// an Exception with the driver's description.
class TSettingsExporter
{
public:
    // Progress may be null; otherwise it is stepped once per purpose walked.
    TSettingsExporter(const QVariant &Driver, TEntrySink Sink, TProgress *Progress,
                      const QLocale &Locale = QLocale());

    void ExportHeader();
    // Every purpose of the driver's ranges, then the picture memory. The passwords are never
    // read, here or in a selection.
    void ExportAllSettings();
    void ExportSelectedSettings(const TSelectedSettings &Selection);
    void ExportPictures();

private:
    void ExportValue(int Purpose);
    void ExportCaption(int Purpose);
    // The purposes a walk reads, in order, so that a driver that reads many in one call is
    // asked for the next ones ahead.
    void Plan(QList<int> Values, QList<int> Captions);
    template <typename TAnswer>
    TAnswer Answer(int Purpose, const QList<int> &Plan, QHash<int, TAnswer> &Ahead,
                   QList<TAnswer> (*ReadMany)(const QVariant &, const QList<int> &, TResultUse),
                   TAnswer (*ReadOne)(const QVariant &, int, TResultUse, SettingAccess::TReadOptions));
    template <std::size_t N>
    void ExportChosen(const std::bitset<N> &Chosen, int FirstPurpose, void (TSettingsExporter::*ExportOne)(int));
    void Step();
    void Raise() const;

    QVariant FDriver;
    TEntrySink FSink;
    TProgress *FProgress;
    QLocale FLocale;
    std::optional<bool> FBatch; // asked once the first setting is read
    QList<int> FValuePlan;
    QList<int> FCaptionPlan;
    QHash<int, SettingAccess::TValueAnswer> FValuesAhead;
    QHash<int, SettingAccess::TCaptionAnswer> FCaptionsAhead;
};

// An exchange file written beside its target under a hidden name, which takes the target's
// place only on Commit, when the export is complete and on the disk: a failed export leaves an
// existing file as it was and no partial file. Made before the first driver call, so that a
// folder that takes no file is told at once rather than after the whole device was read.
class TStagedExchangeFile
{
public:
    explicit TStagedExchangeFile(const QString &Target);

    // Where the export writes until Commit, for a writer that writes the file by name.
    QString Path() const { return FFile.StagingPath(); }
    QString Target() const { return FFile.Target(); }
    // Adds Bytes to the staged file: an export that holds its entries writes them at once.
    void Write(const QByteArray &Bytes);
    void Commit();

private:
    [[noreturn]] void RaiseWriteError() const;

    TSafeFile FFile; // removes the staged file when the export ends without Commit()
};

// Writes the count of File's entries into its header, by which an import tells the whole file
// from one cut short. Last, once every entry is in.
void SealExchangeFile(TIniFile &File);

// The header and the chosen settings (everything, the picture memory included, when the whole
// selection was chosen) read from the device into the staged file, which is written once, when
// the walk is complete. Progress may be null; the walk makes ExportLimits::Steps steps. Commit is
// left to the caller.
void ExportSelection(const QVariant &Driver, const TSelectedSettings &Selection, TStagedExchangeFile &Staged,
                     TProgress *Progress);

// The whole export of a selection to Target: staged first, so that a target that takes no file
// is told before the device is read, and committed once complete. A failure raises and leaves an
// existing file as it was.
void ExportSelectionTo(const QVariant &Driver, const TSelectedSettings &Selection, const QString &Target,
                       TProgress *Progress);
