# Brings a copy of the catalogue TS up to date with SOURCES (separated by "|") by LUPDATE, with
# INCLUDE as its include folder, and checks that every message of the code has its translation
# there and that the catalogue holds none the code no longer has.
foreach(variable LUPDATE TS INCLUDE SOURCES WORK_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "CheckCatalogue.cmake needs -D${variable}=...")
    endif()
endforeach()
string(REPLACE "|" ";" sources "${SOURCES}")
get_filename_component(name "${TS}" NAME)
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY_FILE "${TS}" "${WORK_DIR}/${name}")
execute_process(COMMAND "${LUPDATE}" -silent -locations none -I "${INCLUDE}" ${sources} -ts "${WORK_DIR}/${name}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${result}):\n${output}${errors}")
endif()
file(READ "${WORK_DIR}/${name}" catalogue)
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation type=\"(unfinished|vanished|obsolete)\"" stale "${catalogue}")
if(stale)
    string(REPLACE ";" "\n" stale "${stale}")
    message(FATAL_ERROR "${name} is behind the code (run the update_translations target and translate):\n${stale}")
endif()
