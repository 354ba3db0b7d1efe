# Two runs of the game in an installation of its own: the first with a UI
# script that changes settings through the settings calls, the second with
# one that checks they came back from "startup.cfg".
#   cmake -DGAME=<game executable> -DDATA=<data folder> -DSCRIPTS=<folder of
#         the two scripts> -DWORK=<scratch folder> -P GameSettingsRun.cmake
foreach(var GAME DATA SCRIPTS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

# <WORK>/bin/game/game runs in <WORK>/data.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin/game)
file(COPY ${GAME} DESTINATION ${WORK}/bin/game)
file(COPY ${DATA}/ DESTINATION ${WORK}/data)
file(REMOVE ${WORK}/data/startup.cfg ${WORK}/data/settings_changed.txt ${WORK}/data/settings_loaded.txt)
get_filename_component(exe ${GAME} NAME)

function(run_game script mark)
  configure_file(${SCRIPTS}/${script} ${WORK}/data/swf/interface.gfx COPYONLY)
  # quit_after ends a run whose script got stuck.
  # The single-instance lock in a folder of this run: a game the user or
  # another test runs meanwhile is no second instance of this one.
  file(MAKE_DIRECTORY ${WORK}/run)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${WORK}/run ${WORK}/bin/game/${exe} quit_after=20000
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${script}: the game ended with ${result}\n${output}")
  endif()
  if(NOT EXISTS ${WORK}/data/${mark})
    message(FATAL_ERROR "${script}: a check of the script failed (no ${mark})\n${output}")
  endif()
  if(NOT EXISTS ${WORK}/data/startup.cfg)
    message(FATAL_ERROR "${script}: no startup.cfg was saved\n${output}")
  endif()
endfunction()

run_game(settings_change.gfx settings_changed.txt)
file(READ ${WORK}/data/startup.cfg saved)
foreach(line "fps_limit = 75" "shake = 0.25000" "client_ip = \"10.1.2.3\"" "language = \"ger\"")
  string(FIND "${saved}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "startup.cfg lacks '${line}':\n${saved}")
  endif()
endforeach()

run_game(settings_check.gfx settings_loaded.txt)
file(REMOVE_RECURSE ${WORK})
