# Release-style builds (static libraries) start the programs with less to load: the code is
# kept compact (-O2), unused functions and data are dropped at link time, relative relocations
# are packed (glibc 2.36 and later) and the linker optimises its hash tables. Sanitizer and fuzz
# builds keep the default link.
include(CheckLinkerFlag)
if(ZORVEL_STATIC_LIBS)
  add_compile_options(-ffunction-sections -fdata-sections)
  # -O2 rather than the Release -O3: a run executes 2 to 4 million instructions spread over a
  # megabyte of code, and bringing that code in costs it more than running it. -O3's unrolled
  # and inlined copies made a run 7 % slower; -Os was 3 % faster still but took 12 % more
  # instructions, past the 4 million a rebuilding run may take.
  add_compile_options(-O2)
  add_link_options(LINKER:--gc-sections LINKER:-O1)
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" ZORVEL_LINKER_PACKS_RELOCS)
  if(ZORVEL_LINKER_PACKS_RELOCS)
    # A target linked by lld says it in its own words (zorvel_order_functions).
    add_link_options(
      "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:ZORVEL_LINKED_BY_LLD>>>:LINKER:-z,pack-relative-relocs>")
  endif()
  check_linker_flag(CXX "-fuse-ld=lld;LINKER:--pack-dyn-relocs=relr" ZORVEL_HAS_LLD)
endif()

# For a program linked whole (-static-pie): places the functions named in order_file, one per
# line, first in its code and in that order. A short run touches a few hundred kilobytes of
# code spread over megabytes; gathered, they are mapped with a few page faults instead of one
# for nearly every 64 KiB. Names the link does not know are skipped, so a list gone stale only
# costs speed. Needs lld; the packed relocations of its version 14 lack the version tag glibc's
# dynamic loader wants, so this is for a program without one.
function(zorvel_order_functions target order_file)
  if(ZORVEL_HAS_LLD)
    set_property(TARGET ${target} PROPERTY ZORVEL_LINKED_BY_LLD ON)
    target_link_options(${target} PRIVATE -fuse-ld=lld LINKER:--pack-dyn-relocs=relr
                        LINKER:--symbol-ordering-file=${order_file} LINKER:--no-warn-symbol-ordering)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order_file})
    # The list's first and last names bound the gathered code (src/app/early_start.cpp).
    target_compile_definitions(${target} PRIVATE ZORVEL_RUN_CODE_GATHERED)
  endif()
endfunction()
