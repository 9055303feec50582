# Fails the build when a source of the core or of a component includes a platform library or a backend
# header: those reach the world only through the engine API. SQLite's and Box2D's headers sit in the
# system's include path, so leaving their include directories out of these targets does not keep them out.
# Usage: cmake -DFILES=<a|b|...> -DSTAMP=<file> -P seam_check.cmake
string(REPLACE "|" ";" files "${FILES}")
set(bad "")
foreach(f IN LISTS files)
  file(STRINGS "${f}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|box2d/|sqlite3|espeak-ng/|platform/)")
  foreach(h IN LISTS hits)
    string(APPEND bad "\n  ${f}: ${h}")
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "Only src/platform/ and src/app/ may include a platform library:${bad}")
endif()
file(TOUCH "${STAMP}")
