# Release-style builds (static libraries) start the programs with less to load: unused functions
# and data are dropped at link time, relative relocations are packed (glibc 2.36 and later) and
# the linker optimises its hash tables. Sanitizer and fuzz builds keep the default link.
include(CheckLinkerFlag)
if(ZORVEL_STATIC_LIBS)
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(LINKER:--gc-sections LINKER:-O1)
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" ZORVEL_LINKER_PACKS_RELOCS)
  if(ZORVEL_LINKER_PACKS_RELOCS)
    add_link_options(LINKER:-z,pack-relative-relocs)
  endif()
endif()
