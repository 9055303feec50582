# Two builds of one commit in different directories give identical binaries: debug info and any __FILE__
# name sources from the top of the tree ("src/...") and the build directory as ".". The later map wins
# where both match, so a build directory inside the source tree becomes "." too.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")

# GCC 12 at -O2 and above reports overlapping copies inside std::string that cannot happen (its bug
# 105329, fixed in GCC 13); the warning would turn every optimised build with warnings as errors red.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
