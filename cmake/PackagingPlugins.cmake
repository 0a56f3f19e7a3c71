# Read by cpack before it makes the packages: the demo depends on the Debian packages that hold
# the Qt platform plugins it runs on, unless they are the Qt libraries' own packages, which
# dpkg-shlibdeps already names.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

# The package that holds a file, or "" when none does (a Qt built by hand).
function(owning_package file result)
    set(package "")
    find_program(DPKG_QUERY dpkg-query)
    if(DPKG_QUERY)
        file(REAL_PATH "${file}" real)
        execute_process(COMMAND ${DPKG_QUERY} --search "${real}"
                        OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
        # "libqt6gui6:amd64: /usr/lib/..." names the package, with its architecture.
        if(status EQUAL 0 AND owner MATCHES "^([^:,]+)[:,]")
            set(package ${CMAKE_MATCH_1})
        endif()
    endif()
    set(${result} "${package}" PARENT_SCOPE)
endfunction()

set(linked_packages)
foreach(library IN LISTS CPACK_ECRWIZARD_QT_LIBRARIES)
    owning_package("${library}" package)
    list(APPEND linked_packages ${package})
endforeach()

set(plugin_packages)
foreach(plugin IN LISTS CPACK_ECRWIZARD_QT_PLUGINS)
    owning_package("${plugin}" package)
    if(NOT package)
        message(WARNING "No package holds the Qt plugin ${plugin}; the demo does not depend on it")
    else()
        list(FIND linked_packages ${package} linked)
        list(FIND plugin_packages ${package} listed)
        if(linked EQUAL -1 AND listed EQUAL -1)
            list(APPEND plugin_packages ${package})
        endif()
    endif()
endforeach()

if(plugin_packages)
    list(JOIN plugin_packages ", " plugin_packages)
    if(CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS)
        string(APPEND CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS ", ")
    endif()
    string(APPEND CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS "${plugin_packages}")
endif()
