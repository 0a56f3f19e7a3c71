#include "StandardStreams.h"

#include "FileNames.h"
#include "Interruption.h"
#include "XchText.h"

#include "exchange/IniFile.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString StreamName = QStringLiteral("-");

bool Closed[3] = {false, false, false};

QString FileIn(const QTemporaryDir &Folder)
{
    if (!Folder.isValid())
        throw Exception(Xch::tr("no temporary folder for the standard stream: %1").arg(Folder.errorString()));
    const QString Path = Folder.filePath(QStringLiteral("stream.xch"));
    FileNames::StandsFor(Path, StreamName);
    return Path;
}

[[noreturn]] void RaiseKeepError()
{
    throw Exception(Xch::tr("cannot keep the standard input: %1").arg(qt_error_string(errno)));
}

// A file of the temporary folder that no name reaches: made so where the file system can, else
// named and unlinked at once.
int AnonymousFile()
{
    const QByteArray Folder = QFile::encodeName(QDir::tempPath());
    int File = ::open(Folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (File >= 0)
        return File;
    QByteArray Name = Folder + "/ecr-xch-XXXXXX";
    File = ::mkostemp(Name.data(), O_CLOEXEC);
    if (File < 0)
        RaiseKeepError();
    ::unlink(Name.constData());
    return File;
}

void WriteAll(int File, const char *Bytes, qint64 Size)
{
    while (Size > 0) {
        const ssize_t Put = ::write(File, Bytes, size_t(Size));
        if (Put < 0 && errno == EINTR)
            continue;
        if (Put < 0)
            RaiseKeepError();
        Bytes += Put;
        Size -= Put;
    }
}

} // namespace

namespace StandardStreams {

void HoldClosed()
{
    // In order, so that each open takes the number it finds free: the lowest.
    for (int Stream = 0; Stream < 3; ++Stream) {
        if (::fcntl(Stream, F_GETFD) >= 0 || errno != EBADF)
            continue;
        Closed[Stream] = true;
        // Reading a stream held so fails, and so does writing one.
        ::open("/dev/null", Stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    }
}

bool InputClosed()
{
    return Closed[STDIN_FILENO];
}

bool OutputClosed()
{
    return Closed[STDOUT_FILENO];
}

} // namespace StandardStreams

TStandardInput::TStandardInput()
{
    if (StandardStreams::InputClosed())
        throw Exception(Xch::tr("the standard input is closed"));
    FFile = AnonymousFile();
    FPath = QStringLiteral("/proc/self/fd/%1").arg(FFile);
    FileNames::StandsFor(FPath, StreamName);
    qint64 Left = TIniFile::MaxFileSize + 1;
    char Buffer[65536];
    while (Left > 0) {
        WaitForInput(STDIN_FILENO);
        const ssize_t Got = ::read(STDIN_FILENO, Buffer, size_t(qMin<qint64>(Left, qint64(sizeof Buffer))));
        if (Got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (Got < 0)
            throw Exception(Xch::tr("cannot read the standard input: %1").arg(qt_error_string(errno)));
        if (Got == 0)
            break;
        WriteAll(FFile, Buffer, Got);
        Left -= Got;
    }
    // A stop that came with the last of the input still comes before anything else is done.
    StopIfAsked();
}

TStandardInput::~TStandardInput()
{
    if (FFile >= 0)
        ::close(FFile);
}

TStandardOutputFile::TStandardOutputFile() : FPath(FileIn(FFolder))
{
}

void TStandardOutputFile::Send() const
{
    QFile Written(FPath);
    if (!Written.open(QIODevice::ReadOnly))
        throw Exception(Xch::tr("cannot send the file to the standard output: %1").arg(Written.errorString()));
    StandardOutput::Write(Written.readAll());
    StandardOutput::RaiseIfFailed();
}

namespace StandardOutput {

namespace {
int FirstError = 0; // errno of the first write that failed
bool Raised = false; // and raised as the error of the command, which tells it

// Blocks as large as a pipe holds, held here rather than in stdio's buffer: a listing writes a
// line or an item at a time, and a copy into this costs a fraction of an fwrite().
constexpr qsizetype BlockSize = 64 * 1024;
bool InBlocks = false;
char Block[BlockSize];
qsizetype Held = 0;

void Send(const char *Data, qsizetype Size)
{
    if (FirstError == 0 && Size > 0 && std::fwrite(Data, 1, size_t(Size), stdout) != size_t(Size))
        FirstError = errno != 0 ? errno : EIO;
}

void SendBlock()
{
    Send(Block, Held);
    Held = 0;
}
} // namespace

void WriteInBlocks()
{
    // stdio's buffer would only copy the blocks once more.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    InBlocks = true;
}

void Write(QByteArrayView Bytes)
{
    if (FirstError != 0 || Bytes.isEmpty())
        return;
    if (!InBlocks) {
        Send(Bytes.data(), Bytes.size());
        return;
    }
    if (Bytes.size() > BlockSize - Held) {
        SendBlock();
        if (Bytes.size() >= BlockSize) {
            Send(Bytes.data(), Bytes.size());
            return;
        }
    }
    std::memcpy(Block + Held, Bytes.data(), size_t(Bytes.size()));
    Held += Bytes.size();
}

bool Flush()
{
    SendBlock();
    if (FirstError == 0 && std::fflush(stdout) != 0)
        FirstError = errno != 0 ? errno : EIO;
    return FirstError == 0;
}

bool Failed()
{
    return FirstError != 0;
}

QString Error()
{
    if (StandardStreams::OutputClosed())
        return Xch::tr("the standard output is closed");
    return Xch::tr("cannot write to the standard output: %1").arg(qt_error_string(FirstError));
}

void RaiseIfFailed()
{
    if (Flush())
        return;
    Raised = true;
    throw Exception(Error());
}

bool Told()
{
    return Raised;
}

} // namespace StandardOutput
