# Two builds of one commit in different directories give identical binaries: the paths of the source and
# build trees are written as "." and "build" in debug info and in any __FILE__.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
