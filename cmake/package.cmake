# `cpack -G DEB` in a build tree makes mentorel_VERSION_ARCH.deb. The libraries the program links are
# found by dpkg-shlibdeps, so the dependencies carry Debian's own package names and versions.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mentorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Mentorel developers")
set(CPACK_PACKAGE_CONTACT "Mentorel developers <contact@tavrinox.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-paced course in game-engine scripting")
set(CPACK_PACKAGE_DESCRIPTION
    "Nodi, a small robot guide, talks the learner through a course of dialogue\n"
    "panels in English or Turkish. Lessons unlock topics on a topic tree and mark\n"
    "them learned, the learner climbs ranks and lights milestones, and lessons\n"
    "embed live demonstrations of physics, timers and animation.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2_mixer (2.6 or later, for the functions it looks up) and espeak-ng are loaded at run time, so
# dpkg-shlibdeps does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, fonts-dejavu-extra, libsdl2-mixer-2.0-0 (>= 2.6.0), libespeak-ng1 (>= 1.51)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/" "/\\\\.git/")
include(CPack)
