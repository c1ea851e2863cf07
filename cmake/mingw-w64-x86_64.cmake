# Cross-compiles the Windows program (64-bit) with mingw-w64 on Debian:
#   cmake -S . -B build-win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DSCENARIO_TESTS=OFF
# The posix threading variant of the compiler carries the whole C++ thread
# library; it is linked statically like the rest of the runtime.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_triplet x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-comune.cmake)
