# ccache with paths relative to the source tree, so a fresh clone in another
# folder hits the cache of an earlier build; sloppiness lets it cache the
# precompiled headers too.
find_program(TMR_CCACHE ccache)
if(TMR_CCACHE)
  set(_tmr_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,file_stat_matches
      ${TMR_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_tmr_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_tmr_launcher})
endif()
