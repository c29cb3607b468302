# SPDX-License-Identifier: MIT
# Cross build for i686 Windows with Debian's mingw-w64 toolchain. The posix
# thread model gives std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(MOONSHEET_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MOONSHEET_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MOONSHEET_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MOONSHEET_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${MOONSHEET_MINGW_TRIPLET}-objdump)
set(CMAKE_DLLTOOL ${MOONSHEET_MINGW_TRIPLET}-dlltool)

# Every processor that runs a supported 32-bit Windows has SSE2; the
# programs read and set its control register, and the conversion model
# computes with it (CompilerSettings.cmake).
set(CMAKE_C_FLAGS_INIT -msse2)
set(CMAKE_CXX_FLAGS_INIT -msse2)

set(CMAKE_FIND_ROOT_PATH /usr/${MOONSHEET_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
