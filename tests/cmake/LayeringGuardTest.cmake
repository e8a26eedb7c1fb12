# Runs cmake/LayeringGuard.cmake on a scratch copy of the sources: the copy as it is must pass, and
# each planted include must make the guard fail and name the file it was planted in, in a file of
# every C++ ending (cmake/CppExtensions.txt) as well.
# Run as a test: cmake -DSOURCE_DIR=<checkout> -DSCRATCH_DIR=<empty folder> -P LayeringGuardTest.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT SCRATCH_DIR)
    message(FATAL_ERROR "SOURCE_DIR and SCRATCH_DIR must be set")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CppExtensions.cmake)
zelvano_cpp_extensions(endings)
set(patterns ${endings})
list(TRANSFORM patterns PREPEND "PATTERN;*.")

file(REMOVE_RECURSE ${SCRATCH_DIR})
file(GLOB roots LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
list(FILTER roots EXCLUDE REGEX "^(build.*|\\..*)$")
foreach(root ${roots})
    if(IS_DIRECTORY ${SOURCE_DIR}/${root})
        file(COPY ${SOURCE_DIR}/${root} DESTINATION ${SCRATCH_DIR}
             FILES_MATCHING ${patterns})
    endif()
endforeach()

set(guard ${CMAKE_CURRENT_LIST_DIR}/../../cmake/LayeringGuard.cmake)

function(run_guard result output)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SCRATCH_DIR} -P ${guard}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

run_guard(code output)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "The guard fails on the unchanged copy:\n${output}")
endif()

# Each case: the file planted, the include line in it, and what the guard's report must say.
set(cases
    "link/Planted.cpp|#include \"app/MainDialog.h\"|may not include app/"
    "link/Planted.cpp|#include <service/PortList.h>|angle brackets"
    "update/Planted.h|#include <tests/support/FakePort.h>|angle brackets"
    "link/Planted.cpp|#include \"../service/PortList.h\"|relative include"
    "pages/model/Planted.cpp|#include \"../../app/MainDialog.h\"|relative include"
    "update/Planted.cpp|#include \"support/FakePort.h\"|a header of tests/"
    "service/Planted.cpp|#include \"tests/support/FakePort.h\"|a header of tests/"
    "crypto/Planted.cpp|#include <qwidget.h>|includes Qt"
    "sim/Planted.cpp|#include <QtCore/QString>|includes Qt"
    "service/Planted.h|  #  include <qglobal.h>|includes Qt"
    "link/Planted.cxx|#include \"service/PortList.h\"|may not include service/"
    "update/Planted.ipp|#include \"service/FirmwareUpdate.h\"|may not include service/")

set(missed "")
foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 planted)
    list(GET parts 1 line)
    list(GET parts 2 expected)
    file(WRITE ${SCRATCH_DIR}/${planted} "${line}\n")
    run_guard(code output)
    file(REMOVE ${SCRATCH_DIR}/${planted})
    string(FIND "${output}" "${planted}: " named)
    string(FIND "${output}" "${expected}" said)
    if(code EQUAL 0 OR named EQUAL -1 OR said EQUAL -1)
        list(APPEND missed "${planted} with '${line}' (exit ${code}):\n${output}")
    endif()
endforeach()

# One upward include in a file of each ending at once: every one of them must be named.
set(planted_files "")
foreach(ending ${endings})
    string(MAKE_C_IDENTIFIER "${ending}" name)
    set(planted "link/Planted_${name}.${ending}")
    file(WRITE ${SCRATCH_DIR}/${planted} "#include \"app/MainDialog.h\"\n")
    list(APPEND planted_files ${planted})
endforeach()
run_guard(code output)
foreach(planted ${planted_files})
    string(FIND "${output}" "${planted}: link/ may not include app/" named)
    if(code EQUAL 0 OR named EQUAL -1)
        list(APPEND missed "${planted} (exit ${code})")
    endif()
endforeach()

file(REMOVE_RECURSE ${SCRATCH_DIR})
if(missed)
    list(JOIN missed "\n" report)
    message(FATAL_ERROR "The guard let planted includes pass:\n${report}")
endif()
message(STATUS "The guard fails on every planted include")
