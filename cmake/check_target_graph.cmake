# cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<scratch dir> -P check_target_graph.cmake
#
# Configures the game without tests and benches, takes `cmake --graphviz` of its targets and fails when
# a target links a higher layer than its own or when the targets of one layer link in a cycle. The
# layers come from src/CMakeLists.txt (target_layers.txt). Prints the graph of our targets either way.
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR OR NOT WORK_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<dir> -P check_target_graph.cmake")
endif()

file(MAKE_DIRECTORY ${WORK_DIR}/build)
# Our own targets only: the libraries we link (Bullet, SDL …) and interface bundles are left out.
file(WRITE ${WORK_DIR}/build/CMakeGraphVizOptions.cmake [[
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_INTERFACE_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
]])
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -DPESTHOUSE_TESTS=OFF -DPESTHOUSE_BENCH=OFF
          --graphviz=${WORK_DIR}/targets.dot
  WORKING_DIRECTORY ${WORK_DIR}/build
  RESULT_VARIABLE configured OUTPUT_VARIABLE configure_log ERROR_VARIABLE configure_log)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring for the graph failed:\n${configure_log}")
endif()

set(rank_engine 0)
set(rank_state 1)
set(rank_behaviour 2)
set(rank_screens 3)
set(rank_outside 4)
file(STRINGS ${WORK_DIR}/build/target_layers.txt layer_lines)
set(targets "")
foreach(line ${layer_lines})
  string(REPLACE " " ";" fields "${line}")
  list(GET fields 0 target)
  list(GET fields 1 layer)
  set(layer_of_${target} ${layer})
  list(APPEND targets ${target})
endforeach()

# graphviz writes each edge as `"nodeA" -> "nodeB"  // from -> to`, private edges with a style after it.
file(STRINGS ${WORK_DIR}/targets.dot edge_lines REGEX "// [^ ]+ -> [^ ]+")
set(faults "")
set(edges "")  # one list item per edge, sorted for the printout
foreach(line ${edge_lines})
  string(REGEX MATCH "// ([^ ]+) -> ([^ ]+)" _ "${line}")
  set(from ${CMAKE_MATCH_1})
  set(to ${CMAKE_MATCH_2})
  if(NOT DEFINED layer_of_${from} OR NOT DEFINED layer_of_${to})
    continue()  # executables, generators, ph_warnings
  endif()
  set(lf ${layer_of_${from}})
  set(lt ${layer_of_${to}})
  list(APPEND edges "${lf} ${from} -> ${to} (${lt})")
  if(rank_${lt} GREATER rank_${lf})
    string(APPEND faults "  ${from} (${lf}) links ${to}, a higher layer (${lt})\n")
  endif()
  list(APPEND out_${from} ${to})
endforeach()
list(SORT edges)
list(JOIN edges "\n  " edge_text)
message("our targets and their links (layer, target -> target):\n  ${edge_text}")

# Kahn both ways: take away targets that link nothing left, then targets nothing left links; what
# stays is on a cycle.
set(left ${targets})
foreach(direction out in)
  while(TRUE)
    set(prunable "")
    foreach(t ${left})
      set(free TRUE)
      foreach(other ${left})
        if(direction STREQUAL "out")
          set(from ${t})
          set(to ${other})
        else()
          set(from ${other})
          set(to ${t})
        endif()
        if(NOT from STREQUAL to AND to IN_LIST out_${from})
          set(free FALSE)
          break()
        endif()
      endforeach()
      if(free)
        list(APPEND prunable ${t})
      endif()
    endforeach()
    if(NOT prunable)
      break()
    endif()
    list(REMOVE_ITEM left ${prunable})
  endwhile()
endforeach()
if(left)
  string(REPLACE ";" ", " cyclic "${left}")
  string(APPEND faults "  targets that link in a cycle: ${cyclic}\n")
endif()

if(faults)
  message(FATAL_ERROR "the target graph breaks the layers:\n${faults}")
endif()
list(LENGTH targets count)
message("${count} targets, no link up a layer, no cycle")
