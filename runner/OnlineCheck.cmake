# Plays an online scenario and checks its trace: cmake -DRUNNER=... -DSCENARIO=... -DSEED=...
# -P OnlineCheck.cmake. The run must end with "scenario done" and exit 0; every "checksums ...:"
# line must show one checksum for every player that hears the table (a paused or gone player is
# left out); there must be at least one such line; and every "# expect: REGEX" line of the
# scenario must match the trace, each after the previous one (a CMake regular expression; its
# square brackets must pair up on the line, as CMake reads the lines as a list).
foreach(var RUNNER SCENARIO SEED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "OnlineCheck.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND ${RUNNER} ${SCENARIO} --seed ${SEED}
  OUTPUT_VARIABLE trace ERROR_VARIABLE errors RESULT_VARIABLE code TIMEOUT 600)
message("${trace}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the runner exited with ${code}: ${errors}")
endif()
string(FIND "${trace}" "scenario done" done)
if(done LESS 0)
  message(FATAL_ERROR "the scenario did not end")
endif()

# One checksum line per move and per recovery: the values of all listening players agree.
string(REGEX MATCHALL "checksums [^:\n]*: [^\n]*" sums "${trace}")
list(LENGTH sums count)
if(count EQUAL 0)
  message(FATAL_ERROR "no checksum line in the trace")
endif()
foreach(line IN LISTS sums)
  string(REGEX REPLACE "^checksums [^:]*: " "" players "${line}")
  string(REPLACE ", " "\n" players "${players}")
  string(REGEX MATCHALL "[^\n]+" entries "${players}")
  set(first "")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "\\((paused|gone)\\)")
      continue()
    endif()
    string(REGEX MATCH "[0-9a-f]+$" sum "${entry}")
    if(first STREQUAL "")
      set(first "${sum}")
    elseif(NOT sum STREQUAL first)
      message(FATAL_ERROR "the players disagree: ${line}")
    endif()
  endforeach()
endforeach()
message(STATUS "${count} checksum lines, every one agreed")

# The scenario's own expectations, in order.
file(STRINGS ${SCENARIO} expects REGEX "^# expect: ")
set(rest "${trace}")
foreach(expect IN LISTS expects)
  string(REGEX REPLACE "^# expect: " "" pattern "${expect}")
  string(REGEX MATCH "${pattern}" found "${rest}")
  if(found STREQUAL "")
    message(FATAL_ERROR "the trace lacks (after the previous expectation): ${pattern}")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR from "${at} + ${length}")
  string(SUBSTRING "${rest}" ${from} -1 rest)
endforeach()
