# A program in the build tree finds the course through a `content` link beside it, the way an installed
# one finds PREFIX/share/mentorel; no source path is compiled in.
file(CREATE_LINK "${CMAKE_SOURCE_DIR}/content" "${CMAKE_BINARY_DIR}/content" SYMBOLIC)
