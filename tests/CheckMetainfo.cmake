# The demo's AppStream metadata as a package installs it: the Demo component in a scratch root,
# where appstreamcli checks it together with the menu entry it launches; its newest release is
# the project's version.
#   cmake -DAPPSTREAMCLI=<appstreamcli> -DBUILD=<build dir> -DWORK=<scratch dir> -DVERSION=<version>
#         -DCONFIG=<config> -P CheckMetainfo.cmake
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "failed (${status}): ${command}\n${out}\n${err}")
    endif()
endfunction()

set(root ${WORK}/root)
file(REMOVE_RECURSE ${WORK})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${root}/usr --component Demo --config ${CONFIG})

file(GLOB metainfo ${root}/usr/share/metainfo/*)
list(LENGTH metainfo count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the Demo component installs ${count} files into share/metainfo, not one: ${metainfo}")
endif()
# Pedantic hints are shown; any other finding, even an informational one, fails.
run(${APPSTREAMCLI} validate-tree --pedantic --strict --no-net ${root})

file(READ ${metainfo} text)
if(NOT text MATCHES "<release version=\"([^\"]*)\"")
    message(FATAL_ERROR "${metainfo} names no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "${metainfo}: the newest release is ${CMAKE_MATCH_1}, the project's version ${VERSION}")
endif()
message(STATUS "${metainfo} is valid, release ${VERSION}")
