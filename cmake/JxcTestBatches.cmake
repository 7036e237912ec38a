# Run after a test program is linked (cmake -P): lists its cases and writes the CTest file that
# registers them in batches. A process's start (the libraries, Qt, the fonts' first face, the first
# database) costs more than most cases' own work, so the cases of one test suite run together, at
# most BATCH to a process, each case still with its own home and database. The cases of the suites
# named in APART run each in a process of its own: the long sweeps split so that ctest spreads them.
# A case named in APART (Suite.Case) runs alone, the rest of its suite in batches: a case of seconds
# in a batch would make that batch the last one ctest waits for.
#
# In: TEST_EXECUTABLE, CTEST_FILE, BATCH (1: every case alone), APART (suite or Suite.Case names, by
# commas), WORKING_DIRECTORY.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" APART "${APART}")
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE failed TIMEOUT 120)
if(failed)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${failed}):\n${errors}")
endif()

set(out "")
set(suite "")
set(batch "")
set(count 0)
set(part 0)

# Writes the batch gathered so far as one test named after its suite (and its part when the suite
# has several batches), its cases in gtest's filter.
macro(flush_batch)
  if(count GREATER 0)
    math(EXPR part "${part} + 1")
    if(part EQUAL 1 AND NOT more)
      set(name "${suite}")
    else()
      set(name "${suite}#${part}")
    endif()
    list(JOIN batch ":" filter)
    string(APPEND out
           "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
           "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen"
           " TIMEOUT 300 WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n")
    set(batch "")
    set(count 0)
  endif()
endmacro()

# A case in a process of its own. One named apart is long: its COST has ctest start it among the
# first also in a run that has no times of an earlier one (a first run, a clean CI build), so that
# it does not end last.
macro(add_alone full apart)
  if(${apart})
    set(cost " COST 100")
  else()
    set(cost "")
  endif()
  string(APPEND out
         "add_test([==[${full}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${full}]==])\n"
         "set_tests_properties([==[${full}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen"
         " TIMEOUT 300${cost} WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n")
endmacro()

# The cases of each suite, in the listing's order.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(current "${CMAKE_MATCH_1}")
    list(APPEND suites "${current}")
    set(cases_${current} "")
  elseif(line MATCHES "^  ([^ #]+)" AND DEFINED current)
    list(APPEND cases_${current} "${CMAKE_MATCH_1}")
  endif()
endforeach()

foreach(s IN LISTS suites)
  if(s MATCHES "(^|/)DISABLED_")
    continue()
  endif()
  set(enabled "")
  foreach(c IN LISTS cases_${s})
    if(c MATCHES "^DISABLED_")
      continue()
    endif()
    if("${s}.${c}" IN_LIST APART)
      add_alone("${s}.${c}" TRUE)
      list(REMOVE_ITEM APART "${s}.${c}")
    else()
      list(APPEND enabled "${s}.${c}")
    endif()
  endforeach()
  list(LENGTH enabled n)
  if(n EQUAL 0)
    continue()
  endif()
  if(s IN_LIST APART OR BATCH LESS_EQUAL 1)
    if(s IN_LIST APART)
      set(long TRUE)
    else()
      set(long FALSE)
    endif()
    foreach(full IN LISTS enabled)
      add_alone("${full}" ${long})
    endforeach()
    continue()
  endif()
  set(suite "${s}")
  set(part 0)
  # A suite whose cases all fit one batch is named by itself; a longer one's batches are numbered
  # and share its cases evenly.
  if(n GREATER BATCH)
    set(more TRUE)
  else()
    set(more FALSE)
  endif()
  math(EXPR size "(${n} + (${n} + ${BATCH} - 1) / ${BATCH} - 1) / ((${n} + ${BATCH} - 1) / ${BATCH})")
  foreach(full IN LISTS enabled)
    if(count EQUAL size)
      flush_batch()
    endif()
    list(APPEND batch "${full}")
    math(EXPR count "${count} + 1")
  endforeach()
  flush_batch()
endforeach()

# A case named apart that the program does not have (renamed, or a typing error) would silently
# batch again: said at once.
foreach(name IN LISTS APART)
  if(name MATCHES "\\.")
    message(FATAL_ERROR "${TEST_EXECUTABLE} has no case ${name} (named in APART)")
  endif()
endforeach()

file(WRITE "${CTEST_FILE}" "${out}")
