# Lists the tests of a GoogleTest program and writes its grouped CTest entries
# (see test_groups.cmake for the grouping). Run after each build of the program.
cmake_minimum_required(VERSION 3.22)

set(args --gtest_list_tests)
if(TEST_FILTER)
  list(APPEND args "--gtest_filter=${TEST_FILTER}")
endif()
execute_process(COMMAND "${TEST_EXECUTABLE}" ${args}
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
endif()

# A word for the CTest file: bracket-quoted unless plain.
function(quoted out word)
  if(word MATCHES "[^-./:a-zA-Z0-9_*]")
    set(${out} "[==[${word}]==]" PARENT_SCOPE)
  else()
    set(${out} "${word}" PARENT_SCOPE)
  endif()
endfunction()

set(props "")
foreach(p IN LISTS TEST_PROPERTIES)
  quoted(q "${p}")
  string(APPEND props " ${q}")
endforeach()

set(script "")
# Adds the entry <name> running the program on <filter>.
macro(add_entry name filter)
  quoted(qname "${TEST_TARGET}:${name}")
  quoted(qexe "${TEST_EXECUTABLE}")
  quoted(qfilter "--gtest_filter=${filter}")
  if(TEST_LAUNCHER)
    quoted(qlauncher "${TEST_LAUNCHER}")
    set(qexe "${qlauncher} ${qexe}")
  endif()
  string(APPEND script "add_test(${qname} ${qexe} ${qfilter})\n")
  if(props)
    string(APPEND script "set_tests_properties(${qname} PROPERTIES${props})\n")
  endif()
endmacro()

# The listing: a suite line "Suite." (a parameterized one "Prefix/Suite.",
# perhaps followed by "  # TypeParam = ..."), then its tests indented by two
# spaces (perhaps followed by "  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  #.*$" "" line "${line}")
  if(line MATCHES "^  ([^ ].*)$")
    set(test "${CMAKE_MATCH_1}")
    if((TEST_EACH OR suite MATCHES "Shard") AND NOT test MATCHES "^DISABLED_")
      add_entry("${suite}.${test}" "${suite}.${test}")
    endif()
  elseif(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT TEST_EACH AND NOT suite MATCHES "Shard" AND NOT suite MATCHES "^DISABLED_")
      add_entry("${suite}" "${suite}.*")
    endif()
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
