#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>

class QDBusAbstractInterface;

// Exclusive access to a shared device for one piece of writing work (an apply, an import), as
// point-of-sale devices are claimed and released. A device served on the bus by a service that
// knows claims is claimed for the object's life, so that no other program's writes come between
// this work's; while another program holds it, the claim is refused with a message that says
// what that program is doing, before anything is written. A driver in this process, or one on
// the bus that knows no claims, has nobody to share with: nothing is claimed.
class TDeviceClaim
{
public:
    // Reason: the work, as the other programs are told it.
    TDeviceClaim(const QVariant &Driver, const QString &Reason);
    // Releases a claim still held, and tells nothing of how that went.
    ~TDeviceClaim();
    TDeviceClaim(const TDeviceClaim &) = delete;
    TDeviceClaim &operator=(const TDeviceClaim &) = delete;

    // Ends the claim once the work is done: the device keeps what was written. Raises when it
    // could not keep it.
    void Release();

private:
    QPointer<QDBusAbstractInterface> FInterface; // while claimed
};
