# The course's code check as one test: extract every sample and check that both languages share its code
# (mentorel_course_check), then compile the samples of both course files against the engine's headers,
# syntax only, both files at once. Expects TOOL, CXX, SOURCE_DIR and OUT_DIR.
file(MAKE_DIRECTORY "${OUT_DIR}")
file(REMOVE "${OUT_DIR}/dialogue_samples.cpp" "${OUT_DIR}/topics_samples.cpp")
execute_process(COMMAND "${TOOL}" "${SOURCE_DIR}/content" "${OUT_DIR}" RESULT_VARIABLE extracted)
if(NOT EXISTS "${OUT_DIR}/dialogue_samples.cpp")
  message(FATAL_ERROR "course samples: the course files could not be read")
endif()
set(flags -std=c++20 -fsyntax-only -fmax-errors=500 -I "${SOURCE_DIR}/src")
# Two commands in one call run side by side, one per core.
execute_process(
  COMMAND "${CXX}" ${flags} "${OUT_DIR}/dialogue_samples.cpp"
  COMMAND "${CXX}" ${flags} "${OUT_DIR}/topics_samples.cpp"
  RESULTS_VARIABLE compiled)
set(failed FALSE)
foreach(r IN LISTS compiled)
  if(NOT r EQUAL 0)
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "course samples: some samples do not compile (the messages above name the row)")
endif()
if(NOT extracted EQUAL 0)
  message(FATAL_ERROR "course samples: some rows have different code in the two languages")
endif()
message(STATUS "course samples: all compile")
