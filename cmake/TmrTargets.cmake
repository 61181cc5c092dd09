# One function per kind of target: libraries of a layer, test executables,
# benchmarks. They set the warnings, the literal rules, the precompiled
# headers and the test environment in one place.

set(TMR_TEST_TIMEOUT 120 CACHE STRING "Default timeout of one test, in seconds")
# The layers of the test harness, lowest first (tests/support).
set(TMR_TEST_LAYERS platform db foundation areas)

# Unity builds: a library or test program compiles its sources in batches,
# one compiler run per TMR_UNITY_BATCH sources, so the headers are parsed
# and their inline code generated once per batch instead of once per source.
# Sources of one target therefore must not define the same file-static or
# anonymous-namespace name; a clash is fixed by renaming, and a source that
# cannot join sets SKIP_UNITY_BUILD_INCLUSION (a source with definitions of
# its own never joins). -DTMR_UNITY_BUILD=OFF compiles every source alone.
option(TMR_UNITY_BUILD "Compile the sources of libraries and test programs in batches" ON)
set(TMR_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

function(tmr_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER)
endfunction()

# Test code is checks, not hot paths: it compiles at -O1, which halves the
# compiler's time on it; the libraries under test keep the release flags.
function(tmr_set_test_options target)
  target_compile_options(${target} PRIVATE -O1)
endfunction()

# Include roots: every library of src/ exports a folder of its own,
# <build>/include/<library>/, that holds only its own sources, as links into
# src/ written from src/ (build/include/tmr_registers/registers/<entry> ->
# src/registers/<entry>). A target therefore sees exactly the headers of the
# libraries it links, directly or through their links, and an include of
# another layer's header fails to compile, not only to link. A rules
# library's folder leaves out ui/, the folder of its windows library, whose
# root holds <area>/ui alone. The links are one per entry of the folder (a
# file or a sub-folder), written when the tree is configured; a new entry
# makes the next build configure again (CONFIGURE_DEPENDS).
set(TMR_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include)

# _tmr_include_root(NAME): writes the include root of the library NAME
# defined in the current folder and exports it. A library's folder is the
# current one under src/, or its ui/ sub-folder for a NAME ending in _ui
# defined beside its rules library; a library outside src/ has no root.
function(_tmr_include_root name)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "^\\.\\.")
    return()
  endif()
  if(name MATCHES "_ui$" AND NOT folder MATCHES "(^|/)ui$")
    string(APPEND folder /ui)
  endif()
  set(source ${PROJECT_SOURCE_DIR}/src/${folder})
  set(root ${TMR_INCLUDE_DIR}/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${source} ${source}/*)
  foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^(ui|CMakeLists\\.txt)$")
      file(CREATE_LINK ${source}/${entry} ${root}/${folder}/${entry} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${root})
endfunction()

# tmr_add_opener_keys(NAME HEADER LIBS ...)
# The keys under which a windows library registers the windows that earlier
# windows open (foundation/ui/shell/openers.h): a header-only library NAME
# whose include root holds that one header of the current folder, so an
# earlier windows library links the keys without seeing the windows. LIBS
# are what the header itself includes.
function(tmr_add_opener_keys name header)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} INTERFACE)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${TMR_INCLUDE_DIR}/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  target_include_directories(${name} INTERFACE ${root})
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
endfunction()

# tmr_use_headers(TARGET LIBRARY...)
# The headers of LIBRARY without linking it: for the plain C module
# libraries of the tests, which keep to the record contract's inline C
# helpers, and for a program that compiles a library's sources itself.
function(tmr_use_headers target)
  foreach(library IN LISTS ARGN)
    target_include_directories(${target} PRIVATE ${TMR_INCLUDE_DIR}/${library})
  endforeach()
endfunction()

# tmr_add_library(NAME SOURCES ... LIBS ... [PCH rules|windows])
# A static library of one layer. A rules library links Qt Core and Sql only,
# so an include of a widget header fails to build there; its include root
# (above) holds its own headers only, so an include of a library it does not
# link fails to compile. PCH names the kind whose shared precompiled header
# the library reuses.
function(tmr_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  _tmr_include_root(${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  tmr_set_warnings(${name})
  if(ARG_PCH)
    tmr_use_pch(${name} ${ARG_PCH})
  endif()
  tmr_use_unity_build(${name})
endfunction()

function(tmr_use_unity_build target)
  if(TMR_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TMR_UNITY_BATCH})
  endif()
endfunction()

# tmr_add_test(NAME area.subject SOURCES ... LIBS ... [LABELS gui db]
#              [TIMEOUT s] [DEFINES ...] [INCLUDES ...] [DEPENDS ...] [ALONE])
# A Qt Test class registered with CTest. The tests of one folder share one
# program, test_<folder> (its path under tests/ with "_" for "/", e.g.
# test_foundation_grid), so the tree has few link steps; a folder that sets
# TMR_TEST_PROGRAM (its sub-folders inherit it) puts its tests into that
# program instead, as an area's concern folders share the area's program
# (fewer links, fuller unity batches); CTest runs it with
# the test's name, and the shared test main runs that test's class: the
# program's generated registry source, <program>_registry.cpp, registers the
# factory TMR_TEST_MAIN(Class) defines under the test's name; it is
# written at build time from the sources, so renaming a class just builds.
# The program links the test harness of the highest layer of its tests: a
# folder's TMR_TEST_LAYER, or the areas' (see tests/support).
# DEFINES are compiled into the test's own source (which then compiles
# outside the unity batches), INCLUDES and DEPENDS
# go to the program. ALONE builds a program of the test's own,
# test_<area>_<subject>, for a test whose shared sources need other
# definitions than its neighbours'.
# Label "db" registers a second run on PostgreSQL named NAME.pg (label "pg");
# it is skipped unless TMR_TEST_PG names a server. GUI tests run on the
# offscreen platform, every test in the time zone Europe/Warsaw.
function(tmr_add_test name)
  cmake_parse_arguments(ARG "ALONE" "TIMEOUT" "SOURCES;LIBS;LABELS;DEFINES;INCLUDES;DEPENDS" ${ARGN})
  if(ARG_ALONE)
    string(REPLACE "." "_" exe "test_${name}")
  elseif(TMR_TEST_PROGRAM)
    set(exe ${TMR_TEST_PROGRAM})
  else()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" folder "${folder}")
    set(exe test_${folder})
  endif()
  # The layer of the test (tests/support): its folder's TMR_TEST_LAYER
  # (platform, db, foundation; sub-folders inherit it), the working-time
  # areas' by default and for a test that links an area's library.
  set(layer areas)
  if(TMR_TEST_LAYER)
    set(layer ${TMR_TEST_LAYER})
  endif()
  foreach(library IN LISTS ARG_LIBS)
    if(library MATCHES "^tmr_(employees|timerecords|registers|dictionaries|admin|modulelib|all_windows|schemas)")
      set(layer areas)
    endif()
  endforeach()
  if(NOT TARGET ${exe})
    add_executable(${exe})
    tmr_set_warnings(${exe})
    tmr_set_test_options(${exe})
    tmr_use_pch(${exe} tests)
    tmr_use_unity_build(${exe})
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # The registry is written at build time from the sources (a renamed
    # class builds without configuring again), from the list of the
    # program's tests and their sources written once the tree is configured.
    set(registry ${CMAKE_CURRENT_BINARY_DIR}/${exe}_registry.cpp)
    set(tests_list ${CMAKE_CURRENT_BINARY_DIR}/${exe}_tests.txt)
    add_custom_command(OUTPUT ${registry}
      COMMAND ${CMAKE_COMMAND} -D PROGRAM=${exe} -D TESTS=${tests_list} -D OUTPUT=${registry}
              -P ${PROJECT_SOURCE_DIR}/cmake/TmrTestRegistry.cmake
      DEPENDS ${tests_list} ${PROJECT_SOURCE_DIR}/cmake/TmrTestRegistry.cmake
              "$<TARGET_PROPERTY:${exe},TMR_TEST_SOURCES>"
      COMMENT "Test registry of ${exe}"
      COMMAND_EXPAND_LISTS VERBATIM)
    target_sources(${exe} PRIVATE ${registry})
    set_source_files_properties(${registry} PROPERTIES SKIP_AUTOGEN ON)
    set_property(TARGET ${exe} PROPERTY TMR_TEST_REGISTRY "")
    set_property(TARGET ${exe} PROPERTY TMR_TEST_LAYER platform)
    set_property(TARGET ${exe} PROPERTY TMR_TEST_SOURCES "")
    # A deferred call reads variables when it runs: the names go in as text.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
      CALL _tmr_write_test_list [[${exe}]] [[${tests_list}]])")
  endif()
  # The program's layer is the highest of its tests'.
  get_target_property(program_layer ${exe} TMR_TEST_LAYER)
  list(FIND TMR_TEST_LAYERS "${layer}" rank)
  list(FIND TMR_TEST_LAYERS "${program_layer}" program_rank)
  if(rank LESS 0)
    message(FATAL_ERROR "Test ${name}: TMR_TEST_LAYER ${layer} is none of ${TMR_TEST_LAYERS}")
  endif()
  if(rank GREATER program_rank)
    set_property(TARGET ${exe} PROPERTY TMR_TEST_LAYER ${layer})
  endif()
  get_target_property(have ${exe} SOURCES)
  set(found_main OFF)
  set(test_sources "")
  foreach(src IN LISTS ARG_SOURCES)
    # Sources by their full path: the tests of several folders may share a program.
    get_filename_component(path ${src} ABSOLUTE)
    if(NOT path IN_LIST have)
      target_sources(${exe} PRIVATE ${path})
    endif()
    if(src MATCHES "\\.cpp$")
      list(APPEND test_sources ${path})
      set_property(TARGET ${exe} APPEND PROPERTY TMR_TEST_SOURCES ${path})
      # Which source holds the class is read once here (for DEFINES and an
      # early error); the class's name is read again at build time.
      file(READ ${src} text)
      if(text MATCHES "TMR_TEST_MAIN\\(([A-Za-z_0-9]+)\\)")
        set(found_main ON)
        if(ARG_DEFINES)
          set_property(SOURCE ${path} TARGET_DIRECTORY ${exe} APPEND PROPERTY COMPILE_DEFINITIONS ${ARG_DEFINES})
        endif()
      endif()
    endif()
  endforeach()
  if(NOT found_main)
    message(FATAL_ERROR "Test ${name}: no source of it holds TMR_TEST_MAIN(Class)")
  endif()
  list(JOIN test_sources "|" joined)
  set_property(TARGET ${exe} APPEND PROPERTY TMR_TEST_REGISTRY "${name}=${joined}")
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS})
  if(ARG_INCLUDES)
    target_include_directories(${exe} PRIVATE ${ARG_INCLUDES})
  endif()
  if(ARG_DEPENDS)
    add_dependencies(${exe} ${ARG_DEPENDS})
  endif()
  set(timeout ${TMR_TEST_TIMEOUT})
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  # The program's users work in Poland: the tests run on its clock, so a
  # count made in elapsed seconds over a change of the clocks shows.
  set(env
    TZ=Europe/Warsaw
    QT_QPA_PLATFORM=offscreen
    TMR_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/fixtures
    TMR_TEST_BIN=${CMAKE_BINARY_DIR}/bin)
  add_test(NAME ${name} COMMAND ${exe} ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${timeout} LABELS "${ARG_LABELS}"
    ENVIRONMENT "${env};TMR_TEST_ENGINE=sqlite")
  if("db" IN_LIST ARG_LABELS)
    add_test(NAME ${name}.pg COMMAND ${exe} ${name})
    set(pglabels ${ARG_LABELS})
    list(APPEND pglabels pg)
    set_tests_properties(${name}.pg PROPERTIES
      TIMEOUT ${timeout} LABELS "${pglabels}"
      ENVIRONMENT "${env};TMR_TEST_ENGINE=pg"
      SKIP_RETURN_CODE 77)
  endif()
endfunction()

# Writes the list of a test program's tests, one "name=source|source" line
# each, that cmake/TmrTestRegistry.cmake turns into the program's registry
# source at build time. Run once the whole tree is configured; the file is
# rewritten only when its text changes.
function(_tmr_write_test_list exe file)
  # The harness and main of the program's layer, known once every test joined.
  get_target_property(layer ${exe} TMR_TEST_LAYER)
  target_link_libraries(${exe} PRIVATE tmr_testsupport_${layer} tmr_testmain_${layer})
  get_target_property(tests ${exe} TMR_TEST_REGISTRY)
  list(JOIN tests "\n" text)
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}\n" @ONLY)
endfunction()

# tmr_add_bench(subject SOURCES ... LIBS ...)
# A benchmark executable bench_<subject> on the shared harness
# (tmr_bench_support); built and run by scripts/bench (target "benchmarks"),
# left out of the default build, never run by CTest.
function(tmr_add_bench subject)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${subject} ${ARG_SOURCES})
  add_dependencies(benchmarks bench_${subject})
  target_link_libraries(bench_${subject} PRIVATE tmr_bench_support ${ARG_LIBS})
  tmr_set_warnings(bench_${subject})
  tmr_use_pch(bench_${subject} rules)
  set_target_properties(bench_${subject} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# tmr_add_module_library(NAME SOURCES ... LIBS ... EXPORTS ...)
# A module library lib<NAME>.so of the suite, built into bin/ beside the
# program (target "program" builds it). Its sources are its exports only; the
# code behind them comes from the static libraries in LIBS, the same the
# program links. A version script keeps every symbol but the extern "C"
# EXPORTS local, so nothing of the library binds to its host's copy of the
# same code, nor the host's to the library's.
function(tmr_add_module_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXPORTS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  tmr_set_warnings(${name})
  tmr_use_pch(${name} windows)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  list(JOIN ARG_EXPORTS ";\n    " exported)
  file(GENERATE OUTPUT ${script} CONTENT "{\n  global:\n    ${exported};\n  local:\n    *;\n};\n")
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${script} -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
  set_target_properties(${name} PROPERTIES
    PREFIX lib SUFFIX .so
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_dependencies(program ${name})
endfunction()
