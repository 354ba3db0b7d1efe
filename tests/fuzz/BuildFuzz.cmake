# Configures and builds the fuzz project; a failure is reported, not fatal.
# -DSOURCE=<project> -DBINARY=<build folder> -DGAME_ROOT=<repo> -DCLANG=... -DCLANGXX=...
# [-DJOBS=<compilers at once>] [-DLAUNCHER=<compiler cache>]
set(launcher "")
if(LAUNCHER)
  set(launcher -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
if(NOT EXISTS ${BINARY}/build.ninja)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja
            -DCMAKE_C_COMPILER=${CLANG} -DCMAKE_CXX_COMPILER=${CLANGXX}
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_ROOT=${GAME_ROOT} ${launcher}
    RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(WARNING "fuzz project: configuration failed; the fuzz tests will fail")
    return()
  endif()
endif()
# The outer build's job count, when it was given one, holds here too
# (./run exports it as CMAKE_BUILD_PARALLEL_LEVEL); without one the build
# tool picks its own, as the outer build did.
set(jobs "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}")
if(NOT jobs)
  set(jobs "${JOBS}")
endif()
set(parallel "")
if(jobs)
  set(parallel --parallel ${jobs})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} ${parallel} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  # Drop stale targets so that the fuzz tests fail instead of running old code.
  file(GLOB stale ${BINARY}/fuzz_*)
  if(stale)
    file(REMOVE ${stale})
  endif()
  message(WARNING "fuzz project: build failed; the fuzz tests will fail")
endif()
