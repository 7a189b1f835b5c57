# 64-bit Windows programs cross-built with Debian's mingw-w64 (the posix thread model, so
# that std::thread and std::mutex work), run and tested under Wine:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARABAR_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARABAR_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARABAR_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TARABAR_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TARABAR_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in: the programs need only DLLs Windows ships.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Every program of the build (tests included) runs under Wine in a prefix of the build
# folder's own, made on first use; nothing outside the build folder is touched.
get_filename_component(TARABAR_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TARABAR_SOURCE_ROOT}/scripts/wine-run;${CMAKE_BINARY_DIR}/wine")
