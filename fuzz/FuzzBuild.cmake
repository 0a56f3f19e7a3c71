# ECRWIZARD_FUZZ: the project's code is built with libFuzzer's coverage and with AddressSanitizer
# and UndefinedBehaviorSanitizer, so that the fuzzers find memory faults too; the fuzz targets
# link libFuzzer itself. Included before any target is defined.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR
        "ECRWIZARD_FUZZ needs clang with libFuzzer, but the C++ compiler is ${CMAKE_CXX_COMPILER_ID} "
        "${CMAKE_CXX_COMPILER_VERSION}. Configure a fresh build folder with -DCMAKE_CXX_COMPILER=clang++ "
        "(Debian packages: clang, libclang-rt-14-dev).")
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer,address,undefined)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer,address,undefined)
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }
]] ECRWIZARD_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT ECRWIZARD_HAVE_LIBFUZZER)
    message(FATAL_ERROR
        "ECRWIZARD_FUZZ: ${CMAKE_CXX_COMPILER} cannot link a program with -fsanitize=fuzzer,address,undefined; "
        "the libFuzzer and sanitizer runtimes are missing (Debian package: libclang-rt-14-dev).")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
