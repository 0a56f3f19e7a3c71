#pragma once

#include <QString>
#include <QStringList>

// What the service was asked to do.
struct ServiceOptions
{
    QString busName;   // the well-known name taken on the session bus
    QString stateFile; // the emulated device's state
    bool stateFileGiven = false;
    int linkBaud = 0;  // 0 = no emulated link delay
    QString error;     // set when the arguments are wrong
    bool helpShown = false;
    bool versionShown = false;

    static ServiceOptions Parse(const QStringList &arguments, QString *helpText);
};
