#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class TProgress;
class TExchangeFileContent;

// What an import is about to change, saved from the device as an exchange file before the
// import writes anything; importing that file undoes the import.
namespace ImportBackup {

// $XDG_DATA_HOME/Orvan/DRIVERS/backups (~/.local/share/... when the variable is unset).
QString Folder();

// "<serial>-20261225T061500Z.xch": the serial number with anything but letters, digits, "-"
// and "_" made "_", and the time in UTC.
QString FileName(const QString &SerialNumber, const QDateTime &Time);

// Saves the device's values, texts and pictures for exactly the entries of File (the passwords
// excepted: an import never changes them) into a new file of Folder() and returns its path. An
// existing backup is never replaced. Raises when the device or the file fails.
QString Save(const QVariant &Driver, const TExchangeFileContent &File, TProgress *Progress);

} // namespace ImportBackup
