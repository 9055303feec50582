# GoogleTest: Debian's prebuilt libraries, or (MENTOREL_GTEST_FROM_SOURCE) built here from Debian's
# googletest sources, for a standard library the prebuilt ones were not built against (libc++).
option(MENTOREL_GTEST_FROM_SOURCE "Build GoogleTest from /usr/src/googletest" OFF)
if(MENTOREL_GTEST_FROM_SOURCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  # Recent GoogleTest sources name their targets GTest::... themselves; older ones do not.
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
