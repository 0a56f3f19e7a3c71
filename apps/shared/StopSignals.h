#pragma once

#include <QObject>
#include <QString>

#include <csignal>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (its terminal closed) ask the program to stop. The handler only
// notes the signal and writes its number into a pipe, so that all the work of stopping runs
// outside it: a program without an event loop asks received() at its steps, one with an event
// loop has stopRequested() from it. A signal ignored when the program starts (nohup) stays
// ignored where the program keeps that; the handling before comes back when the object goes.
// One instance at a time.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    enum class Ignored { StayIgnored, Caught };

    explicit StopSignals(Ignored ignored, QObject *parent = nullptr);
    ~StopSignals() override;

    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // False when the pipe could not be made: stopRequested() would never come.
    bool isActive() const;

    // The signal that arrived last, 0 while none did.
    static int received();
    // "SIGTERM", "SIGINT" or "SIGHUP".
    static QString name(int signalNumber);
    // The three, for a wait that lets them through only while it waits.
    static sigset_t set();

Q_SIGNALS:
    void stopRequested(int signalNumber);

protected:
    // The pipe is watched from the event loop only once something listens, so that the object can
    // be made before the application object is.
    void connectNotify(const QMetaMethod &signal) override;

private:
    void readPipe();

    int m_fds[2] = {-1, -1}; // read end, write end
    struct sigaction m_before[3] = {};
    bool m_installed[3] = {false, false, false};
    QSocketNotifier *m_notifier = nullptr;
};
