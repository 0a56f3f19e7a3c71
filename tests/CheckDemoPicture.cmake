# Runs the host program with ARGS (separated by "|") and --screenshot FILE, then checks that it
# succeeded and that FILE is a PNG from MIN_SIZE up to MAX_SIZE (each WIDTHxHEIGHT): the size of
# the window it was to render. With DAMAGED, an exchange file with a damaged entry (a value that
# is no number) is written to that path first. With SAYS, what the program tells on its error
# output must hold that text.
foreach(variable PROGRAM FILE MIN_SIZE MAX_SIZE)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "CheckDemoPicture.cmake needs -D${variable}=...")
    endif()
endforeach()

if(DAMAGED)
    file(WRITE "${DAMAGED}" "[ECR]\r\nModelNumber=106\r\n[Values]\r\n0=1\r\n1=1\r\n2=1,,5\r\n")
endif()
file(REMOVE "${FILE}")
# Every run from the settings of a first run: the tab the dialog opens on is the one saved last.
if(DEFINED ENV{XDG_CONFIG_HOME})
    file(REMOVE_RECURSE "$ENV{XDG_CONFIG_HOME}")
endif()
string(REPLACE "|" ";" arguments "${ARGS}")
list(JOIN arguments " " shown)
execute_process(COMMAND "${PROGRAM}" ${arguments} --screenshot "${FILE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "wizard-demo ${shown} ended with ${result}:\n${output}${errors}")
endif()
if(SAYS AND NOT errors MATCHES "${SAYS}")
    message(FATAL_ERROR "wizard-demo ${shown} did not tell \"${SAYS}\":\n${output}${errors}")
endif()
if(NOT EXISTS "${FILE}")
    message(FATAL_ERROR "wizard-demo ${shown} wrote no picture:\n${output}${errors}")
endif()

# The PNG signature, then the IHDR chunk: its length, its type, the width and the height.
file(READ "${FILE}" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 24 8 chunk)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
    message(FATAL_ERROR "${FILE} is not a PNG file")
endif()
string(SUBSTRING "${header}" 32 8 width)
string(SUBSTRING "${header}" 40 8 height)
math(EXPR width "0x${width}")
math(EXPR height "0x${height}")

foreach(bound MIN MAX)
    if(NOT ${bound}_SIZE MATCHES "^([0-9]+)x([0-9]+)$")
        message(FATAL_ERROR "${bound}_SIZE must be WIDTHxHEIGHT, not \"${${bound}_SIZE}\"")
    endif()
    string(TOLOWER ${bound} prefix)
    set(${prefix}_width ${CMAKE_MATCH_1})
    set(${prefix}_height ${CMAKE_MATCH_2})
endforeach()
if(width LESS min_width OR width GREATER max_width OR height LESS min_height OR height GREATER max_height)
    message(FATAL_ERROR "${FILE} is ${width}x${height}, not from ${MIN_SIZE} to ${MAX_SIZE}: not the "
                        "window that wizard-demo ${shown} renders\n${output}")
endif()
message(STATUS "${FILE}: ${width}x${height}")
