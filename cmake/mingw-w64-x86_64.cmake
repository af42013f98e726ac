# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which Qt's
# std::thread use needs). RELAY_WINDOWS_SDK is the folder scripts/windows-sdk.sh built.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(RELAY_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RELAY_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RELAY_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${RELAY_MINGW}-windres)
set(CMAKE_AR /usr/bin/${RELAY_MINGW}-gcc-ar-posix CACHE FILEPATH "ar")
set(CMAKE_RANLIB /usr/bin/${RELAY_MINGW}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

if(NOT RELAY_WINDOWS_SDK AND DEFINED ENV{RELAY_WINDOWS_SDK})
    set(RELAY_WINDOWS_SDK $ENV{RELAY_WINDOWS_SDK})
endif()
# try_compile projects see the variable too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RELAY_WINDOWS_SDK)

set(CMAKE_FIND_ROOT_PATH /usr/${RELAY_MINGW} ${RELAY_WINDOWS_SDK})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_STRIP /usr/bin/${RELAY_MINGW}-strip CACHE FILEPATH "strip")
