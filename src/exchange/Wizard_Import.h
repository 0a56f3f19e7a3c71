#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QVariant>

class QWidget;
class TIniFile;
class TQalProgressForm;

// Writes what an exchange file holds into the device: the values, then the captions, then the
// picture memory, each in file order. Settings the device does not support or will not change
// are passed over; a damaged entry or any other driver failure raises an Exception and leaves
// what was written before in the device.
class TSettingsImporter
{
public:
    // Lists the keys of the file's sections; raises when the file cannot be read.
    TSettingsImporter(const QVariant &Driver, const TIniFile &File, const QLocale &Locale = QLocale());

    // One step per key of the three sections.
    int StepCount() const;
    // Progress may be null.
    void Run(TQalProgressForm *Progress);

    // The answers of a write that let the import go on.
    static bool IsGoOnCode(int Code);

private:
    void ImportValues();
    void ImportCaptions();
    void ImportPictures();
    void Step();
    int Purpose(const QByteArray &Section, const QByteArray &Key) const;
    [[noreturn]] void RaiseConversionError(const QByteArray &Section, const QByteArray &Key,
                                           const QString &What, const QByteArray &Text) const;

    QVariant FDriver;
    const TIniFile &FFile;
    QLocale FLocale;
    TQalProgressForm *FProgress = nullptr;
    QList<QByteArray> FCaptionKeys;
    QList<QByteArray> FValueKeys;
    QList<QByteArray> FPictureKeys;
};

// The "Импорт" button: the operator picks a file, which is then applied to the device. False when
// the operator cancelled; a missing, unreadable or damaged file or a driver failure raises.
bool ImportSettings(const QVariant &Driver, QWidget *Parent = nullptr);
