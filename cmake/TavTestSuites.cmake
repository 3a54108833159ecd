# Script mode (cmake -P), run after a test program is linked: lists its
# GoogleTest suites and writes the ctest file that runs each suite as one
# test (one process, one embedded server start for all its cases).
#   -DTAV_PROGRAM=<test program> -DTAV_LABEL=<label> -DTAV_OUTPUT=<ctest file>
#   -DTAV_WORKDIR=<working folder of the tests>
execute_process(COMMAND "${TAV_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TAV_PROGRAM} failed (${rc}):\n${listing}${errors}")
endif()

# Suite lines start in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ...");
# the cases below them are indented.
string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" lines "${listing}")
set(code "# Generated from ${TAV_PROGRAM} --gtest_list_tests: do not edit.\n")
foreach(line ${lines})
  string(REGEX REPLACE "^\n" "" line "${line}")
  string(REGEX REPLACE "\\.( .*)?$" "" suite "${line}")
  if(suite STREQUAL "")
    continue()
  endif()
  set(name "${TAV_LABEL}.${suite}")
  string(APPEND code
    "add_test([=[${name}]=] \"${TAV_PROGRAM}\" [=[--gtest_filter=${suite}.*]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES LABELS ${TAV_LABEL} WORKING_DIRECTORY \"${TAV_WORKDIR}\""
    " SKIP_REGULAR_EXPRESSION [=[tavtest: every test skipped]=])\n")
endforeach()
file(WRITE "${TAV_OUTPUT}" "${code}")
