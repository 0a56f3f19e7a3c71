# Fails when an object file has a dynamic initialiser: code that runs at load, before main, in an
# order across units that nobody controls. Constants are literals, constexpr or function-local
# statics instead. Sanitizer and coverage constructors (numbered by priority) are the tools' own.
#   cmake -DNM=<nm> -DOBJECTS=<a.o|b.o|...> -P CheckStaticInit.cmake
string(REPLACE "|" ";" objects "${OBJECTS}")
set(offenders "")
foreach(object IN LISTS objects)
    execute_process(COMMAND "${NM}" -P "${object}"
                    OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${object}: ${errors}")
    endif()
    string(REGEX MATCHALL "_GLOBAL__sub_I_[^ \n]*" initialisers "${symbols}")
    list(FILTER initialisers EXCLUDE REGEX "^_GLOBAL__sub_I_[0-9]+_")
    if(initialisers)
        list(APPEND offenders "${object}")
    endif()
endforeach()
list(LENGTH objects count)
if(offenders)
    list(JOIN offenders "\n  " shown)
    message(FATAL_ERROR "objects with code that runs before main:\n  ${shown}")
endif()
message(STATUS "${count} objects, none runs code before main")
