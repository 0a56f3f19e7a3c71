// Set-up that runs once when the library is loaded, before its entry can be called.

#include "startup/LogFolder.h"

namespace {

struct TLoadTimeSetup
{
    TLoadTimeSetup() { PrepareLogFolder(); }
};

const TLoadTimeSetup LoadTimeSetup;

} // namespace
