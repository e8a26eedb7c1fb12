# ZELVANO_BUILD_NAME: which build this is, for every program's --version and the command line's log:
# the tag at the checked-out commit, else the commit, from git when the build is configured. A
# source tree without git (a release archive) gives "unknown" unless the packager sets it.
if(NOT DEFINED ZELVANO_BUILD_NAME)
    set(ZELVANO_BUILD_NAME "unknown")
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags --exact-match
                        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE tag_result
                        OUTPUT_VARIABLE tag OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=12 HEAD
                        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE commit_result
                        OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(tag_result EQUAL 0 AND NOT tag STREQUAL "")
            set(ZELVANO_BUILD_NAME "${tag}")
        elseif(commit_result EQUAL 0 AND NOT commit STREQUAL "")
            set(ZELVANO_BUILD_NAME "${commit}")
        endif()
    endif()
endif()
