#include "StopSignals.h"
#include "XchText.h"

#include "platform/Exception.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <poll.h>

namespace {

struct RStopSignal
{
    int Number;
    const char *Name;
};

constexpr RStopSignal StopSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

volatile std::sig_atomic_t Received = 0;

extern "C" void NoteSignal(int Number)
{
    Received = Number;
}

bool Ignored(int Number)
{
    struct sigaction Current = {};
    return ::sigaction(Number, nullptr, &Current) == 0 && Current.sa_handler == SIG_IGN;
}

sigset_t StopSet()
{
    sigset_t Set;
    sigemptyset(&Set);
    for (const RStopSignal &Signal : StopSignals)
        sigaddset(&Set, Signal.Number);
    return Set;
}

void SetHandler(int Number, void (*Handler)(int))
{
    struct sigaction Action = {};
    Action.sa_handler = Handler;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    ::sigaction(Number, &Action, nullptr);
}

} // namespace

TStopSignals::TStopSignals()
{
    for (const RStopSignal &Signal : StopSignals) {
        if (!Ignored(Signal.Number))
            SetHandler(Signal.Number, NoteSignal);
    }
    // A program started with them blocked would never see a stop asked for.
    const sigset_t Set = StopSet();
    ::sigprocmask(SIG_UNBLOCK, &Set, nullptr);
}

TStopSignals::~TStopSignals()
{
    for (const RStopSignal &Signal : StopSignals) {
        if (!Ignored(Signal.Number))
            SetHandler(Signal.Number, SIG_DFL);
    }
}

void StopIfAsked()
{
    const int Number = Received;
    if (Number == 0)
        return;
    for (const RStopSignal &Signal : StopSignals) {
        if (Signal.Number == Number)
            throw Exception(Xch::tr("interrupted by %1.").arg(QLatin1String(Signal.Name)));
    }
}

void WaitForInput(int Descriptor)
{
    // The signals are held back between the look at what arrived and the wait, and let through
    // only within the wait, so that one arriving in between ends the wait rather than being
    // seen only after it (the reading would restart, and might never end).
    const sigset_t Stops = StopSet();
    sigset_t During;
    ::sigprocmask(SIG_BLOCK, &Stops, &During);
    struct TRestore
    {
        const sigset_t &Mask;
        ~TRestore() { ::sigprocmask(SIG_SETMASK, &Mask, nullptr); }
    } Restore{During};
    for (;;) {
        StopIfAsked();
        pollfd Wait = {Descriptor, POLLIN, 0};
        const int Ready = ::ppoll(&Wait, 1, nullptr, &During);
        if (Ready > 0 || (Ready < 0 && errno != EINTR))
            return;
    }
}
