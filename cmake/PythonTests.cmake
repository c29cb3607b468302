# SPDX-License-Identifier: MIT
# moonsheet_add_python_tests(PREFIX prefix SCRIPT file.py
#                            [ENVIRONMENT NAME=VALUE...] [PROPERTIES property value...])
#
# Registers every test case of a unittest module as its own CTest test,
# PREFIX.Class.test_name, run as `/usr/bin/python3 SCRIPT Class.test_name` with
# ENVIRONMENT and the PROPERTIES given. unittest itself lists the cases when
# CMake configures (the module loaded by Debian's Python, with each name of
# ENVIRONMENT set and empty), so a new case runs without being listed by hand;
# a change to the script configures again. A module that cannot be loaded, or
# holds no case, stops the configuration.
function(moonsheet_add_python_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "PREFIX;SCRIPT" "ENVIRONMENT;PROPERTIES")
  get_filename_component(script ${arg_SCRIPT} ABSOLUTE)
  get_filename_component(directory ${script} DIRECTORY)
  get_filename_component(module ${script} NAME_WE)
  set(listing_environment)
  foreach(entry IN LISTS arg_ENVIRONMENT)
    string(REGEX REPLACE "=.*" "=" name "${entry}")
    list(APPEND listing_environment "${name}")
  endforeach()
  set(list_cases [=[
import sys
import unittest

sys.path.insert(0, sys.argv[1])
module = __import__(sys.argv[2])


def ids(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from ids(test)
        else:
            yield test.id()


for name in ids(unittest.defaultTestLoader.loadTestsFromModule(module)):
    print(name.split(".", 1)[1])
]=])
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${listing_environment}
            /usr/bin/python3 -B -c "${list_cases}" ${directory} ${module}
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  string(REGEX REPLACE "\n$" "" listing "${listing}")
  string(REPLACE "\n" ";" cases "${listing}")
  if(NOT status EQUAL 0 OR cases STREQUAL "")
    message(FATAL_ERROR "unittest cannot list the test cases of ${script}:\n${errors}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  foreach(test_case IN LISTS cases)
    if(NOT test_case MATCHES "^[A-Za-z_][A-Za-z0-9_]*\\.test[A-Za-z0-9_]*$")
      message(FATAL_ERROR "${script}: a test case named otherwise: ${test_case}")
    endif()
    add_test(NAME ${arg_PREFIX}.${test_case} COMMAND /usr/bin/python3 ${script} ${test_case})
    set_tests_properties(${arg_PREFIX}.${test_case} PROPERTIES
      ENVIRONMENT "${arg_ENVIRONMENT}" ${arg_PROPERTIES})
  endforeach()
endfunction()
