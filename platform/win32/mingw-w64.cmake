# Cross build of intro for 64-bit Windows with mingw-w64 (the posix-thread
# compiler). Use: cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=platform/win32/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_ASM_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Only the compiler's own libraries and headers belong to the target; host
# programs are found on the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# With APIENTRY defined beforehand, <GL/glcorearb.h> does not pull in
# <windows.h>, whose macros (near, far, min, max, ...) would leak into engine
# code. Both values are exactly the ones <windows.h> itself defines.
set(CMAKE_C_FLAGS_INIT "-DWINAPI=__stdcall -DAPIENTRY=WINAPI")
set(CMAKE_CXX_FLAGS_INIT "-DWINAPI=__stdcall -DAPIENTRY=WINAPI")

# Everything linked in: a Windows machine has none of the compiler's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Only intro and its Windows test programs are built here: the tests,
# benchmarks and content tools are host programs (see cmake/HostTools.cmake).
set(INTRO_PLATFORM win32 CACHE STRING "Platform layer to build (linux or win32)")
set(INTRO_TESTS OFF CACHE BOOL "Build the tests")
set(INTRO_BENCHMARKS OFF CACHE BOOL "Build the benchmarks")
