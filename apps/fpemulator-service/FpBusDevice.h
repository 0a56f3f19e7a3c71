#pragma once

#include "FpBusContract.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class FpEmulator;

// The emulated device as the service serves it on the bus, by the interface file's contract
// (FpBusContract). Every client, that is every connection that calls it, speaks to an emulator of
// its own, so that its selection, buffers, last result and picture transfer are its own; all of
// them share the one device.
//
// The device has one link, so the clients take turns on it: a client's calls are served in the
// order it sent them, and those that reach the device one exchange per client in turn (a batch
// read one setting a turn), so that nobody's batch holds another's call back for long. Calls that
// do not reach the device (properties, claims) are answered at once when their client has nothing
// waiting.
//
// Writing work is claimed: while one client holds the claim, another's writes are refused by
// name. What the device takes is saved before it is acknowledged: a write outside a claim before
// its answer, the writes of a claim before the answer to its release, and whatever a claim held
// when its holder left the bus. Departures are watched from before the first client can call, so
// that a client gone is never given a claim and nothing it asked for outlives it.
class FpBusDevice : public QDBusVirtualObject
{
    Q_OBJECT

public:
    // Keeps the device in its state file; false with the reason.
    using Saver = std::function<bool(QString *error)>;

    // Device: the one that all clients share (its clock and link speed are theirs too). Bus: the
    // connection the object is served on, watched for its clients' departures from now on.
    FpBusDevice(FpEmulator &device, Saver save, const QDBusConnection &bus, QObject *parent = nullptr);
    ~FpBusDevice() override;

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
    QString introspect(const QString &path) const override;

    // Whether the device holds writes not yet saved.
    bool unsaved() const { return m_unsaved; }
    int clients() const { return int(m_sessions.size()); }

    // Errors of the interface, under its name.
    static QString busyError();
    static QString tooLargeError();
    static QString notSavedError();

    // The longest text a buffer or a claim's reason takes.
    static constexpr int MaxTextLength = 4096;
    // The longest list one call reads.
    static constexpr int MaxBatch = 1024;

Q_SIGNALS:
    // The connection to the bus is gone: no client can reach the device any more.
    void busLost();

private Q_SLOTS:
    void nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    struct Claim {
        QString holder; // the client's unique name; empty: nobody holds it
        QString reason;
        int depth = 0;
    };
    // A call waiting for its turns, and what a batch read has read so far.
    struct Job {
        QDBusMessage message;
        std::optional<QList<int>> purposes; // a batch, once its arguments were taken
        QList<double> valuesIn;             // what a batch write writes
        QStringList textsIn;
        QList<int> codes;
        QList<double> values;
        QStringList texts;
        QList<int> lengths;
    };
    struct Session {
        FpEmulator *emulator = nullptr; // a child of this
        std::deque<Job> jobs;
    };

    Session &session(const QString &client);
    void clientLeft(const QString &client);

    // Whether the call reaches the device, and so waits for its client's turn.
    bool usesLink(const QDBusMessage &message) const;
    void scheduleTurn();
    // One exchange of the next client's call, then its calls that need none.
    void serveTurn();
    // Serves the job one exchange further: its reply once it is done.
    std::optional<QDBusMessage> advance(Job &job, FpEmulator &client);
    std::optional<QDBusMessage> advanceWrites(Job &job, FpEmulator &client);
    void answer(const QDBusMessage &message, const QDBusMessage &reply);

    QDBusMessage call(const QDBusMessage &message, FpEmulator &client);
    QDBusMessage introspection(const QDBusMessage &message) const;
    QDBusMessage propertyCall(const QDBusMessage &message, FpEmulator &client);
    QDBusMessage methodCall(const QDBusMessage &message, FpEmulator &client);
    QDBusMessage claim(const QDBusMessage &message);
    QDBusMessage release(const QDBusMessage &message);
    QVariant property(const QString &name, FpEmulator &client) const;

    // Whether the member changes the device when this client calls it now.
    bool writes(const QString &member, const FpEmulator &client) const;
    // Null when the client may write now, else the refusal.
    std::optional<QDBusMessage> refusal(const QDBusMessage &message) const;
    // After a write: kept at once outside a claim, at its release within one. An error when the
    // state file could not be written.
    std::optional<QDBusMessage> written(const QDBusMessage &message);
    bool save(QString *error);

    FpEmulator &m_device;
    Saver m_save;
    QDBusConnection m_bus;
    FpBusContract m_contract;
    QHash<QString, Session> m_sessions; // by the client's unique name
    std::deque<QString> m_turns;        // the clients with calls waiting, in the order of their turns
    std::optional<QString> m_lastServed; // served last and with more to do: queued at the next turn
    bool m_turnScheduled = false;
    Claim m_claim;
    bool m_unsaved = false;
};
