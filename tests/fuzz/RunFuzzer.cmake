# Runs one fuzz target over its committed corpus, in one of two ways.
#
# The test (-DRUNS=<n>): the committed inputs, then n inputs made from them
# from a fixed seed, so that one build of one commit gives one answer. The
# inputs it finds go to a scratch folder and are dropped.
#
# The long run (-DSECONDS=<s>): s seconds from a new seed; the inputs that
# reach what the committed ones do not are merged into the committed corpus,
# a fault's input stays in the artifacts folder. It prints one line: the
# runs, the inputs kept and the fault, if any.
#
# -DFUZZER=<binary> -DSEEDS=<committed corpus folder> -DWORK=<scratch folder>
if(NOT EXISTS ${FUZZER})
  message(FATAL_ERROR "fuzz target ${FUZZER} was not built")
endif()
get_filename_component(name ${FUZZER} NAME)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/new ${WORK}/artifacts)
file(GLOB seeds ${SEEDS}/*)
list(LENGTH seeds seedCount)
# libFuzzer adds what it finds to its first corpus folder: the scratch one.
# Without -reload=0 it would reread that folder every second, which makes a
# run depend on time.
set(options -rss_limit_mb=2048 -max_len=4096 -reload=0 -print_final_stats=1)

if(DEFINED RUNS)
  # Its runs count the committed inputs too: these come on top.
  math(EXPR runs "${seedCount} + ${RUNS}")
  # The same seed makes the same inputs only while the target reaches the
  # same code and compares the same values, addresses among them (libFuzzer
  # takes its dictionary from compared values). So the target runs without
  # address randomisation where the system allows it, with a fixed
  # environment, and every path it is given (the folder it runs in and keeps
  # its files in among them, FuzzScratch.h) is the same in every run and of
  # the same length in every clone: a folder of links under /tmp named by a
  # hash of the scratch folder. Its addresses then come out the same. It
  # compares no values for its dictionary (-use_cmp=0): compared addresses
  # of allocations that come and go with the clock or the threads would
  # still differ between runs.
  string(MD5 key "${WORK}")
  string(SUBSTRING "${key}" 0 12 key)
  set(links /tmp/gamefuzz-${key})
  file(REMOVE_RECURSE ${links})
  file(MAKE_DIRECTORY ${links})
  file(CREATE_LINK ${FUZZER} ${links}/fuzzer SYMBOLIC)
  file(CREATE_LINK ${SEEDS} ${links}/seeds SYMBOLIC)
  file(CREATE_LINK ${WORK}/new ${links}/new SYMBOLIC)
  file(CREATE_LINK ${WORK}/artifacts ${links}/artifacts SYMBOLIC)
  set(fixed env -i PATH=/usr/local/bin:/usr/bin:/bin FUZZ_SCRATCH=${links}/scratch)
  foreach(variable ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS ASAN_SYMBOLIZER_PATH)
    if(DEFINED ENV{${variable}})
      list(APPEND fixed "${variable}=$ENV{${variable}}")
    endif()
  endforeach()
  execute_process(COMMAND setarch -R true RESULT_VARIABLE noRandom OUTPUT_QUIET ERROR_QUIET)
  if(noRandom EQUAL 0)
    list(APPEND fixed setarch -R)
  endif()
  execute_process(
    COMMAND ${fixed} ${links}/fuzzer -seed=1 -runs=${runs} -timeout=60 -use_cmp=0 ${options} -artifact_prefix=${links}/artifacts/
            ${links}/new ${links}/seeds
    WORKING_DIRECTORY ${links}
    RESULT_VARIABLE result)
  file(REMOVE_RECURSE ${links})
  if(NOT result EQUAL 0)
    file(GLOB found ${WORK}/artifacts/*)
    message(FATAL_ERROR "${name} found a fault (exit ${result}); reproduce it with: ${FUZZER} ${found}")
  endif()
  return()
endif()

if(NOT SECONDS MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "RunFuzzer: give -DRUNS=<n> or -DSECONDS=<s>")
endif()
file(MAKE_DIRECTORY ${SEEDS})
set(options ${options} -artifact_prefix=${WORK}/artifacts/)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=25 ${options} ${WORK}/new ${SEEDS}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_FILE ${WORK}/fuzz.log ERROR_FILE ${WORK}/fuzz.log
  RESULT_VARIABLE result)
file(STRINGS ${WORK}/fuzz.log executed REGEX "^stat::number_of_executed_units:")
string(REGEX REPLACE "[^0-9]" "" executed "${executed}")
if(executed STREQUAL "")
  # A fault ends the run before its final statistics: its last status line
  # ("#<runs> ...") counts the runs up to then.
  file(STRINGS ${WORK}/fuzz.log status REGEX "^#[0-9]+")
  list(POP_BACK status last)
  string(REGEX MATCH "^#([0-9]+)" last "${last}")
  set(executed "${CMAKE_MATCH_1}")
endif()

# What reaches new code joins the committed corpus: inputs that reach code
# the corpus does not, not those that only run it more often
# (-use_counters=0), and of those a small set that reaches it all (the
# greedy set cover), so that the corpus stays small. A fault's input does
# not join: it is in the artifacts folder.
execute_process(
  COMMAND ${FUZZER} -set_cover_merge=1 -use_counters=0 -timeout=25 ${options} ${SEEDS} ${WORK}/new
  WORKING_DIRECTORY ${WORK}
  OUTPUT_FILE ${WORK}/merge.log ERROR_FILE ${WORK}/merge.log
  RESULT_VARIABLE merged)
file(GLOB after ${SEEDS}/*)
list(LENGTH after afterCount)
math(EXPR kept "${afterCount} - ${seedCount}")
set(line "${name}: ${executed} runs in ${SECONDS} s, ${kept} new inputs kept in ${SEEDS}")
if(NOT merged EQUAL 0)
  string(APPEND line " (the merge failed: ${WORK}/merge.log)")
endif()
if(result EQUAL 0)
  message("${line}, no fault")
else()
  file(GLOB found ${WORK}/artifacts/*)
  file(STRINGS ${WORK}/fuzz.log summary REGEX "^SUMMARY: |^==[0-9]+== ?ERROR: ")
  # A fatal message ends the script with a failure: ./run fuzz counts it.
  message(FATAL_ERROR "${line}\n  FAULT (exit ${result}): ${summary}\n  input: ${found}\n  log: ${WORK}/fuzz.log")
endif()
