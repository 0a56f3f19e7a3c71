#include "StopSignals.h"

#include <QMetaMethod>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Handled
{
    int number;
    const char *name;
};

constexpr Handled HandledSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

volatile std::sig_atomic_t Received = 0;
volatile std::sig_atomic_t WriteEnd = -1;

extern "C" void noteSignal(int signalNumber)
{
    const int savedErrno = errno;
    Received = signalNumber;
    const char byte = static_cast<char>(signalNumber);
    // Nothing to do when the pipe is full: a stop is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(WriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals(Ignored ignored, QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) == 0)
        WriteEnd = m_fds[1];
    for (int i = 0; i < 3; ++i) {
        if (::sigaction(HandledSignals[i].number, nullptr, &m_before[i]) != 0)
            continue;
        if (ignored == Ignored::StayIgnored && m_before[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        m_installed[i] = ::sigaction(HandledSignals[i].number, &action, nullptr) == 0;
    }
    // A program started with them blocked would never see a stop asked for.
    const sigset_t stops = set();
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

StopSignals::~StopSignals()
{
    for (int i = 0; i < 3; ++i) {
        if (m_installed[i])
            ::sigaction(HandledSignals[i].number, &m_before[i], nullptr);
    }
    WriteEnd = -1;
    delete m_notifier;
    for (const int fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool StopSignals::isActive() const
{
    return m_fds[0] >= 0;
}

int StopSignals::received()
{
    return Received;
}

QString StopSignals::name(int signalNumber)
{
    for (const Handled &handled : HandledSignals) {
        if (handled.number == signalNumber)
            return QLatin1String(handled.name);
    }
    return QString();
}

sigset_t StopSignals::set()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (const Handled &handled : HandledSignals)
        sigaddset(&stops, handled.number);
    return stops;
}

void StopSignals::connectNotify(const QMetaMethod &signal)
{
    if (m_notifier || !isActive() || signal != QMetaMethod::fromSignal(&StopSignals::stopRequested))
        return;
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPipe);
}

void StopSignals::readPipe()
{
    char byte = 0;
    while (::read(m_fds[0], &byte, 1) == 1)
        Q_EMIT stopRequested(static_cast<unsigned char>(byte));
}
