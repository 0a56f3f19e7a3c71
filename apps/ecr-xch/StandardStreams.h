#pragma once

#include <QString>
#include <QTemporaryDir>

// "-" as FILE: the exchange core reads and writes files by name, so the standard streams go
// through a file of their own in a temporary folder, which messages and JSON show as "-".

// The standard input read whole into a file (at most one byte past the largest exchange file, so
// that one too large is refused as such a file is).
class TStandardInput
{
public:
    TStandardInput();
    QString Path() const { return FPath; }

private:
    QTemporaryDir FFolder;
    QString FPath;
};

// A file for the export to write, sent to the standard output whole once it is written.
class TStandardOutputFile
{
public:
    TStandardOutputFile();
    QString Path() const { return FPath; }
    void Send() const;

private:
    QTemporaryDir FFolder;
    QString FPath;
};
