# mold links the many test programs several times faster than the default
# linker; without it the build links as before.
find_program(TMR_MOLD mold)
if(TMR_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
