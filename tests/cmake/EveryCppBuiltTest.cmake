# Fails when a tracked C++ source (any ending of the kind "source" in cmake/CppExtensions.txt: .cpp,
# .cc, .cxx, module interfaces...) belongs to no target of the build, so a source left out of every
# CMakeLists.txt (and so never compiled nor tested) cannot pass unseen. Folders the build leaves out
# on purpose (NOT_BUILT, e.g. bench without ZELVANO_BENCH, link/win outside Windows) and another
# system's sides of a folder (names matching OTHER_SYSTEM, e.g. StopSignalsWindows.cpp) are not
# looked at.
# Run as a test: cmake -DGIT=<git> -DSOURCE_DIR=<checkout> -DTARGET_SOURCES=<list file>
#                      "-DNOT_BUILT=<folders>" "-DOTHER_SYSTEM=<regex>" -P EveryCppBuiltTest.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT GIT OR NOT SOURCE_DIR OR NOT TARGET_SOURCES)
    message(FATAL_ERROR "GIT, SOURCE_DIR and TARGET_SOURCES must be set")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CppExtensions.cmake)
zelvano_cpp_extensions(endings KIND source)
list(TRANSFORM endings PREPEND "*.")
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} ls-files -- ${endings}
                RESULT_VARIABLE code OUTPUT_VARIABLE tracked ERROR_VARIABLE error)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "git ls-files failed: ${error}")
endif()
string(REPLACE "\n" ";" tracked "${tracked}")
file(STRINGS ${TARGET_SOURCES} built)

set(orphans "")
foreach(source ${tracked})
    set(left_out FALSE)
    foreach(folder ${NOT_BUILT})
        string(FIND "${source}" "${folder}/" at)
        if(at EQUAL 0)
            set(left_out TRUE)
        endif()
    endforeach()
    if(left_out OR (OTHER_SYSTEM AND source MATCHES "${OTHER_SYSTEM}"))
        continue()
    endif()
    if(NOT "${SOURCE_DIR}/${source}" IN_LIST built)
        list(APPEND orphans ${source})
    endif()
endforeach()

if(orphans)
    list(JOIN orphans "\n  " report)
    message(FATAL_ERROR "Tracked sources in no build target:\n  ${report}")
endif()
list(LENGTH tracked count)
message(STATUS "Every tracked source of the ${count} belongs to a build target (not looked at: ${NOT_BUILT})")
