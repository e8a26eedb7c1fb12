# GoogleTest for a build without the system's libraries (the Windows cross build): compiled from
# Debian's googletest sources by the build's own compiler. Its own build names the targets as
# find_package(GTest) does (GTest::gtest, GTest::gtest_main, GTest::gmock).
set(ZELVANO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian package googletest)")
if(NOT EXISTS ${ZELVANO_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not in ${ZELVANO_GTEST_SOURCE_DIR} (scripts/deps.sh windows)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${ZELVANO_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
