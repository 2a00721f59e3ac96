# Cross-compiles the Qt-free logic and the Windows back end for 64-bit Windows with
# mingw-w64, statically linked so the executables run alone under Wine, which CTest runs them
# with.
include(${CMAKE_CURRENT_LIST_DIR}/mingw64-compilers.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
