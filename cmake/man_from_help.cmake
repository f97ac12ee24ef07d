# Writes the manual page of ravika-cli from its own --help, so the two never disagree.
# cmake -DCLI=<ravika-cli> -DVERSION=<version> -DOUT=<page.1> -P man_from_help.cmake
execute_process(COMMAND ${CLI} --help RESULT_VARIABLE rc OUTPUT_VARIABLE help)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed (${rc})")
endif()

# Text for roff: backslashes and minus signs escaped, no line starting as a request.
function(roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${help}")
set(synopsis "")
set(commands "")
foreach(line IN LISTS lines)
  if(line MATCHES "^usage: ravika-cli (.*)$")
    roff_text("${CMAKE_MATCH_1}" synopsis)
  elseif(line MATCHES "^  (usage: )?(.+)$")
    # "FORM  description" or "FORM: description"; a line with neither is a form alone.
    set(form "${CMAKE_MATCH_2}")
    set(what "")
    if(form MATCHES "^([^ ].*[^ ])   *([^ ].*)$")
      set(form "${CMAKE_MATCH_1}")
      set(what "${CMAKE_MATCH_2}")
    elseif(form MATCHES "^([^:]+): (.*)$")
      set(form "${CMAKE_MATCH_1}")
      set(what "${CMAKE_MATCH_2}")
    endif()
    roff_text("${form}" form)
    roff_text("${what}" what)
    string(APPEND commands ".TP\n.B ${form}\n")
    if(NOT what STREQUAL "")
      string(APPEND commands "${what}\n")
    endif()
  endif()
endforeach()
if(synopsis STREQUAL "" OR commands STREQUAL "")
  message(FATAL_ERROR "unexpected --help of ${CLI}:\n${help}")
endif()

file(WRITE ${OUT} ".TH RAVIKA-CLI 1 \"\" \"Ravika ${VERSION}\" \"Ravika\"
.SH NAME
ravika-cli \\- command-line tools over the core of the Ravika reading program
.SH SYNOPSIS
.B ravika-cli
${synopsis}
.SH DESCRIPTION
Inspects, packs and reads aloud Ravika publications (control files
.I .rvf
with their numbered data files), and shows where the program keeps its files.
.B ravika-cli \\-\\-help
prints the list below.
.SH COMMANDS
${commands}.SH ENVIRONMENT
.TP
.B RAVIKA_AUDIO
where speech goes: pulse (default), null, file:OUT.wav or file-fast:OUT.wav.
.TP
.B XDG_DATA_HOME
the per-user folder is VSA/RavikaUni/ under it (default ~/.local/share).
")
