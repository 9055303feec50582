# A program in the build tree finds the course through a `content` link beside it, the way an installed
# one finds PREFIX/share/mentorel; no source path is compiled in.
file(CREATE_LINK "${CMAKE_SOURCE_DIR}/content" "${CMAKE_BINARY_DIR}/content" SYMBOLIC)
# The window's icon, where an installed program finds it beside its course (share/icons/hicolor).
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/icons/hicolor/64x64/apps")
file(CREATE_LINK "${CMAKE_SOURCE_DIR}/packaging/icons/mentorel-64.png"
     "${CMAKE_BINARY_DIR}/icons/hicolor/64x64/apps/mentorel.png" SYMBOLIC)
