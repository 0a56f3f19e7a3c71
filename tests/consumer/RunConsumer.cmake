# Installs a build into a fresh prefix, builds the host program of this folder against it with
# find_package alone, runs it, and builds and runs a check with pkg-config's flags alone; the
# README's host example is built both ways.
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -DGENERATOR=<generator> [-DMAKE_PROGRAM=...]
#         -DCXX=<compiler> -DCONFIG=<config> [-DREADME=<README.md>] -P RunConsumer.cmake
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "failed (${status}): ${command}\n${out}\n${err}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

set(source ${CMAKE_CURRENT_LIST_DIR})
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} --config ${CONFIG})

set(make_program "")
if(MAKE_PROGRAM)
    set(make_program -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
run(${CMAKE_COMMAND} -S ${source} -B ${WORK}/build -G ${GENERATOR} ${make_program}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK}/build --config ${CONFIG})
# The program finds the library where it was installed (CMake gives it that run path).
run(${WORK}/build/consumer)
message(STATUS "${output}")

# The README's code after its marker "<!-- host <part> -->", or "" when it has no such marker.
function(readme_block part out)
    set(${out} "" PARENT_SCOPE)
    string(FIND "${readme}" "<!-- host ${part} -->" at)
    if(at EQUAL -1)
        return()
    endif()
    string(SUBSTRING "${readme}" ${at} -1 rest)
    if(NOT rest MATCHES "```[a-z]*\n(.*)")
        message(FATAL_ERROR "${README}: no code after the host ${part}")
    endif()
    set(rest "${CMAKE_MATCH_1}")
    string(FIND "${rest}" "```" end)
    string(SUBSTRING "${rest}" 0 ${end} code)
    set(${out} "${code}" PARENT_SCOPE)
endfunction()

# The README's host example, as written there: it is built, not run, since it waits for a person.
set(example ${WORK}/example)
if(README)
    file(READ ${README} readme)
    foreach(part "CMakeLists.txt" "main.cpp")
        readme_block(${part} code)
        if(code STREQUAL "")
            message(FATAL_ERROR "${README} has no host ${part}")
        endif()
        file(WRITE ${example}/${part} "${code}")
    endforeach()
    run(${CMAKE_COMMAND} -S ${example} -B ${WORK}/example-build -G ${GENERATOR} ${make_program}
        -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_PREFIX_PATH=${prefix})
    run(${CMAKE_COMMAND} --build ${WORK}/example-build --config ${CONFIG})
    message(STATUS "the README's host example builds")
endif()

find_program(PKG_CONFIG pkg-config)
if(NOT PKG_CONFIG)
    message(STATUS "no pkg-config here: its file is not checked")
    return()
endif()
file(GLOB_RECURSE pc_files ${prefix}/*/ecrwizard.pc)
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(${PKG_CONFIG} --modversion ecrwizard)
string(STRIP "${output}" version)
run(${PKG_CONFIG} --cflags --libs ecrwizard)
separate_arguments(flags UNIX_COMMAND "${output}")
run(${PKG_CONFIG} --variable=libdir ecrwizard)
string(STRIP "${output}" libdir)
run(${CXX} -std=c++17 -fPIC ${source}/version_check.cpp ${flags} -Wl,-rpath,${libdir} -o ${WORK}/version_check)
run(${WORK}/version_check)
string(STRIP "${output}" loaded)
if(NOT loaded STREQUAL version)
    message(FATAL_ERROR "pkg-config says ${version}, the library says ${loaded}")
endif()
message(STATUS "pkg-config: ecrwizard ${version}")

# The same example with pkg-config's flags alone: the emulator's headers and archive, and the Qt
# modules the two need, come from the two files.
if(README)
    run(${PKG_CONFIG} --cflags --libs ecrwizard fpemulator)
    separate_arguments(flags UNIX_COMMAND "${output}")
    run(${CXX} -std=c++17 -fPIC ${example}/main.cpp -o ${WORK}/example-pkg-config ${flags})
    # And the README's own pkg-config line, when it shows one, run in the example's folder.
    readme_block("pkg-config" command)
    if(NOT command STREQUAL "")
        execute_process(COMMAND sh -e -c "${command}" WORKING_DIRECTORY ${example}
                        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "the README's pkg-config build failed (${status}):\n${command}\n${out}\n${err}")
        endif()
    endif()
    message(STATUS "the README's host example builds with pkg-config")
endif()
