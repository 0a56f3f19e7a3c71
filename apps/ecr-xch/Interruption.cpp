#include "Interruption.h"
#include "XchText.h"

#include "StopSignals.h"

#include "platform/Exception.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <poll.h>

void StopIfAsked()
{
    const int Number = StopSignals::received();
    if (Number != 0)
        throw Exception(Xch::tr("interrupted by %1.").arg(StopSignals::name(Number)));
}

void WaitForInput(int Descriptor)
{
    // The signals are held back between the look at what arrived and the wait, and let through
    // only within the wait, so that one arriving in between ends the wait rather than being
    // seen only after it (the reading would restart, and might never end).
    const sigset_t Stops = StopSignals::set();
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
