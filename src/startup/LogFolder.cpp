#include "startup/LogFolder.h"

#include <QDir>
#include <QString>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shlobj.h>
#else
#include <QFile>
#endif

namespace {

#ifdef Q_OS_WIN
const wchar_t VariableName[] = L"OrvanLogPath";
// Read by the load-time set-up, so a literal rather than an object that may not exist yet.
constexpr QLatin1Char Separator('\\');

// The user's roaming application data, made when missing. QStandardPaths gives that folder with
// the host's organisation and application names appended, whenever the host has set them.
QString ApplicationDataFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_APPDATA | CSIDL_FLAG_CREATE, TRUE))
        return QString();
    return QString::fromWCharArray(buffer);
}

bool VariableIsEmpty()
{
    wchar_t first[2] = {};
    // The length without the terminator; 0 for a missing or empty variable.
    return GetEnvironmentVariableW(VariableName, first, 2) == 0;
}

void SetVariable(const QString &Value)
{
    // The Win32 call, not the C runtime's: an empty value must leave the variable existing.
    SetEnvironmentVariableW(VariableName, reinterpret_cast<const wchar_t *>(Value.utf16()));
}
#else
const char VariableName[] = "OrvanLogPath";
// Read by the load-time set-up, so a literal rather than an object that may not exist yet.
constexpr QLatin1Char Separator('/');

// $XDG_DATA_HOME, or ~/.local/share when that is unset, empty or not absolute. Not
// QStandardPaths' GenericDataLocation: it takes a relative XDG_DATA_HOME as it is, and without a
// HOME it answers a folder below the root where the lookup should fail.
QString ApplicationDataFolder()
{
    QString folder = qEnvironmentVariable("XDG_DATA_HOME");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            return QString();
        folder = home + QStringLiteral("/.local/share");
    }
    // Like the shell's lookup with its create flag: the base folder is made when missing.
    QDir().mkpath(folder);
    return folder;
}

bool VariableIsEmpty()
{
    return qgetenv(VariableName).isEmpty();
}

void SetVariable(const QString &Value)
{
    // An empty value sets the variable to the empty string; it is not removed.
    qputenv(VariableName, QFile::encodeName(Value));
}
#endif

} // namespace

QString DriversFolder()
{
    const QString base = ApplicationDataFolder();
    if (base.isEmpty())
        return QString();
    // Failures are of no concern here: the folder may exist already, and the variable names
    // the path either way.
    QString path = base + Separator + QStringLiteral("Orvan");
    QDir().mkdir(path);
    path += Separator + QStringLiteral("DRIVERS");
    QDir().mkdir(path);
    return path;
}

void PrepareLogFolder()
{
    if (!VariableIsEmpty())
        return;
    SetVariable(DriversFolder());
}
