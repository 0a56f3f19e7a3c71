#include "FuzzHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace FuzzHarness {

namespace {

TFailureHandler &Handler()
{
    static TFailureHandler Current = nullptr;
    return Current;
}

QTemporaryDir &Folder()
{
    // One folder per process, since parallel fuzzing runs one process per worker.
    static const std::unique_ptr<QTemporaryDir> Dir = [] {
        const QString Shm = QStringLiteral("/dev/shm");
        const QString Base = QFileInfo(Shm).isDir() && QFileInfo(Shm).isWritable() ? Shm : QDir::tempPath();
        auto D = std::make_unique<QTemporaryDir>(Base + QStringLiteral("/ecrwizard-fuzz-XXXXXX"));
        if (!D->isValid())
            Fail(QStringLiteral("cannot create a temporary folder in %1").arg(Base));
        return D;
    }();
    return *Dir;
}

} // namespace

const QList<THarness> &Harnesses()
{
    static const QList<THarness> All = {
        {"inifile", &IniFile},
        {"import", &Import},
        {"caption", &Caption},
        {"numberedit", &NumberEdit},
    };
    return All;
}

void SetFailureHandler(TFailureHandler H)
{
    Handler() = H;
}

void Fail(const QString &What)
{
    if (Handler())
        Handler()(What);
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n", What.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

QString InputFile(QByteArrayView Input)
{
    const QString Path = Folder().filePath(QStringLiteral("input.xch"));
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || File.write(Input.data(), Input.size()) != Input.size() || !File.flush())
        Fail(QStringLiteral("cannot write the input to %1: %2").arg(Path, File.errorString()));
    return Path;
}

QString FreshFile(const char *Name)
{
    const QString Path = Folder().filePath(QString::fromLatin1(Name));
    QFile::remove(Path);
    return Path;
}

QString Shown(QByteArrayView Bytes)
{
    QString Result;
    for (const char C : Bytes) {
        const auto B = static_cast<unsigned char>(C);
        if (B >= 0x20 && B < 0x7F && B != '\\')
            Result += QLatin1Char(C);
        else
            Result += QStringLiteral("\\x%1").arg(B, 2, 16, QLatin1Char('0'));
    }
    return Result;
}

} // namespace FuzzHarness
