# The include check on a planted tree: each folder is one library with the DEPS given below, and
# the files hold the includes of the cases. The check must name exactly the three bad includes,
# each with its file and the library it would need.
# Arguments: -DHELPERS=<cmake/RavikaHelpers.cmake> -DWORK=<scratch folder>
cmake_minimum_required(VERSION 3.22)
include(${HELPERS})
file(REMOVE_RECURSE ${WORK})

# folder | library | declared DEPS | file: its includes
set(src ${WORK}/src)
file(WRITE ${src}/core/a/a.h "#pragma once\n")
# Its own folder, a library it does not declare, and a line that only mentions an include.
file(WRITE ${src}/core/b/b.cpp
     "#include \"core/b/b.h\"\n#include \"core/a/a.h\"\n// #include \"core/c/c.h\"\nint b;\n")
file(WRITE ${src}/core/b/b.h "#pragma once\n")
# A declared library (spaces after the hash, angle brackets) and a window library.
file(WRITE ${src}/core/c/c.cpp "#  include <core/a/a.h>\n#include \"ui/x/x.h\"\n")
# The application, even when declared.
file(WRITE ${src}/ui/x/x.cpp "#include \"core/a/a.h\"\n#include \"ui/app/app.h\"\n")
# The application itself may include the window libraries it declares.
file(WRITE ${src}/ui/app/app.cpp "#include \"ui/x/x.h\"\n#include \"core/d/d2.h\"\n")
# A folder of two libraries is reached by declaring either.
file(WRITE ${src}/core/d/d1.h "#pragma once\n")
file(WRITE ${src}/core/d/d2.h "#pragma once\n")

ravika_record_library(lib_a core/a)
ravika_record_library(lib_b core/b)
ravika_record_library(lib_c core/c lib_a)
ravika_record_library(lib_d1 core/d)
ravika_record_library(lib_d2 core/d)
ravika_record_library(lib_x ui/x lib_a lib_app)
ravika_record_library(lib_app ui/app lib_x lib_d2 Qt6::Widgets)

ravika_layer_include_errors(${src} errors)

set(expected
    "src/core/b/b.cpp includes core/a/a.h, but lib_b does not declare lib_a"
    "src/core/c/c.cpp includes ui/x/x.h .*src/core never includes src/ui"
    "src/ui/x/x.cpp includes ui/app/app.h \\(lib_app\\): no other folder of src/ui includes src/ui/app")
list(LENGTH errors count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  string(REPLACE ";" "\n" shown "${errors}")
  message(FATAL_ERROR "expected ${wanted} refused includes, the check gave ${count}:\n${shown}")
endif()
foreach(pattern ${expected})
  set(found FALSE)
  foreach(e ${errors})
    if(e MATCHES "^${pattern}")
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    string(REPLACE ";" "\n" shown "${errors}")
    message(FATAL_ERROR "no line matches '${pattern}' in:\n${shown}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
