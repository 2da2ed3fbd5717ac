# cmake -DSOURCE_DIR=<repo> [-DFIX=ON] -P check_format.cmake
#
# The C++ files of src/, tests/, bench/ and tools/ against .clang-format: lists every file that differs
# and fails, or with FIX=ON rewrites them in place (`make format`). Also fails on a test file not named
# *_test.cpp.
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> [-DFIX=ON] -P check_format.cmake")
endif()

find_program(CLANG_FORMAT NAMES clang-format)
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format not found (tools/install-deps installs it)")
endif()

set(files "")
foreach(dir src tests bench tools)
  file(GLOB_RECURSE found ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND files ${found})
endforeach()
list(SORT files)
list(LENGTH files count)

if(FIX)
  execute_process(COMMAND ${CLANG_FORMAT} -i ${files} WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "clang-format failed")
  endif()
  message("formatted ${count} files")
  return()
endif()

set(faults "")
file(GLOB_RECURSE misnamed RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/tests/*/test_*.cpp)
foreach(f ${misnamed})
  string(APPEND faults "  ${f}: test files are named *_test.cpp\n")
endforeach()

# One line per file that differs; clang-format's own report (every spot) only when asked for.
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE unformatted ERROR_VARIABLE report OUTPUT_QUIET)
if(unformatted)
  string(REGEX MATCHALL "[^\n]+: error: code should be clang-formatted" lines "${report}")
  set(differing "")
  foreach(line ${lines})
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error: code should be clang-formatted$" "" path "${line}")
    file(RELATIVE_PATH path ${SOURCE_DIR} ${path})
    list(APPEND differing ${path})
  endforeach()
  list(REMOVE_DUPLICATES differing)
  list(LENGTH differing bad)
  foreach(path ${differing})
    string(APPEND faults "  ${path}\n")
  endforeach()
  string(APPEND faults "${bad} of ${count} files differ from .clang-format; `make format` rewrites them\n")
  if(NOT differing)
    string(APPEND faults "clang-format failed:\n${report}\n")
  endif()
endif()

if(faults)
  message(FATAL_ERROR "source tree:\n${faults}")
endif()
message("${count} files formatted as .clang-format says")
