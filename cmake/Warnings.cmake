# Every target of ours links this one INTERFACE target for its warning flags
# and, in the test build, the sanitizers.
add_library(zorvel_warnings INTERFACE)
target_compile_options(zorvel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2
  -Wimplicit-fallthrough
  $<$<BOOL:${ZORVEL_WERROR}>:-Werror>
  # GCC 12 reports false -Wrestrict overlaps inside std::string concatenation at -O2 (GCC bug
  # 105329); the warning says nothing about our code there.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

if(ZORVEL_SANITIZE)
  target_compile_options(zorvel_warnings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(zorvel_warnings INTERFACE -fsanitize=address,undefined)
endif()
