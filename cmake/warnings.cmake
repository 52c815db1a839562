# Compiler flags shared by every target of the project. -fno-lifetime-dse is GCC's own; clang,
# which only the fuzz preset uses, has no such option.
add_library(wf_flags INTERFACE)
target_compile_features(wf_flags INTERFACE cxx_std_20)
target_compile_options(wf_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wformat=2
  -ffp-contract=off $<$<CXX_COMPILER_ID:GNU>:-fno-lifetime-dse> -fvisibility=hidden
  -fvisibility-inlines-hidden)
# GCC 12 reports overlapping copies inside std::string at -O3 that cannot happen.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(wf_flags INTERFACE -Wno-restrict)
endif()
# GCC binds the standard library's inline variables as unique symbols where an unoptimised build
# emits them, and a library with such a symbol is never unloaded; the module must be.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
  target_compile_options(wf_flags INTERFACE -fno-gnu-unique)
endif()
if(WRENFALL_WERROR)
  target_compile_options(wf_flags INTERFACE -Werror)
endif()
# GCC's undefined-behaviour set leaves out float-to-integer conversions out of range; a save or a
# map can hold any float, so those are checked too.
if(WRENFALL_SANITIZE)
  target_compile_options(wf_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow
                         -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(wf_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(WRENFALL_FUZZ)
  # Coverage for the fuzzer in every object; the fuzz programs link the fuzzer's own main.
  target_compile_options(wf_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(wf_flags INTERFACE -fsanitize=address,undefined)
endif()
if(WIN32)
  target_compile_options(wf_flags INTERFACE -msse2 -mfpmath=sse -mincoming-stack-boundary=2)
  target_link_options(wf_flags INTERFACE -static -static-libgcc -static-libstdc++)
  target_compile_definitions(wf_flags INTERFACE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()
