# Fails the build when a demo includes more of the engine than the scripting API: the demos are the code
# the course shows, so they use what a learner can use and nothing else. register.* is the demos' entry in
# the component registry (what a scene file may name), not learner code.
# Usage: cmake -DFILES=<a|b|...> -DSTAMP=<file> -P demo_api_check.cmake
string(REPLACE "|" ";" files "${FILES}")
set(bad "")
foreach(f IN LISTS files)
  get_filename_component(name "${f}" NAME_WE)
  if(name STREQUAL "register")
    continue()
  endif()
  file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*(<[a-z_]+>|\"scene/api\\.h\"|\"demos/[A-Za-z0-9_]+\\.h\")")
      string(APPEND bad "\n  ${f}: ${line}")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "A demo may include only scene/api.h, its own headers and the standard library:${bad}")
endif()
file(TOUCH "${STAMP}")
