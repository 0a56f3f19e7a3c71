#pragma once

#include "ExchangeFileContent.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class TProgress;
struct TSelectedSettings;

// How one entry of a file stands against the device.
enum class TEntryState {
    Same,
    Differs,
    NotSupported, // the device answers that it has no such setting
    OutOfRange,   // a purpose outside the ranges the driver's settings are walked in
    Password,     // never read from the device, never written from a file
    // The device holds another value or text but answers, asked without writing, that a write
    // would be passed over: an import leaves these as they are.
    ReadOnly,     // the setting is read-only
    Refused,      // the device does not take the file's value or text
};

// One side of an entry's comparison: a value, a text, or a picture memory's counts; none where
// that side has nothing (a setting the device does not have, a password's text).
struct RComparedValue
{
    enum class TKind { None, Number, Text, Pictures };

    static RComparedValue OfNumber(double Number) { return {TKind::Number, Number, QString(), 0, 0}; }
    static RComparedValue OfText(const QString &Text) { return {TKind::Text, 0, Text, 0, 0}; }
    // A picture memory of Pictures pictures holding Records records in all.
    static RComparedValue OfPictures(qsizetype Pictures, qsizetype Records)
    {
        return {TKind::Pictures, 0, QString(), int(Pictures), int(Records)};
    }

    TKind Kind = TKind::None;
    double Number = 0;
    QString Text;
    int Pictures = 0;
    int Records = 0;
};

struct REntryComparison
{
    QByteArray Section;
    QByteArray Key;      // empty for the picture memory, which is compared as a whole
    int Purpose = 0;     // the key's
    TEntryState State = TEntryState::Same;
    RComparedValue Device;
    RComparedValue File;
};

// The settings of the device that a file's entries name: its values and captions in the
// driver's ranges, and the picture memory when the file has pictures.
TSelectedSettings SelectionOfFile(const TExchangeFileContent &File);

// Reads the settings the file names from the device (through the export's walk, so with its
// rules: unsupported settings skipped, passwords never read, any other failure raised) and
// compares them entry by entry, in the file's order, the picture memory last, handing each
// comparison to Take as it is made. Where a value or text differs, a driver that can tell
// (SettingAccess::HasWriteChecks) is asked what a write would answer, and nothing is written;
// returns whether it could, since otherwise a setting the device keeps as it is shows as a
// difference.
bool CompareWithDevice(const QVariant &Driver, const TExchangeFileContent &File, TProgress *Progress,
                       const std::function<void(const REntryComparison &)> &Take);

// A picture memory as the comparison holds it.
RComparedValue PictureSummary(const QList<QStringList> &Pictures);
