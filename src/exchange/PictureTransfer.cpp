#include "exchange/PictureTransfer.h"

#include "driver/DriverAccess.h"

void WithClearOutput(const QVariant &Driver, const std::function<void()> &Walk)
{
    try {
        Walk();
    } catch (...) {
        try {
            DriverAccess::GetInt(Driver, "ClearOutput");
        } catch (...) {
        }
        throw;
    }
    DriverAccess::GetInt(Driver, "ClearOutput");
}
