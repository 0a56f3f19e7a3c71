# Run by cpack (CPACK_POST_BUILD_SCRIPTS) on the packages it made, for what its DEB generator
# (CMake 3.25) cannot write into their control files:
#   - the library's package loses the postinst and postrm that CPack writes for a shared library
#     in /usr/lib, which only call ldconfig: its trigger (cmake/debian/triggers) asks libc's
#     ldconfig trigger for that, once for all the packages of a run;
#   - the library's package gets its symbols file, made by dpkg-gensymbols from the list of
#     exported symbols (cmake/debian/<package>.symbols), which the library must match exactly:
#     a symbol lost or new fails here (the list and the version script src/ecrwizard.map change
#     together);
#   - each package named in CPACK_ECRWIZARD_MULTI_ARCH ("package:value") gets its Multi-Arch
#     field.
# A package with nothing to change is left as cpack made it; the others are unpacked and packed
# again by dpkg-deb, their files as they were.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(DPKG_GENSYMBOLS dpkg-gensymbols REQUIRED)

# CPack's maintainer script for a shared library, which calls ldconfig and nothing else.
function(check_ldconfig_only script)
    file(READ "${script}" text)
    if(NOT text MATCHES "^#!/bin/sh\n+set -e\n+if \\[ \"\\$1\" = \"[a-z]+\" \\]; then\n[ \t]*ldconfig\nfi\n*$")
        message(FATAL_ERROR "${script} does more than call ldconfig:\n${text}\n"
                            "cmake/DebianFinish.cmake takes out only CPack's ldconfig call")
    endif()
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${deb}" NAME)
    string(REGEX MATCH "^[^_]+" package "${name}")
    set(root "${CPACK_TOPLEVEL_DIRECTORY}/finish/${package}")
    set(changed FALSE)

    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}/finish")
    execute_process(COMMAND "${DPKG_DEB}" --raw-extract "${deb}" "${root}" COMMAND_ERROR_IS_FATAL ANY)
    set(control "${root}/DEBIAN")

    if(package STREQUAL CPACK_DEBIAN_RUNTIME_PACKAGE_NAME)
        foreach(script IN ITEMS postinst postrm)
            if(EXISTS "${control}/${script}")
                check_ldconfig_only("${control}/${script}")
                file(REMOVE "${control}/${script}")
            endif()
        endforeach()
        if(NOT EXISTS "${control}/triggers")
            message(FATAL_ERROR "${name} has no triggers file: nothing would run ldconfig")
        endif()
        execute_process(COMMAND "${DPKG_GENSYMBOLS}" -p${package}
                                -v${CPACK_ECRWIZARD_DEBIAN_VERSION}
                                -P${root} -I${CPACK_ECRWIZARD_SYMBOLS_FILE} -c4
                        WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}"
                        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "The library's symbols are not those of ${CPACK_ECRWIZARD_SYMBOLS_FILE}:\n${out}")
        endif()
        set(changed TRUE)
    endif()

    foreach(entry IN LISTS CPACK_ECRWIZARD_MULTI_ARCH)
        if(entry MATCHES "^${package}:(.+)$")
            set(value "${CMAKE_MATCH_1}")
            file(READ "${control}/control" fields)
            if(fields MATCHES "(^|\n)Multi-Arch:")
                message(FATAL_ERROR "${name} has a Multi-Arch field already")
            endif()
            string(STRIP "${fields}" fields)
            file(WRITE "${control}/control" "${fields}\nMulti-Arch: ${value}\n")
            set(changed TRUE)
        endif()
    endforeach()

    if(changed)
        execute_process(COMMAND "${DPKG_DEB}" --root-owner-group --build "${root}" "${deb}"
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(REMOVE_RECURSE "${root}")
endforeach()
