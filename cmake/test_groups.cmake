# CTest entries for a GoogleTest program, grouped so that starting a process per
# test case does not dominate the suite's time:
#
#   - one entry per test suite ("Suite.*"), named <program>:<Suite>;
#   - except a suite whose name contains "Shard": each of its tests is an entry of
#     its own (<program>:<Suite>.<Test>), so that the shards of a long table run in
#     parallel. A long table is split that way on purpose: give its suite a name
#     with "Shard" in it and its tests one shard each.
#
# Tests that open a window are the other exception: each is an entry of its own,
# run through scripts/with-display (a virtual display for it alone), so that they
# too run in parallel and no other window's events reach the one being checked.
#
# An entry runs the program with --gtest_filter for its suite or test; with
# `ctest --output-on-failure` a failing entry prints GoogleTest's own output,
# which names each failed case (and the case that was running when a crash hit).
#
#   qn_add_test_groups(<target> [FILTER <gtest filter>] [EACH_TEST] [LAUNCHER <program>]
#                      [PROPERTIES <name> <value> ...])
#
# EACH_TEST makes every test an entry of its own; LAUNCHER runs each entry's
# command through the given program (as `<program> <test program> <args>`).
#
# The tests are listed after each build (as gtest_discover_tests does), into a
# file CTest reads.
set(QN_TEST_GROUPS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/test_groups_list.cmake")

function(qn_add_test_groups target)
  cmake_parse_arguments(ARG "EACH_TEST" "FILTER;LAUNCHER" "PROPERTIES" ${ARGN})
  get_property(count DIRECTORY PROPERTY QN_TEST_GROUPS_COUNT)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(DIRECTORY PROPERTY QN_TEST_GROUPS_COUNT ${count})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_${count}.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_${count}_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_TARGET=${target}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_FILTER=${ARG_FILTER}"
            -D "TEST_EACH=${ARG_EACH_TEST}"
            -D "TEST_LAUNCHER=${ARG_LAUNCHER}"
            -D "TEST_PROPERTIES=${ARG_PROPERTIES}"
            -D "CTEST_FILE=${list_file}"
            -P "${QN_TEST_GROUPS_SCRIPT}"
    BYPRODUCTS "${list_file}"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
