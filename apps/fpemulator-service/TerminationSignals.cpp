#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t WriteEnd = -1;

extern "C" void WriteSignalNumber(int signalNumber)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // Nothing to do when the pipe is full: a stop is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(WriteEnd, &byte, 1);
    errno = savedErrno;
}

void SetHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0)
        return;
    WriteEnd = m_fds[1];
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    for (const int signalNumber : HandledSignals)
        SetHandler(signalNumber, WriteSignalNumber);
    m_active = true;
}

TerminationSignals::~TerminationSignals()
{
    if (m_active) {
        for (const int signalNumber : HandledSignals)
            SetHandler(signalNumber, SIG_DFL);
    }
    WriteEnd = -1;
    delete m_notifier;
    for (const int fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool TerminationSignals::isActive() const
{
    return m_active;
}

void TerminationSignals::readPipe()
{
    char byte = 0;
    while (::read(m_fds[0], &byte, 1) == 1)
        Q_EMIT received(static_cast<unsigned char>(byte));
}
