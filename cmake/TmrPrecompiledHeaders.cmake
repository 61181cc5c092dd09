# One precompiled header per kind of target, built once and reused by every
# target of that kind: rules libraries (Qt Core and Sql) and window libraries
# (adds Widgets), whose header the test programs reuse too. Each holds the
# headers the code includes most, not whole Qt modules, so it stays small to
# load. Qt Test stays out: it defines the test program's folders, which
# differ from program to program and would make the header unusable.
set(_tmr_pch_dir ${CMAKE_CURRENT_LIST_DIR}/pch)
file(WRITE ${CMAKE_BINARY_DIR}/tmr_pch_anchor.cpp "// Anchor of the shared precompiled headers.\n")

function(_tmr_add_pch_target kind)
  set(target tmr_pch_${kind})
  add_library(${target} OBJECT ${CMAKE_BINARY_DIR}/tmr_pch_anchor.cpp)
  target_link_libraries(${target} PUBLIC ${ARGN})
  tmr_set_warnings(${target})
  set_property(GLOBAL PROPERTY tmr_pch_${kind}_libs ${ARGN})
  target_precompile_headers(${target} PRIVATE ${_tmr_pch_dir}/${kind}.h)
endfunction()

_tmr_add_pch_target(rules Qt6::Core Qt6::Sql)
_tmr_add_pch_target(windows Qt6::Core Qt6::Sql Qt6::Widgets)

# tmr_use_pch(target rules|windows)
# The target also gets the Qt modules of that header's kind, so the header
# would still compile there if the compiler ever refused the prebuilt one.
function(tmr_use_pch target kind)
  get_property(libs GLOBAL PROPERTY tmr_pch_${kind}_libs)
  target_link_libraries(${target} PRIVATE ${libs})
  target_precompile_headers(${target} REUSE_FROM tmr_pch_${kind})
endfunction()
