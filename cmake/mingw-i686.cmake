# Cross build for the shipped 32-bit Windows programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KV_TRIPLET i686-w64-mingw32)
# The win32 thread model: the posix one links winpthreads, which imports
# GetTickCount64, and a program that imports it does not load on Windows XP or
# Server 2003, where the tool and the service have fallbacks of their own to
# write. The shipped programs use no std::thread or std::mutex; the test build
# (x86_64) keeps the posix model that GoogleTest needs.
set(CMAKE_C_COMPILER   ${KV_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${KV_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER  ${KV_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KV_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
