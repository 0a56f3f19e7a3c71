#include "StopSignals.h"
#include "XchText.h"

#include "platform/Exception.h"

#include <QString>

#include <csignal>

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
    sigset_t Set;
    sigemptyset(&Set);
    for (const RStopSignal &Signal : StopSignals) {
        if (!Ignored(Signal.Number))
            SetHandler(Signal.Number, NoteSignal);
        sigaddset(&Set, Signal.Number);
    }
    // A program started with them blocked would never see a stop asked for.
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
