# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the installed files of every package before it packs
# them, as dh_strip does in a Debian build: the compiler's notes (.comment, .note) out of every ELF
# file, and the debug information (the build has -g, the distribution's flags) out of the static
# libraries as well, which CPACK_STRIP_FILES leaves as they are; "ar" with no times or owners.
if(NOT CPACK_GENERATOR STREQUAL "DEB" OR NOT CPACK_ECRWIZARD_STRIP)
    return()
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS files)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" head LIMIT 8 HEX)
    if(head MATCHES "^7f454c46")          # "\177ELF": a program or a shared library
        set(options --remove-section=.comment --remove-section=.note)
    elseif(head STREQUAL "213c617263683e0a")   # "!<arch>\n": a static library
        set(options --strip-debug --remove-section=.comment --remove-section=.note
                    --enable-deterministic-archives)
    else()
        continue()
    endif()
    execute_process(COMMAND "${CPACK_ECRWIZARD_STRIP}" ${options} "${file}"
                    RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${CPACK_ECRWIZARD_STRIP} ${options} ${file} failed: ${error}")
    endif()
endforeach()
