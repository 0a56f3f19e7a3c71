# One smoke run of a fuzzer: a fixed number of inputs, mutated from a copy of its corpus, so
# the tree's corpus stays as it is. Fails on any crash, sanitizer report or broken check.
#
#   cmake -DFUZZER=<program> -DCORPUS=<folder> -DWORK=<folder> -DRUNS=<n> [-DDICT=<file>]
#         [-DARGS=<more libFuzzer options>] -P RunSmoke.cmake
foreach(var FUZZER CORPUS WORK RUNS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "RunSmoke.cmake: ${var} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts")
file(GLOB seeds LIST_DIRECTORIES false "${CORPUS}/*")
if(seeds)
    file(COPY ${seeds} DESTINATION "${WORK}/corpus")
endif()

# A fixed seed: the same run every time, so a failure here reproduces.
set(args -runs=${RUNS} -seed=1 -timeout=60 -print_final_stats=1 "-artifact_prefix=${WORK}/artifacts/")
if(DICT)
    list(APPEND args "-dict=${DICT}")
endif()
list(APPEND args ${ARGS})
execute_process(COMMAND "${FUZZER}" ${args} "${WORK}/corpus" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    file(GLOB found "${WORK}/artifacts/*")
    message(FATAL_ERROR "${FUZZER} failed (${rc}); the failing input: ${found}")
endif()
