# Checks the include graph of every C++ file (each ending in CppExtensions.txt) against the layers:
# every folder may include only the folders listed for it (so no include runs from a lower layer up
# into a higher one), and the Qt-free folders include no Qt header (neither <QWidget> nor
# <qwidget.h>). So that no include slips past, project headers are named in quotes from the
# checkout's root (never in angle brackets, never with ../), and the product's code includes no
# header of tests/.
# Run as a test: cmake -DSOURCE_DIR=<checkout> -P LayeringGuard.cmake
#
# A folder that is not listed fails the check, so a new folder gets its place in the layers on purpose.

set(layer_crypto crypto)
set(layer_link link)
set(layer_link_net link link/net)
set(layer_link_qt link link/net link/qt)
set(layer_link_win link link/net link/win)
set(layer_frontend frontend)
set(layer_update update crypto link)
set(layer_pages_model pages/model link)
set(layer_layouts layouts)
set(layer_layouts_qt layouts/qt layouts)
set(layer_pages pages pages/model layouts layouts/qt link)
set(layer_service service link update pages/model crypto)
set(layer_app app frontend service link link/qt link/win update pages pages/model layouts layouts/qt crypto)
set(layer_sim sim frontend update link crypto)
set(layer_tools tools app frontend service link link/qt link/win update pages pages/model layouts layouts/qt crypto sim)
set(layer_tests ANY)
set(layer_bench ANY)
set(layer_fuzz ANY)

# Folders whose code must build without Qt.
set(qt_free_folders crypto link link/net link/win frontend update pages/model service sim layouts)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/CppExtensions.cmake)

# The layer a folder belongs to: its own name with "/" as "_", else that of its nearest listed parent.
function(layer_of folder out)
    set(candidate ${folder})
    while(candidate)
        string(REPLACE "/" "_" key ${candidate})
        if(DEFINED layer_${key})
            set(${out} ${key} PARENT_SCOPE)
            return()
        endif()
        string(FIND ${candidate} "/" slash REVERSE)
        if(slash EQUAL -1)
            break()
        endif()
        string(SUBSTRING ${candidate} 0 ${slash} candidate)
    endwhile()
    set(${out} "" PARENT_SCOPE)
endfunction()

# The folder an include names, matched against the listed folders (longest first).
function(target_folder include out)
    foreach(folder link/qt link/net link/win pages/model layouts/qt service crypto link frontend update pages layouts app sim
                   tools)
        string(LENGTH "${folder}/" length)
        string(SUBSTRING "${include}" 0 ${length} head)
        if(head STREQUAL "${folder}/")
            set(${out} ${folder} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

function(is_qt_free folder out)
    foreach(qt_free ${qt_free_folders})
        if(folder STREQUAL qt_free)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

# Every top-level folder but the build trees.
file(GLOB roots LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
list(FILTER roots EXCLUDE REGEX "^(build.*|\\..*)$")

# Folders whose code is not the product's: they may include anything, tests/ headers too.
set(test_side_layers tests bench fuzz)

set(failures "")
foreach(root ${roots})
    zelvano_cpp_globs(globs ${SOURCE_DIR}/${root})
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${globs})
    foreach(source ${sources})
        get_filename_component(folder ${source} DIRECTORY)
        layer_of(${folder} layer)
        if(NOT layer)
            list(APPEND failures "${source}: its folder has no place in the layers (cmake/LayeringGuard.cmake)")
            continue()
        endif()
        string(REPLACE "_" "/" own_folder ${layer})
        is_qt_free(${own_folder} qt_free)
        list(FIND test_side_layers ${layer} test_side)
        file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line ${includes})
            if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
                continue()
            endif()
            set(bracket "${CMAKE_MATCH_1}")
            set(header "${CMAKE_MATCH_2}")
            if(header MATCHES "(^|/)\\.\\.(/|$)")
                list(APPEND failures "${source}: a relative include; name it from the checkout's root (${line})")
                continue()
            endif()
            if(qt_free AND header MATCHES "^(Q|q[a-z0-9_]*\\.h$)")
                list(APPEND failures "${source}: the Qt-free ${own_folder}/ includes Qt (${line})")
            endif()
            target_folder("${header}" included)
            if(bracket STREQUAL "<" AND (included OR header MATCHES "^tests/"))
                list(APPEND failures "${source}: a project header in angle brackets; name it in quotes (${line})")
            endif()
            if(test_side EQUAL -1 AND (header MATCHES "^tests/" OR (EXISTS ${SOURCE_DIR}/tests/${header}
                                       AND NOT EXISTS ${SOURCE_DIR}/${header}
                                       AND NOT EXISTS ${SOURCE_DIR}/${folder}/${header})))
                list(APPEND failures "${source}: the product's code includes a header of tests/ (${line})")
            endif()
            if(NOT included OR "${layer_${layer}}" STREQUAL "ANY")
                continue()
            endif()
            list(FIND layer_${layer} ${included} allowed)
            if(allowed EQUAL -1)
                list(APPEND failures "${source}: ${own_folder}/ may not include ${included}/ (${line})")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n" report)
    message(FATAL_ERROR "Layering broken:\n${report}")
endif()
message(STATUS "Layering holds")
