# WebAssembly cross-built with Debian's emscripten; the tests run under Node (make test-wasm):
#   cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-wasm32.cmake
# Every program of the build (tests included) is a .js beside its .wasm. The library throws
# and catches its input/output errors, so exceptions are WebAssembly's own (without them a
# throw aborts the module); long double (IEEE binary128 here) is printed and read in full.

# emmake's runner flag --experimental-wasm-threads is refused by Node 20, and Node's fetch
# would take the module's own file reads for downloads: the tests run under node alone.
find_program(TARABAR_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TARABAR_NODE};--no-experimental-fetch")

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc runs its JavaScript optimizer under the same Node; a Node that is not Debian's own
# does not look in Debian's module folder for its acorn.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sPRINTF_LONG_DOUBLE=1 -sALLOW_MEMORY_GROWTH=1")
