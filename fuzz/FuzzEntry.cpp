// The libFuzzer entry of one harness; ECRWIZARD_FUZZ_HARNESS names it.
#include "FuzzHarness.h"

#include <cstddef>
#include <cstdint>

// Undefined behaviour ends the run like a crash, so that the fuzzer keeps the input.
extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

// Fontconfig keeps a few blocks it never frees once Qt's font database first loads, on the first
// widget; no pointer to them remains, so they read as leaks of that first input.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    FuzzHarness::ECRWIZARD_FUZZ_HARNESS(QByteArrayView(Data, qsizetype(Size)));
    return 0;
}
