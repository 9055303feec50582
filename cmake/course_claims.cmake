# The course's claims as one test: mentorel_course_check writes every sample that carries a check, with its
# fixture and steps, into one file of claims per course file; these are compiled (side by side) and linked
# with the claims runner and the engine core, and the runner runs each in both languages. Expects TOOL, CXX,
# SOURCE_DIR, OUT_DIR, LIBS (the runner's library, the core and what the core links, "|"-separated) and
# FLAGS (extra compile and link flags, "|"-separated).
file(MAKE_DIRECTORY "${OUT_DIR}")
file(REMOVE "${OUT_DIR}/dialogue_claims.cpp" "${OUT_DIR}/topics_claims.cpp" "${OUT_DIR}/course_claims")
execute_process(COMMAND "${TOOL}" "${SOURCE_DIR}/content" "${OUT_DIR}" OUTPUT_QUIET RESULT_VARIABLE extracted)
if(NOT extracted EQUAL 0 OR NOT EXISTS "${OUT_DIR}/dialogue_claims.cpp")
  message(FATAL_ERROR "course claims: the checks could not be written (the messages above name the row)")
endif()
string(REPLACE "|" ";" libs "${LIBS}")
string(REPLACE "|" ";" extra "${FLAGS}")
# Warnings are the compile check's business; the claims only have to build and hold.
set(flags -std=c++20 -O0 -w -fmax-errors=100 -I "${SOURCE_DIR}/src" -I "${SOURCE_DIR}/tools" ${extra})
execute_process(
  COMMAND "${CXX}" ${flags} -c "${OUT_DIR}/dialogue_claims.cpp" -o "${OUT_DIR}/dialogue_claims.o"
  COMMAND "${CXX}" ${flags} -c "${OUT_DIR}/topics_claims.cpp" -o "${OUT_DIR}/topics_claims.o"
  RESULTS_VARIABLE compiled)
foreach(r IN LISTS compiled)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "course claims: some checked samples do not build (the messages above name the row)")
  endif()
endforeach()
execute_process(
  COMMAND "${CXX}" ${extra} "${OUT_DIR}/dialogue_claims.o" "${OUT_DIR}/topics_claims.o" ${libs}
          -o "${OUT_DIR}/course_claims"
  RESULT_VARIABLE linked)
if(NOT linked EQUAL 0)
  message(FATAL_ERROR "course claims: the runner could not be linked")
endif()
execute_process(COMMAND "${OUT_DIR}/course_claims" "${SOURCE_DIR}/content" RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "course claims: some samples do not do what their text says (see above)")
endif()
