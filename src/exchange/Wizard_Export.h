#pragma once

#include "exchange/Wizard_SelectSettings.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QVariant>

#include <functional>

class QWidget;
class TQalProgressForm;

namespace ExportLimits {
// 256 + 91 value purposes, 256 + 47 caption purposes and one step for the pictures.
constexpr int Steps = 651;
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
    TSettingsExporter(const QVariant &Driver, TEntrySink Sink, TQalProgressForm *Progress,
                      const QLocale &Locale = QLocale());

    void ExportHeader();
    // Every purpose of the driver's ranges, then the picture memory. The passwords are never
    // read, here or in a selection.
    void ExportAllSettings();
    void ExportSelectedSettings(const TSelectedSettings &Selection);
    void ExportPictures();

    // The answers of a read that mean "this device has no such setting".
    static bool IsSkipCode(int Code);

private:
    void ExportValue(int Purpose);
    void ExportCaption(int Purpose);
    template <std::size_t N>
    void ExportChosen(const std::bitset<N> &Chosen, int FirstPurpose, void (TSettingsExporter::*ExportOne)(int));
    void Step();
    void Raise() const;

    QVariant FDriver;
    TEntrySink FSink;
    TQalProgressForm *FProgress;
    QLocale FLocale;
};

// The "Экспорт" button: the operator chooses the groups and the file, then the device's
// settings are written into it. False when the operator cancelled; a failure raises and leaves
// an existing file as it was.
bool ExportSettings(const QVariant &Driver, const QList<RSettingNode> &Table, QWidget *Parent = nullptr);
