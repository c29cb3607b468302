# SPDX-License-Identifier: MIT
# Warnings, sanitizers and floating-point settings shared by every target.

add_library(moonsheet_warnings INTERFACE)
if(MSVC)
  target_compile_options(moonsheet_warnings INTERFACE /W4)
else()
  target_compile_options(moonsheet_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2)
  if(MOONSHEET_WERROR)
    target_compile_options(moonsheet_warnings INTERFACE -Werror)
  endif()
endif()

# The conversion model must round every operation exactly as written:
# no fused multiply-add, no reassociation, no excess precision.
add_library(moonsheet_strict_fp INTERFACE)
if(NOT MSVC)
  target_compile_options(moonsheet_strict_fp INTERFACE -ffp-contract=off -fno-fast-math)
  # emscripten names its processor x86, but WebAssembly has only 64-bit doubles.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$" AND NOT EMSCRIPTEN)
    target_compile_options(moonsheet_strict_fp INTERFACE -msse2 -mfpmath=sse)
  endif()
endif()

# Selenday's code (the library, its tables and its conversion) is optimised
# as -O2 in every optimised build: -O3's unrolled copies of the table reads
# would take the stripped library past its 64 KiB for no measurable gain.
add_library(selenday_code_size INTERFACE)
if(NOT MSVC)
  target_compile_options(selenday_code_size INTERFACE $<$<CONFIG:Release>:-O2>)
endif()

if(MOONSHEET_SANITIZE)
  set(MOONSHEET_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${MOONSHEET_SANITIZER_FLAGS})
  add_link_options(${MOONSHEET_SANITIZER_FLAGS})
endif()

if(MINGW)
  # Windows programs and the library carry the C and C++ run time, so they
  # need nothing beside the system's own DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
