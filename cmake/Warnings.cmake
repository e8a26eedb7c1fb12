# One warning set for every target of the project; errors when ZELVANO_WERROR is on (CI).
function(zelvano_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
        -Wold-style-cast -Wcast-align -Wnull-dereference -Wimplicit-fallthrough)
    # GCC 12's optimiser reports these inside inlined standard-library code (vector inserts, string
    # building, optional moves) where nothing is wrong; they would only bury real warnings.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE
            $<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds -Wno-restrict -Wno-maybe-uninitialized -Wno-null-dereference
                                        -Wno-stringop-overread -Wno-stringop-overflow>)
    endif()
    if(ZELVANO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A GoogleTest executable registered with CTest test by test; the widgets platform is offscreen.
# APPLICATION picks the main: NONE (GoogleTest's own), EVENT_LOOP (a QCoreApplication, for the
# serial port) or WIDGETS (a QApplication). SCALES (widgets only) registers every case once per
# screen scale factor, named CASE@FACTORx. Test programs live apart from the programs in bin/.
function(zelvano_gtest target)
    cmake_parse_arguments(ARG "" "APPLICATION" "SOURCES;LIBS;SCALES" ${ARGN})
    if(NOT ARG_APPLICATION)
        set(ARG_APPLICATION NONE)
    endif()
    set(mains NONE GTest::gtest_main EVENT_LOOP zelvano_test_main_event_loop WIDGETS zelvano_test_main_widgets)
    list(FIND mains ${ARG_APPLICATION} index)
    if(index LESS 0)
        message(FATAL_ERROR "zelvano_gtest(${target}): APPLICATION is NONE, EVENT_LOOP or WIDGETS")
    endif()
    math(EXPR index "${index} + 1")
    list(GET mains ${index} main)
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${main} ${ARG_LIBS} zelvano_test_support GTest::gtest GTest::gmock)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    zelvano_warnings(${target})
    if(CMAKE_CROSSCOMPILING)
        # Listing the cases would start the emulator once per program at build time and once per
        # case at test time; one test per program starts it once.
        add_test(NAME ${target} COMMAND ${target})
        return()
    endif()
    foreach(scale IN LISTS ARG_SCALES)
        gtest_discover_tests(${target}
            DISCOVERY_TIMEOUT 30
            NO_PRETTY_VALUES
            TEST_SUFFIX "@${scale}x"
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "QT_SCALE_FACTOR=set:${scale}")
    endforeach()
    if(ARG_SCALES)
        return()
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 30
        # The cases carry names of their own; the raw bytes of their values only clutter the log.
        NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
