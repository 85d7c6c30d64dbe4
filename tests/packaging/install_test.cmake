# Installs the build tree into a fresh prefix, builds the C host against it
# with pkg-config and with find_package, runs both, and runs the installed
# cosys, which must find its catalogue beside itself.
# Arguments: BUILD_DIR, SOURCE_DIR, WORK, CC, CXX, LAUNCHER; PYTHON and
# PYTHON_DIR (the package's folder under the prefix) when it was built.
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect what expected)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${what}: expected '${expected}', got '${out}'")
  endif()
endfunction()

run("install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
foreach(f lib/libkv9cosys.so lib/pkgconfig/kv9cosys.pc lib/cmake/kv9cosys/kv9cosysConfig.cmake include/kv9cosys.h
          bin/cosys share/kv9cosys/sys/cosys.ini share/kv9cosys/sys/trans.ini share/kv9cosys/ProjData/proj.db)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
run("readelf" readelf -d "${prefix}/lib/libkv9cosys.so")
if(NOT out MATCHES "Library soname: \\[libkv9cosys\\.so\\.[0-9]+\\]")
  message(FATAL_ERROR "no versioned SONAME:\n${out}")
endif()

# cosys is a host of the shared library, not a copy of its code.
run("readelf" readelf -d "${prefix}/bin/cosys")
if(NOT out MATCHES "\\(NEEDED\\)[^\n]*\\[libkv9cosys\\.so\\.0\\]")
  message(FATAL_ERROR "the installed cosys does not load libkv9cosys.so.0:\n${out}")
endif()
run("nm" nm --defined-only "${prefix}/bin/cosys")
if(out MATCHES "[ \n](boTransTransformCoords|CoSysRead|ReadCoordSystem)\n")
  message(FATAL_ERROR "the installed cosys holds library code of its own")
endif()

set(sys "${prefix}/share/kv9cosys/sys")
set(ENV{LD_LIBRARY_PATH} "${prefix}/lib")

# pkg-config
set(ENV{PKG_CONFIG_PATH} "${prefix}/lib/pkgconfig")
run("pkg-config" pkg-config --cflags --libs kv9cosys)
separate_arguments(flags UNIX_COMMAND "${out}")
run("compiling with pkg-config" "${CC}" -std=c99 "${SOURCE_DIR}/tests/packaging/host.c" ${flags} -o "${WORK}/host_pc")
run("host (pkg-config)" "${WORK}/host_pc" "${sys}" "${WORK}/data")
expect("host (pkg-config)" "500000.000 6651411.190\n")

# find_package
run("configuring with find_package" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/packaging" -B "${WORK}/host_build"
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_C_COMPILER=${CC}")
run("building with find_package" "${CMAKE_COMMAND}" --build "${WORK}/host_build")
run("host (find_package)" "${WORK}/host_build/host" "${sys}" "${WORK}/data")
expect("host (find_package)" "500000.000 6651411.190\n")

# cosys and the Qt library compile and link against the installed header and
# library alone (the sources' own include/ is never on their path).
set(with_qt OFF)
if(EXISTS "${prefix}/include/kv9cosys_qt.h")
  set(with_qt ON)
endif()
run("configuring the clients" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/packaging/clients" -B "${WORK}/clients"
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DKV9_SOURCE_DIR=${SOURCE_DIR}" "-DKV9_WITH_QT=${with_qt}"
    "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
run("building the clients against the installed header" "${CMAKE_COMMAND}" --build "${WORK}/clients" -j2)
run("the client cosys" "${WORK}/clients/cosys" --sys "${prefix}/share/kv9cosys/sys" --data "${WORK}/data" list)
if(NOT out MATCHES "EUR89 32 ")
  message(FATAL_ERROR "the cosys built against the installed header did not list the catalogue:\n${out}")
endif()

# The installed cosys reads the installed catalogue (marked here) and finds
# PROJ's data through the ProjData folder above it.
file(READ "${sys}/cosys.ini" text)
string(REPLACE "\"EUREF89 UTM zone 32\"" "\"installed copy\"" text "${text}")
file(WRITE "${sys}/cosys.ini" "${text}")
unset(ENV{KV9COSYS_SYS})
run("installed cosys" "${prefix}/bin/cosys" --data "${WORK}/data" list)
if(NOT out MATCHES "EUR89 32 +installed copy\n")
  message(FATAL_ERROR "the installed cosys did not read the installed catalogue:\n${out}")
endif()
file(WRITE "${WORK}/points.txt" "p 597000 6645000\n")
run("installed cosys through PROJ" "${prefix}/bin/cosys" --data "${WORK}/data" transform "EUR32-NTM10 PROJ"
    "${WORK}/points.txt")
if(NOT out MATCHES "^p [0-9.]+ [0-9.]+\n$")
  message(FATAL_ERROR "the installed cosys could not transform through PROJ:\n${out}")
endif()
# The substitute SKT library is installed beside the library and cosys, and
# finds the installed geoid grid.
run("installed cosys through the SKT substitute" "${prefix}/bin/cosys" --data "${WORK}/data" geocentric
    "EUR89 32" 500000 6650000 100)
expect("installed geocentric" "3158999.8137 500336.4175 5499857.7126\n")

# The Python package, installed under the prefix, loads the installed library
# (not the build tree's) and reads the installed catalogue by default.
if(PYTHON)
  unset(ENV{LD_LIBRARY_PATH})
  set(ENV{PYTHONPATH} "${prefix}/${PYTHON_DIR}")
  set(ENV{XDG_DATA_HOME} "${WORK}/xdg")
  file(WRITE "${WORK}/installed.py" [=[
import os, sys
import kv9cosys
c = kv9cosys.Catalogue()
print(c.system("EUR89 32").name)
print(os.path.realpath(c.sys) == os.path.realpath(sys.argv[1]))
print(kv9cosys.__file__.startswith(sys.argv[2]))
print(os.path.realpath(sys.argv[2] + "/lib/libkv9cosys.so") in
      {os.path.realpath(line.split()[-1]) for line in open("/proc/self/maps") if "libkv9cosys" in line})
]=])
  run("installed Python package" "${PYTHON}" "${WORK}/installed.py" "${sys}" "${prefix}")
  expect("installed Python package" "installed copy\nTrue\nTrue\nTrue\n")
endif()
file(REMOVE_RECURSE "${WORK}")
