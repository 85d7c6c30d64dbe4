# Cross-building for 64-bit Windows with Debian's mingw-w64 compilers of the
# posix thread model (the win32 model has no std::mutex or std::thread).
# The C and C++ runtimes and winpthread are linked in statically, so the
# DLL and programs import only system DLLs: a missing libwinpthread-1.dll
# makes a program exit with 53 without a word.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KV9_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KV9_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KV9_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KV9_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KV9_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine when there is one, in a Wine prefix of the
# build's own (scripts/wine_prefix.sh prepares it) and without Wine's
# diagnostics in their output.
find_program(KV9_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KV9_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all ${KV9_WINE})
endif()
