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
function(zelvano_gtest target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} zelvano_test_support GTest::gtest GTest::gmock)
    zelvano_warnings(${target})
    if(CMAKE_CROSSCOMPILING)
        # Listing the cases would start the emulator once per program at build time and once per
        # case at test time; one test per program starts it once.
        add_test(NAME ${target} COMMAND ${target})
        return()
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 30
        # The cases carry names of their own; the raw bytes of their values only clutter the log.
        NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
