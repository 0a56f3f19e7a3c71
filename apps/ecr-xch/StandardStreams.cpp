#include "StandardStreams.h"

#include "FileNames.h"
#include "XchText.h"

#include "exchange/IniFile.h"
#include "platform/Exception.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

const QString StreamName = QStringLiteral("-");

QString FileIn(const QTemporaryDir &Folder)
{
    if (!Folder.isValid())
        throw Exception(Xch::tr("no temporary folder for the standard stream: %1").arg(Folder.errorString()));
    const QString Path = Folder.filePath(QStringLiteral("stream.xch"));
    FileNames::StandsFor(Path, StreamName);
    return Path;
}

} // namespace

TStandardInput::TStandardInput() : FPath(FileIn(FFolder))
{
    QFile Copy(FPath);
    if (!Copy.open(QIODevice::WriteOnly))
        throw Exception(Xch::tr("cannot keep the standard input: %1").arg(Copy.errorString()));
    qint64 Left = TIniFile::MaxFileSize + 1;
    char Buffer[65536];
    while (Left > 0) {
        const ssize_t Got = ::read(STDIN_FILENO, Buffer, size_t(qMin<qint64>(Left, qint64(sizeof Buffer))));
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            throw Exception(Xch::tr("cannot read the standard input: %1").arg(qt_error_string(errno)));
        if (Got == 0)
            break;
        if (Copy.write(Buffer, Got) != Got)
            throw Exception(Xch::tr("cannot keep the standard input: %1").arg(Copy.errorString()));
        Left -= Got;
    }
    if (!Copy.flush())
        throw Exception(Xch::tr("cannot keep the standard input: %1").arg(Copy.errorString()));
}

TStandardOutputFile::TStandardOutputFile() : FPath(FileIn(FFolder))
{
}

void TStandardOutputFile::Send() const
{
    QFile Written(FPath);
    if (!Written.open(QIODevice::ReadOnly))
        throw Exception(Xch::tr("cannot send the file to the standard output: %1").arg(Written.errorString()));
    const QByteArray Bytes = Written.readAll();
    std::fflush(stdout);
    if (std::fwrite(Bytes.constData(), 1, size_t(Bytes.size()), stdout) != size_t(Bytes.size()) || std::fflush(stdout) != 0)
        throw Exception(Xch::tr("cannot write to the standard output: %1").arg(qt_error_string(errno)));
}
