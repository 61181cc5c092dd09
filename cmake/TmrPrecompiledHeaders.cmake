# One precompiled header per kind of target, built once and reused by every
# target of that kind: rules libraries (Qt Core and Sql) and window libraries
# (adds Widgets) and test programs (adds Qt Test). Each holds the headers the
# code includes most, so it stays small to load.
# TMR_PCH_KINDS lists the kinds that use their header; a kind left out
# compiles its sources with their own includes only.
set(TMR_PCH_KINDS "rules;windows;tests" CACHE STRING "Kinds of target that use a precompiled header")
set(_tmr_pch_dir ${CMAKE_CURRENT_LIST_DIR}/pch)
file(WRITE ${CMAKE_BINARY_DIR}/tmr_pch_anchor.cpp "// Anchor of the shared precompiled headers.\n")

function(_tmr_add_pch_target kind)
  set(target tmr_pch_${kind})
  add_library(${target} OBJECT ${CMAKE_BINARY_DIR}/tmr_pch_anchor.cpp)
  target_link_libraries(${target} PUBLIC ${ARGN})
  tmr_set_warnings(${target})
  if(kind STREQUAL "tests")
    tmr_set_test_options(${target})
  endif()
  set_property(GLOBAL PROPERTY tmr_pch_${kind}_libs ${ARGN})
  if(kind IN_LIST TMR_PCH_KINDS)
    target_precompile_headers(${target} PRIVATE ${_tmr_pch_dir}/${kind}.h)
  endif()
endfunction()

_tmr_add_pch_target(rules Qt6::Core Qt6::Sql)
_tmr_add_pch_target(windows Qt6::Core Qt6::Sql Qt6::Widgets)

# Qt Test defines each program's source and build folders for QFINDTESTDATA;
# they differ from program to program and would make one shared header with
# Qt Test unusable. The tests find their data through TMR_TEST_DATA, so the
# two definitions are dropped.
get_target_property(_tmr_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _tmr_test_defs EXCLUDE REGEX "^QT_TESTCASE_")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_tmr_test_defs}")
_tmr_add_pch_target(tests Qt6::Core Qt6::Sql Qt6::Widgets Qt6::PrintSupport Qt6::Network Qt6::Test)

# tmr_use_pch(target rules|windows|tests)
# The target also gets the Qt modules of that header's kind, so the header
# would still compile there if the compiler ever refused the prebuilt one.
function(tmr_use_pch target kind)
  get_property(libs GLOBAL PROPERTY tmr_pch_${kind}_libs)
  target_link_libraries(${target} PRIVATE ${libs})
  if(kind IN_LIST TMR_PCH_KINDS)
    target_precompile_headers(${target} REUSE_FROM tmr_pch_${kind})
  endif()
endfunction()
