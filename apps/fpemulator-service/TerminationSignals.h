#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (its terminal closed) as a Qt signal: the handler only writes the
// signal's number into a pipe, and the event loop reads it, so that all the work of stopping
// runs outside the handler.
// One instance at a time; the default handling comes back when it goes.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the pipe or the handlers could not be set up.
    bool isActive() const;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    int m_fds[2] = {-1, -1}; // read end, write end
    bool m_active = false;
    QSocketNotifier *m_notifier = nullptr;
};
