#include "exchange/PictureTransfer.h"

#include "driver/DriverAccess.h"

#include <QScopeGuard>

void WithClearOutput(const QVariant &Driver, const std::function<void()> &Walk)
{
    // After a failed walk ClearOutput is called all the same, and the walk's error stays the one
    // raised.
    auto ClearAfterFailure = qScopeGuard([&Driver] {
        try {
            DriverAccess::Call(Driver, "ClearOutput");
        } catch (...) {
        }
    });
    Walk();
    ClearAfterFailure.dismiss();
    DriverAccess::Call(Driver, "ClearOutput");
}
