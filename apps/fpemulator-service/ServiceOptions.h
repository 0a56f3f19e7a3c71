#pragma once

#include "ProgramCommandLine.h"

#include <QString>
#include <QStringList>

// What the service was asked to do.
struct ServiceOptions : CommonOptions
{
    QString busName; // the well-known name taken on the session bus

    static ServiceOptions Parse(const QStringList &arguments);
};
