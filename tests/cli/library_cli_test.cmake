# Runs "ravika-cli library" over publications packed from the shipped sample sources: once with
# the folders on the command line, once from the settings' search folder and archive folder.
# Both print the same tree; an unknown option is refused.
# Arguments: -DCLI=<ravika-cli> -DSAMPLES=<samples source folder> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/haku ${WORK}/arkisto/vanhat ${WORK}/arkisto/tyhja/syva)

foreach(pair "tyokirja|haku/tyokirja.rvf" "ravikan_sanomat|arkisto/vanhat/sanomat.VAL"
             "ravikan_sanomat|haku/sanomat.rvf")
  string(REPLACE "|" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 target)
  execute_process(COMMAND ${CLI} pack ${SAMPLES}/${source}/julkaisu.txt ${WORK}/${target}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "packing ${source} failed (${rc}): ${err}")
  endif()
endforeach()
file(WRITE ${WORK}/haku/muistio.txt "ei julkaisu")

set(expected "ARKISTO
  VANHAT
    RAVIKAN SANOMAT
      Ravikan Sanomat 13.12.2026\t${WORK}/arkisto/vanhat/sanomat.VAL
RAVIKAN SANOMAT
  RAVIKAN SANOMAT 13.12.2026
    Ravikan Sanomat 13.12.2026\t${WORK}/haku/sanomat.rvf
RAVIKAN TYÖKIRJA
  TYÖKIRJA: ARJEN KIELI JA LASKUT
    Työkirja: Arjen kieli ja laskut\t${WORK}/haku/tyokirja.rvf
")

execute_process(COMMAND ${CLI} library --archive ${WORK}/arkisto ${WORK}/haku
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "folders on the command line (${rc}) ${err}:\n${out}\nexpected:\n${expected}")
endif()

# The first run makes ravika.ini from the defaults; then it is pointed at the scratch folders.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data ${CLI} library
                RESULT_VARIABLE rc)
set(ini ${WORK}/data/VSA/RavikaUni/ravika.ini)
if(NOT EXISTS ${ini})
  message(FATAL_ERROR "no settings file was made (${rc})")
endif()
file(READ ${ini} text)
string(REGEX REPLACE "\n01=[^\n]*" "\n01=${WORK}/haku" text "${text}")
string(REGEX REPLACE "\nArchive=[^\n]*" "\nArchive=${WORK}/arkisto" text "${text}")
file(WRITE ${ini} "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data ${CLI} library
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "folders from the settings (${rc}) ${err}:\n${out}\nexpected:\n${expected}")
endif()

execute_process(COMMAND ${CLI} library --kaikki ${WORK}/haku RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "an unknown option was accepted")
endif()
file(REMOVE_RECURSE ${WORK})
