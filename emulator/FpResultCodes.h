#pragma once

#include "driver/ResultCodes.h"

#include <QString>

// The result codes the emulated device answers (the driver's one table), and their texts.
namespace FpResult {

using namespace ResultCodes;
// The name hosts of the emulator have known success by.
constexpr int Ok = ResultCodes::Success;

// Russian text of a result code; an unknown code gets a generic text that names it.
QString describe(int code);

} // namespace FpResult
