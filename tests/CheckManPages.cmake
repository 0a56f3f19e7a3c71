# Fails when groff warns of anything in a manual page (the pages of the folder DIR as the build
# made them, before gzip), as lintian would.
#   cmake -DGROFF=<groff> -DDIR=<build>/man -P CheckManPages.cmake
file(GLOB pages ${DIR}/*.1)
if(NOT pages)
    message(FATAL_ERROR "no manual pages in ${DIR}")
endif()
foreach(page IN LISTS pages)
    # -k: the pages are UTF-8 (the group names), which preconv passes on to groff.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${GROFF} -k -man -Tutf8 -ww -z ${page}
                    RESULT_VARIABLE status ERROR_VARIABLE warnings)
    if(NOT status EQUAL 0 OR warnings)
        message(FATAL_ERROR "${page}:\n${warnings}")
    endif()
endforeach()
list(LENGTH pages count)
message(STATUS "${count} manual pages without a warning")
