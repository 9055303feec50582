# Two builds of one commit in different directories give identical binaries: the paths of the source and
# build trees are written as "." and "build" in debug info and in any __FILE__.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")

# GCC 12 at -O2 and above reports overlapping copies inside std::string that cannot happen (its bug
# 105329, fixed in GCC 13); the warning would turn every optimised build with warnings as errors red.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
