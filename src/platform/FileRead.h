#pragma once

#include <QByteArray>
#include <QString>

// The whole of a file that is to be read into memory: a plain file, no larger than a limit.
// The file is opened without waiting, so that a pipe or a device put in its place is refused
// rather than waited on for ever, and it is read only up to the limit, whatever it claims or
// grows to while it is read.
struct RFileRead
{
    enum TOutcome {
        Read,       // Bytes hold the file
        Missing,    // no such file
        Folder,     // a folder
        NotRegular, // a pipe, socket or device
        TooLarge,   // more than the limit
        Failed,     // the system's reason in Error
    };
    TOutcome Outcome = Failed;
    QByteArray Bytes;
    QString Error;
};

RFileRead ReadWholeFile(const QString &Name, qint64 MaxSize);
