# Fails when a program needs Qt's GUI or widget libraries, itself or through any library it loads:
# the exchange core and the emulator run on Qt Core alone.
#   cmake -DPROGRAM=<file> -P CheckCoreOnly.cmake
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "${PROGRAM}"
     RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(offences "")
set(core FALSE)
foreach(library IN LISTS resolved unresolved)
    get_filename_component(name "${library}" NAME)
    if(name MATCHES "Qt6(Gui|Widgets|OpenGL)")
        list(APPEND offences "${name}")
    elseif(name MATCHES "Qt6Core")
        set(core TRUE)
    endif()
endforeach()
if(NOT core)
    message(FATAL_ERROR "${PROGRAM}: Qt Core is not among its libraries, so the list says nothing")
endif()
if(offences)
    list(JOIN offences ", " shown)
    message(FATAL_ERROR "${PROGRAM} needs ${shown}")
endif()
list(LENGTH resolved count)
message(STATUS "${count} libraries, none of Qt's GUI")
