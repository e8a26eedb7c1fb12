# zelvano_cpp_extensions(OUT [KIND source|header]): the endings of C++ files (CppExtensions.txt
# beside this file), without their dots: all of them, or those of one kind.
function(zelvano_cpp_extensions out)
    cmake_parse_arguments(ARG "" "KIND" "" ${ARGN})
    file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CppExtensions.txt lines REGEX "^(source|header) ")
    set(endings "")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^([a-z]+) (.+)$" matched "${line}")
        if(NOT ARG_KIND OR CMAKE_MATCH_1 STREQUAL ARG_KIND)
            list(APPEND endings "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    set(${out} ${endings} PARENT_SCOPE)
endfunction()

# zelvano_cpp_globs(OUT FOLDER): a glob pattern for each C++ ending under FOLDER.
function(zelvano_cpp_globs out folder)
    zelvano_cpp_extensions(endings)
    list(TRANSFORM endings PREPEND "${folder}/*.")
    set(${out} ${endings} PARENT_SCOPE)
endfunction()
