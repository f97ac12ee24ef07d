# Small helpers so that each subsystem folder only lists its own sources.

# Adds every direct subfolder of DIR that has a CMakeLists.txt, in name order.
function(ravika_add_subdirs dir)
  file(GLOB children RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir}/${child} ${CMAKE_BINARY_DIR}/${dir}/${child})
    endif()
  endforeach()
endfunction()

# Core libraries never see Qt: they get no Qt include path, and this check refuses a Qt include
# at configure time so the mistake is caught before anything compiles.
function(ravika_check_core_is_toolkit_free)
  file(GLOB_RECURSE core_files ${CMAKE_SOURCE_DIR}/src/core/*.h ${CMAKE_SOURCE_DIR}/src/core/*.cpp)
  foreach(f ${core_files})
    file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q")
    if(hits)
      message(FATAL_ERROR "${f} includes Qt; src/core must stay toolkit-free")
    endif()
  endforeach()
endfunction()

# Each library may include only the headers of its own folder and of the libraries its DEPS
# name, so a link list always says what the library uses. Headers stay included as `core/x/...`
# and `ui/x/...` from src/; the check maps such a folder to the libraries declared in it.
# Besides: src/core never includes src/ui, and no other folder of src/ui includes src/ui/app.

# Records that library LIB is built from src/FOLDER (e.g. "core/speech") and declares DEPS.
function(ravika_record_library lib folder)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  get_property(known GLOBAL PROPERTY RAVIKA_LIBRARY_FOLDERS)
  if(NOT folder IN_LIST known)
    set_property(GLOBAL APPEND PROPERTY RAVIKA_LIBRARY_FOLDERS ${folder})
  endif()
  set_property(GLOBAL APPEND PROPERTY RAVIKA_FOLDER_LIBS_${id} ${lib})
  set_property(GLOBAL APPEND PROPERTY RAVIKA_FOLDER_DEPS_${id} ${ARGN})
endfunction()

# Sets OUT to one line per include that breaks the rules above, each naming the file and the
# library it would need, for the sources under SRC_ROOT (the folder holding core/ and ui/).
function(ravika_layer_include_errors src_root out)
  set(errors)
  get_property(folders GLOBAL PROPERTY RAVIKA_LIBRARY_FOLDERS)
  foreach(folder ${folders})
    string(MAKE_C_IDENTIFIER "${folder}" id)
    get_property(own GLOBAL PROPERTY RAVIKA_FOLDER_LIBS_${id})
    get_property(deps GLOBAL PROPERTY RAVIKA_FOLDER_DEPS_${id})
    string(REPLACE ";" "/" own_text "${own}")
    file(GLOB_RECURSE files ${src_root}/${folder}/*.h ${src_root}/${folder}/*.cpp)
    list(SORT files)
    foreach(f ${files})
      file(RELATIVE_PATH shown ${src_root}/.. ${f})
      file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](core|ui)/[A-Za-z0-9_]+/")
      foreach(line ${lines})
        string(REGEX MATCH "[<\"]((core|ui)/[A-Za-z0-9_]+)/([^>\"]*)" _ "${line}")
        set(target_folder ${CMAKE_MATCH_1})
        set(header ${CMAKE_MATCH_1}/${CMAKE_MATCH_3})
        if(target_folder STREQUAL folder)
          continue()
        endif()
        string(MAKE_C_IDENTIFIER "${target_folder}" target_id)
        get_property(wanted GLOBAL PROPERTY RAVIKA_FOLDER_LIBS_${target_id})
        string(REPLACE ";" " or " wanted_text "${wanted}")
        if(folder MATCHES "^core/" AND target_folder MATCHES "^ui/")
          list(APPEND errors "${shown} includes ${header} (src/${target_folder}): src/core never includes src/ui")
          continue()
        endif()
        if(target_folder STREQUAL "ui/app")
          list(APPEND errors "${shown} includes ${header} (${wanted_text}): no other folder of src/ui includes src/ui/app")
          continue()
        endif()
        if(NOT wanted)
          list(APPEND errors "${shown} includes ${header}, but no library is built from src/${target_folder}")
          continue()
        endif()
        set(declared FALSE)
        foreach(lib ${wanted})
          if(lib IN_LIST deps)
            set(declared TRUE)
          endif()
        endforeach()
        if(NOT declared)
          list(APPEND errors "${shown} includes ${header}, but ${own_text} does not declare ${wanted_text} in its DEPS")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${errors}" PARENT_SCOPE)
endfunction()

# Stops the configure step at an include of a library that is not declared as a dependency.
function(ravika_check_layer_includes)
  ravika_layer_include_errors(${CMAKE_SOURCE_DIR}/src errors)
  if(errors)
    string(REPLACE ";" "\n  " text "${errors}")
    message(FATAL_ERROR "Includes of libraries that are not declared dependencies:\n  ${text}\n"
                        "Add the library to DEPS in the folder's CMakeLists.txt, or include "
                        "something the library may see.")
  endif()
endfunction()

# Precompiled headers: the toolkit's and GoogleTest's headers are parsed once per build folder
# instead of once per source file. Each kind is made by a small object library of its own and
# reused by every target of that kind (GCC only: its check of a reused header is lenient where
# the targets' flags differ only in macros the header does not use). With ccache, the targets
# that use one are cached too (ccache needs the two sloppiness settings for that).
option(RAVIKA_PRECOMPILED_HEADERS "Precompile the toolkit's and GoogleTest's headers" ON)
set(RAVIKA_PCH_STD <algorithm> <functional> <memory> <optional> <string> <utility> <vector>)
set(RAVIKA_PCH_QT <QApplication> <QCoreApplication> <QDialog> <QDialogButtonBox> <QKeyEvent>
    <QLabel> <QLineEdit> <QMenu> <QPointer> <QPushButton> <QString> <QTextEdit> <QTimer>
    <QTreeWidget> <QVBoxLayout> <QWidget>)
set(RAVIKA_PCH_TEST <gtest/gtest.h> <chrono> <filesystem> <fstream> <thread>)

# Makes the object library KIND that precompiles the headers of that kind, when first asked.
function(ravika_precompiled_kind kind)
  if(TARGET ${kind})
    return()
  endif()
  if(kind STREQUAL "ravika_pch_ui")
    set(libs Qt6::Widgets Qt6::Network)
    set(headers ${RAVIKA_PCH_STD} ${RAVIKA_PCH_QT})
  elseif(kind STREQUAL "ravika_pch_ui_test")
    # Not Qt Test: its headers read QT_TESTCASE_BUILDDIR, which differs from test to test.
    set(libs GTest::gtest Qt6::Widgets Qt6::Network)
    set(headers ${RAVIKA_PCH_STD} ${RAVIKA_PCH_TEST} ${RAVIKA_PCH_QT})
  else()
    set(libs GTest::gtest Threads::Threads)
    set(headers ${RAVIKA_PCH_STD} ${RAVIKA_PCH_TEST})
  endif()
  set(source ${CMAKE_BINARY_DIR}/precompiled/${kind}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Only the precompiled header of ${kind} is made here.\n")
  add_library(${kind} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${kind} PRIVATE ${libs})
  target_precompile_headers(${kind} PRIVATE ${headers})
  target_compile_definitions(${kind} PRIVATE _REENTRANT)
  # Tests are programs, compiled as position-independent executables: a header precompiled
  # for a library (-fPIC) would not fit them.
  if(kind MATCHES "_test$")
    set_target_properties(${kind} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${kind} PRIVATE -fPIE)
  endif()
  ravika_precompiled_launcher(${kind})
endfunction()

# ccache caches a source compiled with a precompiled header only with these sloppiness settings.
function(ravika_precompiled_launcher target)
  if(CCACHE_PROGRAM)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CCACHE_PROGRAM}")
  endif()
endfunction()

# TARGET compiles with the precompiled headers of KIND.
function(ravika_use_precompiled target kind)
  if(NOT RAVIKA_PRECOMPILED_HEADERS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  ravika_precompiled_kind(${kind})
  target_precompile_headers(${target} REUSE_FROM ${kind})
  ravika_precompiled_launcher(${target})
  # The threaded libraries (PulseAudio, Speech Dispatcher) pass -D_REENTRANT, which changes
  # nothing on glibc; with it on every user of a precompiled header and on its maker, their
  # macros agree whichever libraries they link.
  target_compile_definitions(${target} PRIVATE _REENTRANT)
endfunction()

# ravika_core_library(NAME SOURCES ... [DEPS ...]): static library ravika_core_NAME.
function(ravika_core_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  # Built only when a program, test or fuzzer of this build folder links it.
  add_library(ravika_core_${name} STATIC EXCLUDE_FROM_ALL ${A_SOURCES})
  target_include_directories(ravika_core_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(ravika_core_${name} PUBLIC ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY RAVIKA_CORE_LIBS ravika_core_${name})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  ravika_record_library(ravika_core_${name} ${folder} ${A_DEPS})
endfunction()

# ravika_ui_library(NAME SOURCES ... [DEPS ...]): static Qt library ravika_ui_NAME.
function(ravika_ui_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(ravika_ui_${name} STATIC EXCLUDE_FROM_ALL ${A_SOURCES})
  set_target_properties(ravika_ui_${name} PROPERTIES AUTOMOC ON)
  ravika_use_precompiled(ravika_ui_${name} ravika_pch_ui)
  target_include_directories(ravika_ui_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(ravika_ui_${name} PUBLIC Qt6::Widgets Qt6::Network ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY RAVIKA_UI_LIBS ravika_ui_${name})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  ravika_record_library(ravika_ui_${name} ${folder} ${A_DEPS})
endfunction()

# ravika_test(NAME SOURCES ... [DEPS ...] [LABELS ...]): a GoogleTest binary registered with CTest.
# Tests run in the program folder so that they see the shipped data files.
function(ravika_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  # The thread-sanitizer build carries only the tests that ask for it.
  if(RAVIKA_MODE STREQUAL "tsan" AND NOT "tsan" IN_LIST A_LABELS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  # Window tests (those that link a Qt library) share one precompiled header, the others another.
  if(A_DEPS MATCHES "(^|;)(ravika_ui_|Qt6::)")
    ravika_use_precompiled(${name} ravika_pch_ui_test)
  else()
    ravika_use_precompiled(${name} ravika_pch_test)
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${RAVIKA_BIN_DIR})
  # No test reaches a desktop's speech service or starts one: those that need the service start
  # a private one and point SPEECHD_ADDRESS at it themselves.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;RAVIKA_AUDIO=null;SPEECHD_ADDRESS=unix_socket:/nonexistent/ravika-speech.sock;${RAVIKA_SANITIZER_ENV}")
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()

# ravika_fuzz(NAME SOURCES ... DEPS ... [CORPUS dir]): a libFuzzer target and a short CTest run.
function(ravika_fuzz name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus_args)
  if(A_CORPUS)
    set(corpus_args ${A_CORPUS})
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=20 -rss_limit_mb=2048 ${corpus_args}
           WORKING_DIRECTORY ${RAVIKA_BIN_DIR})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

# ravika_bench(NAME SOURCES ... DEPS ...): a Google Benchmark binary, run by hand.
function(ravika_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

# ravika_data(FILES ... [DEST subdir]): copies shipped data files into the program folder.
function(ravika_data)
  cmake_parse_arguments(A "" "DEST" "FILES" ${ARGN})
  foreach(f ${A_FILES})
    get_filename_component(fname ${f} NAME)
    configure_file(${f} ${RAVIKA_BIN_DIR}/${A_DEST}/${fname} COPYONLY)
  endforeach()
endfunction()
