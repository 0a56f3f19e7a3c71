#pragma once

#include <QByteArrayView>
#include <QString>
#include <QTemporaryDir>

// "-" as FILE: the exchange core reads and writes files by name, so the standard streams go
// through a file of their own, which messages and JSON show as "-".

namespace StandardStreams {
// A standard stream the program was started without (closed, as "<&-" leaves it) is held by a
// descriptor that takes no data, so that no file the program opens takes its number and
// receives what was meant for it. First thing in main, before anything opens a file.
void HoldClosed();
bool InputClosed();
bool OutputClosed();
} // namespace StandardStreams

// The standard input read whole into a file (at most one byte past the largest exchange file, so
// that one too large is refused as such a file is). The file has no name in any folder, so that
// nothing stays behind when the program is killed; the core reads it by its descriptor's path.
// A stop signal ends the reading at once, even while no input comes.
class TStandardInput
{
public:
    TStandardInput();
    ~TStandardInput();
    TStandardInput(const TStandardInput &) = delete;
    TStandardInput &operator=(const TStandardInput &) = delete;

    QString Path() const { return FPath; }

private:
    int FFile = -1;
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

// The standard output, written here alone, so that a write that fails is known: the reason of the
// first failure is kept, nothing more is written after it, and the program ends with it (exit
// status 2, the reason on stderr) whatever its command did.
namespace StandardOutput {
// Off a terminal: what is written goes out in blocks, and on Flush().
void WriteInBlocks();
void Write(QByteArrayView Bytes);
// Sends what the buffer holds; false when anything written so far did not go out.
bool Flush();
bool Failed();
// Why, as a message: "cannot write to the standard output: No space left on device".
QString Error();
// Sends what the buffer holds, and raises Error() as the library's Exception when anything
// written did not go out.
void RaiseIfFailed();
// Whether that was raised, and so told as the command's error.
bool Told();
} // namespace StandardOutput
