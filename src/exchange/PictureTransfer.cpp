#include "exchange/PictureTransfer.h"

#include "driver/DriverAccess.h"
#include "driver/DriverResults.h"

#include <QScopeGuard>

bool PictureMemoryReady(const QVariant &Driver, int Code)
{
    if (Code == ResultCodes::Success)
        return true;
    // The code of the call says only that it failed; the last result says why.
    if (DriverAccess::GetInt(Driver, "ResultCode") == ResultCodes::NotSupported)
        return false;
    RaiseDriverError(Driver);
}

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
