# Fails when the shared library exports a name that its public header does not declare, or
# lacks one that it does.
#   cmake -DNM=<nm> -DLIBRARY=<libecrwizard.so> -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} cannot list ${LIBRARY}")
endif()
# Names without their version, demangled apart: some nm cannot demangle a versioned name.
string(REGEX REPLACE "@@?[A-Za-z0-9_.]+(\n|$)" "\\1" listing "${listing}")
find_program(CXXFILT NAMES c++filt llvm-cxxfilt REQUIRED)
set(scratch ${CMAKE_CURRENT_BINARY_DIR})
file(WRITE ${scratch}/exports.txt "${listing}")
execute_process(COMMAND ${CXXFILT} INPUT_FILE ${scratch}/exports.txt OUTPUT_VARIABLE listing RESULT_VARIABLE status)
file(REMOVE ${scratch}/exports.txt)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CXXFILT} cannot demangle the list")
endif()
# The header's functions, the two error classes (their members, type information and virtual
# tables, which a host needs to catch them), and the version node itself.
set(allowed
    "^WizardShow$"
    "^EcrWizardVersion$"
    "^(Exception|ConversionError)::"
    "^(typeinfo|typeinfo name|vtable) for (Exception|ConversionError)$"
    "^ECRWIZARD_[0-9]+$")
set(required WizardShow EcrWizardVersion "typeinfo for Exception" "typeinfo for ConversionError"
             "Exception::what() const")
string(REPLACE "\n" ";" lines "${listing}")
set(found "")
set(offences "")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    list(APPEND found "${name}")
    set(known FALSE)
    foreach(pattern IN LISTS allowed)
        if(name MATCHES "${pattern}")
            set(known TRUE)
        endif()
    endforeach()
    if(NOT known)
        list(APPEND offences "exported but not in the public header: ${name}")
    endif()
endforeach()
foreach(name IN LISTS required)
    list(FIND found "${name}" at)
    if(at EQUAL -1)
        list(APPEND offences "not exported: ${name}")
    endif()
endforeach()
if(offences)
    list(JOIN offences "\n" text)
    message(FATAL_ERROR "${text}")
endif()
list(LENGTH found count)
message(STATUS "${count} exported names, all of the public header")
