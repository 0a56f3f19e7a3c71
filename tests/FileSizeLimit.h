#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// A disk that is full beyond Bytes, as far as this process is concerned: while it lives, every
// write past that size of any file fails (EFBIG), as writes on a full disk fail (ENOSPC). Unlike
// a small file system it needs no privileges. Supported() is false where there is no such limit.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(qint64 Bytes)
    {
#ifdef Q_OS_UNIX
        FActive = getrlimit(RLIMIT_FSIZE, &FOld) == 0;
        if (FActive) {
            // Without this the process would be killed by the signal instead of seeing the error.
            FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit Limit = FOld;
            Limit.rlim_cur = rlim_t(Bytes);
            FActive = setrlimit(RLIMIT_FSIZE, &Limit) == 0;
        }
#else
        Q_UNUSED(Bytes)
#endif
    }
    ~TFileSizeLimit()
    {
#ifdef Q_OS_UNIX
        if (FActive)
            setrlimit(RLIMIT_FSIZE, &FOld);
        if (FOldHandler != SIG_ERR)
            std::signal(SIGXFSZ, FOldHandler);
#endif
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

    bool Supported() const { return FActive; }

private:
    bool FActive = false;
#ifdef Q_OS_UNIX
    rlimit FOld{};
    void (*FOldHandler)(int) = SIG_ERR;
#endif
};
