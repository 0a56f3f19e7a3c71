# Writes a damaged state file to STATE, runs PROGRAM with ARGS (separated by "|") on it and checks
# that it stops with exit status 2 and one line on stderr that names the file and how to go on,
# and that the file is left byte for byte as it was.
foreach(variable PROGRAM STATE)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "CheckDamagedState.cmake needs -D${variable}=...")
    endif()
endforeach()

get_filename_component(folder "${STATE}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
# A state file cut short in the middle of its values.
file(WRITE "${STATE}" "{\n    \"version\": 1,\n    \"values\": {\n        \"60\": 9,\n")
file(SHA256 "${STATE}" before)

string(REPLACE "|" ";" arguments "${ARGS}")
list(JOIN arguments " " shown)
get_filename_component(name "${PROGRAM}" NAME)
execute_process(COMMAND "${PROGRAM}" ${arguments}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 2)
    message(FATAL_ERROR "${name} ${shown} ended with ${result}, not 2:\n${output}${errors}")
endif()

# Qt's own warnings (a missing XDG_RUNTIME_DIR) may come too; the program's line is the one that
# starts with its name.
string(REGEX MATCHALL "\n${name}: " lines "\n${errors}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "${name} ${shown} wrote ${count} lines of its own to stderr, not 1:\n${errors}")
endif()
foreach(part "\n${name}: cannot load the device state from ${STATE}: not a JSON document"
             "; move it away or name another state file\n")
    string(FIND "\n${errors}" "${part}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${name} ${shown} did not say \"${part}\":\n${errors}")
    endif()
endforeach()

file(SHA256 "${STATE}" after)
if(NOT after STREQUAL before)
    message(FATAL_ERROR "${name} ${shown} changed ${STATE}")
endif()
message(STATUS "${name} ${shown}: ${errors}")
