#pragma once

#include "FpBusContract.h"

#include <QDBusVirtualObject>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class FpDeviceModel;
class FpEmulator;
class QDBusServiceWatcher;

// The emulated device as the service serves it on the bus, by the interface file's contract
// (FpBusContract). Every client, that is every connection that calls it, speaks to an emulator of
// its own, so that its selection, buffers, last result and picture transfer are its own; all of
// them share the one device. Writing work is claimed: while one client holds the claim, another's
// writes are refused by name. What the device takes is saved before it is acknowledged: a write
// outside a claim before its answer, the writes of a claim before the answer to its release, and
// whatever a claim held when its holder left the bus. A client's emulator and claim go when it
// leaves the bus.
class FpBusDevice : public QDBusVirtualObject
{
    Q_OBJECT

public:
    // Keeps the device in its state file; false with the reason.
    using Saver = std::function<bool(QString *error)>;

    // Device: the one that all clients share (its clock and link speed are theirs too).
    FpBusDevice(FpEmulator &device, Saver save, QObject *parent = nullptr);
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

private:
    struct Claim {
        QString holder; // the client's unique name; empty: nobody holds it
        QString reason;
        int depth = 0;
    };

    FpEmulator &session(const QString &client, const QDBusConnection &connection);
    void clientLeft(const QString &client);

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
    FpBusContract m_contract;
    QHash<QString, FpEmulator *> m_sessions; // by the client's unique name, children of this
    QDBusServiceWatcher *m_watcher = nullptr;
    Claim m_claim;
    bool m_unsaved = false;
};
