# "ravika-cli say" writes what it hands to the engine into the speech history: the file named
# by RAVIKA_SPEECH_LOG, else the one the user's [Settings] SpeechLog names (relative to the
# per-user folder); with neither, no history and no settings are made.
# Arguments: -DCLI=<ravika-cli> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(user ${WORK}/data/VSA/RavikaUni)

function(say)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data ${ARGN}
                          ${CLI} say --wav ${WORK}/say.wav "Hei\nmaailma"
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "say failed (${rc}): ${err}")
  endif()
endfunction()

say()
if(EXISTS ${user})
  message(FATAL_ERROR "say made the per-user folder")
endif()

say(RAVIKA_SPEECH_LOG=${WORK}/kuultu.log)
file(READ ${WORK}/kuultu.log history)
if(NOT history STREQUAL "100\tHei\\nmaailma\n")
  message(FATAL_ERROR "unexpected history from RAVIKA_SPEECH_LOG:\n${history}")
endif()

file(MAKE_DIRECTORY ${user})
file(WRITE ${user}/ravika.ini "[Settings]\nSpeechLog=puhe.log\n")
say()
say()
file(READ ${user}/puhe.log history)
if(NOT history STREQUAL "100\tHei\\nmaailma\n100\tHei\\nmaailma\n")
  message(FATAL_ERROR "unexpected history from the setting:\n${history}")
endif()
file(REMOVE_RECURSE ${WORK})
