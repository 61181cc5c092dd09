# One function per kind of target: libraries of a layer, test executables,
# benchmarks. They set the warnings, the literal rules, the precompiled
# headers and the test environment in one place.

set(TMR_TEST_TIMEOUT 120 CACHE STRING "Default timeout of one test, in seconds")

function(tmr_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER)
endfunction()

# tmr_add_library(NAME SOURCES ... LIBS ... [PCH header ...])
# A static library of one layer. A rules library links Qt Core and Sql only,
# so an include of a widget header fails to build there.
function(tmr_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  tmr_set_warnings(${name})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# tmr_add_test(NAME area.subject SOURCES ... LIBS ... [LABELS gui db])
# A Qt Test executable registered with CTest. Label "db" registers a second
# run on PostgreSQL named NAME.pg (label "pg"); it is skipped unless
# TMR_TEST_PG names a server. GUI tests run on the offscreen platform.
function(tmr_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  string(REPLACE "." "_" exe "test_${name}")
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE tmr_testsupport ${ARG_LIBS})
  tmr_set_warnings(${exe})
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(timeout ${TMR_TEST_TIMEOUT})
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  set(env
    QT_QPA_PLATFORM=offscreen
    TMR_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/fixtures
    TMR_TEST_BIN=${CMAKE_BINARY_DIR}/bin)
  add_test(NAME ${name} COMMAND ${exe})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${timeout} LABELS "${ARG_LABELS}"
    ENVIRONMENT "${env};TMR_TEST_ENGINE=sqlite")
  if("db" IN_LIST ARG_LABELS)
    add_test(NAME ${name}.pg COMMAND ${exe})
    set(pglabels ${ARG_LABELS})
    list(APPEND pglabels pg)
    set_tests_properties(${name}.pg PROPERTIES
      TIMEOUT ${timeout} LABELS "${pglabels}"
      ENVIRONMENT "${env};TMR_TEST_ENGINE=pg"
      SKIP_RETURN_CODE 77)
  endif()
endfunction()

# tmr_add_bench(subject SOURCES ... LIBS ...)
# A benchmark executable bench_<subject> on the shared harness
# (tmr_bench_support); built with the project, run by scripts/bench, never
# by CTest.
function(tmr_add_bench subject)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${subject} ${ARG_SOURCES})
  target_link_libraries(bench_${subject} PRIVATE tmr_bench_support ${ARG_LIBS})
  tmr_set_warnings(bench_${subject})
  set_target_properties(bench_${subject} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
