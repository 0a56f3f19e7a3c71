#include "platform/FileRead.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Reads to the end rather than trusting the size reported: a file may grow while it is read.
// One byte more than the limit tells a file too large at once.
template <typename TReadSome>
RFileRead ReadUpTo(qint64 SizeHint, qint64 MaxSize, TReadSome &&ReadSome)
{
    RFileRead Result;
    QByteArray Content(qsizetype(qMin(SizeHint, MaxSize) + 1), Qt::Uninitialized);
    qsizetype Used = 0;
    for (;;) {
        if (Used == Content.size())
            Content.resize(qsizetype(qMin(qint64(Content.size()) * 2, MaxSize + 1)));
        const qint64 Got = ReadSome(Content.data() + Used, Content.size() - Used, &Result.Error);
        if (Got < 0)
            return Result;
        if (Got == 0)
            break;
        Used += qsizetype(Got);
        if (Used > MaxSize) {
            Result.Outcome = RFileRead::TooLarge;
            return Result;
        }
    }
    Content.truncate(Used);
    Result.Bytes = std::move(Content);
    Result.Outcome = RFileRead::Read;
    return Result;
}

} // namespace

RFileRead ReadWholeFile(const QString &Name, qint64 MaxSize)
{
    RFileRead Result;
#ifdef Q_OS_UNIX
    const int Fd = ::open(QFile::encodeName(Name).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) {
        Result.Outcome = errno == ENOENT ? RFileRead::Missing : RFileRead::Failed;
        Result.Error = qt_error_string(errno);
        return Result;
    }
    struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } const Closer{Fd};
    struct stat Status {};
    if (::fstat(Fd, &Status) != 0) {
        Result.Error = qt_error_string(errno);
        return Result;
    }
    if (S_ISDIR(Status.st_mode)) {
        Result.Outcome = RFileRead::Folder;
        return Result;
    }
    if (!S_ISREG(Status.st_mode)) {
        Result.Outcome = RFileRead::NotRegular;
        return Result;
    }
    if (Status.st_size > MaxSize) {
        Result.Outcome = RFileRead::TooLarge;
        return Result;
    }
    return ReadUpTo(qint64(Status.st_size), MaxSize, [Fd](char *Data, qsizetype Size, QString *Error) -> qint64 {
        for (;;) {
            const ssize_t Got = ::read(Fd, Data, size_t(Size));
            if (Got >= 0)
                return qint64(Got);
            if (errno != EINTR) {
                *Error = qt_error_string(errno);
                return -1;
            }
        }
    });
#else
    const QFileInfo Info(Name);
    if (!Info.exists()) {
        Result.Outcome = RFileRead::Missing;
        return Result;
    }
    if (Info.isDir()) {
        Result.Outcome = RFileRead::Folder;
        return Result;
    }
    if (!Info.isFile()) {
        Result.Outcome = RFileRead::NotRegular;
        return Result;
    }
    if (Info.size() > MaxSize) {
        Result.Outcome = RFileRead::TooLarge;
        return Result;
    }
    QFile File(Name);
    if (!File.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        Result.Error = File.errorString();
        return Result;
    }
    return ReadUpTo(Info.size(), MaxSize, [&File](char *Data, qsizetype Size, QString *Error) -> qint64 {
        const qint64 Got = File.read(Data, Size);
        if (Got < 0)
            *Error = File.errorString();
        return Got;
    });
#endif
}
