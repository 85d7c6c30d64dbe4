# The libraries of the Windows build, cross-built from Debian's source
# packages into KV9_WINDOWS_DEPS by scripts/windows_deps.sh: PROJ and SQLite
# (static), fmt, CLI11 and GoogleTest. PROJ keeps the target name that the
# Linux build's pkg-config gives it, so every consumer reads the same.
set(KV9_WINDOWS_DEPS ${PROJECT_BINARY_DIR}/deps CACHE PATH "Prefix of the cross-built libraries for Windows")
if(NOT EXISTS ${KV9_WINDOWS_DEPS}/lib/libproj.a OR NOT EXISTS ${KV9_WINDOWS_DEPS}/lib/cmake/fmt)
  message(FATAL_ERROR "No cross-built libraries in ${KV9_WINDOWS_DEPS}: "
                      "run bash scripts/windows_deps.sh ${PROJECT_BINARY_DIR}")
endif()

add_library(PkgConfig::PROJ INTERFACE IMPORTED)
# PROJ asks the shell for the user's folders (SHGetFolderPathW) and COM for
# nothing else; SQLite needs only kernel32.
set_target_properties(PkgConfig::PROJ PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${KV9_WINDOWS_DEPS}/include
  INTERFACE_LINK_LIBRARIES "${KV9_WINDOWS_DEPS}/lib/libproj.a;${KV9_WINDOWS_DEPS}/lib/libsqlite3.a;shell32;ole32")
set(KV9_PROJ_DATADIR ${KV9_WINDOWS_DEPS}/share/proj)

# <Package>_DIR is read as it is, past the toolchain's find root.
set(fmt_DIR ${KV9_WINDOWS_DEPS}/lib/cmake/fmt)
find_package(fmt REQUIRED CONFIG)
set(CLI11_DIR ${KV9_WINDOWS_DEPS}/share/cmake/CLI11)
if(NOT EXISTS ${CLI11_DIR})
  set(CLI11_DIR ${KV9_WINDOWS_DEPS}/lib/cmake/CLI11)
endif()
set(GTest_DIR ${KV9_WINDOWS_DEPS}/lib/cmake/GTest)
