# The Windows programs against the Linux drive simulator through wine's COM ports, one scenario a
# test, each on a COM port of its own so they can run side by side (end-to-end.sh).
set(ZELVANO_LINUX_BIN ${PROJECT_SOURCE_DIR}/build/ci/bin CACHE PATH
    "The Linux build's programs: the drive simulator, and zelvano-cli and zelvano-mkfw to compare with")

# The scenario "user" once for each user: names in the system's 8-bit code page, outside it, and
# in a script of its own.
set(scenarios identify config-get config-set verbose monitor update cut-update mkfw ctrl-c back-to-back window network console
    user:Jürgen user:Łukasz user:山田太郎)
set(com 5)
foreach(scenario ${scenarios})
    string(REGEX MATCH "^[^:]+" kind ${scenario})
    set(user "")
    if(scenario MATCHES ":(.+)$")
        set(user ${CMAKE_MATCH_1})
    endif()
    string(REPLACE ":" "-" name ${scenario})
    add_test(NAME EndToEnd.${name} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/end-to-end.sh ${kind} ${com} ${user})
    set_tests_properties(EndToEnd.${name} PROPERTIES ENVIRONMENT
        "ZELVANO_WINE=${ZELVANO_WINE64};ZELVANO_WINDOWS_BIN=${CMAKE_RUNTIME_OUTPUT_DIRECTORY};ZELVANO_WINDOWS_TESTS=${CMAKE_BINARY_DIR}/tests/bin;ZELVANO_LINUX_BIN=${ZELVANO_LINUX_BIN};ZELVANO_SCRATCH=${CMAKE_BINARY_DIR}/end-to-end;ZELVANO_DEMO_SOURCES=${PROJECT_SOURCE_DIR}/tools/mkfw/demo")
    math(EXPR com "${com} + 1")
endforeach()
