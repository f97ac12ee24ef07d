# Runs "ravika-cli where" twice against a fresh data folder: the first run creates the per-user
# folder and ravika.ini from the shipped defaults, the second finds them; a program folder
# without the defaults stops with the message naming both files.
# Arguments: -DCLI=<ravika-cli> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data ${CLI} where
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "first run failed (${rc}): ${err}")
endif()
if(NOT out MATCHES "per-user folder: ${WORK}/data/VSA/RavikaUni/\n"
   OR NOT out MATCHES "settings file: ${WORK}/data/VSA/RavikaUni/ravika.ini\n"
   OR NOT out MATCHES "first start: ")
  message(FATAL_ERROR "unexpected output of the first run:\n${out}")
endif()
get_filename_component(bin ${CLI} DIRECTORY)
file(READ ${bin}/RavikaOletus.ini defaults)
file(READ ${WORK}/data/VSA/RavikaUni/ravika.ini copied)
if(NOT defaults STREQUAL copied)
  message(FATAL_ERROR "ravika.ini is not a copy of RavikaOletus.ini")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data ${CLI} where
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "first start")
  message(FATAL_ERROR "second run (${rc}) should find the settings:\n${out}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/other
                        RAVIKA_PROGRAM_DIR=${WORK}/empty ${CLI} where
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "Oletusasetusten kopiointi tiedostosta ${WORK}/empty/RavikaOletus.ini tiedostoon ${WORK}/other/VSA/RavikaUni/ravika.ini epäonnistui (2).")
string(FIND "${err}" "${expected}" at)
if(rc EQUAL 0 OR at EQUAL -1 OR EXISTS ${WORK}/other/VSA/RavikaUni/ravika.ini)
  message(FATAL_ERROR "missing defaults should stop (${rc}):\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
