# Cross-compiling for 64-bit Windows with the posix-threads mingw-w64 and the Qt for Windows that
# scripts/windows-toolchain builds. Usage:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/WindowsToolchain.cmake
# PELLORA_WINDOWS_TOOLCHAIN (environment or cache) names the toolchain folder; by default the same
# per-user cache folder that the script uses.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

if(NOT PELLORA_WINDOWS_TOOLCHAIN)
    if(DEFINED ENV{PELLORA_WINDOWS_TOOLCHAIN})
        set(PELLORA_WINDOWS_TOOLCHAIN "$ENV{PELLORA_WINDOWS_TOOLCHAIN}")
    elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
        set(PELLORA_WINDOWS_TOOLCHAIN "$ENV{XDG_CACHE_HOME}/pellora/windows-toolchain")
    else()
        set(PELLORA_WINDOWS_TOOLCHAIN "$ENV{HOME}/.cache/pellora/windows-toolchain")
    endif()
endif()
set(PELLORA_WINDOWS_QT "${PELLORA_WINDOWS_TOOLCHAIN}/qt-5.15.8")
# Try-compile projects read this file again: they get the folder handed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELLORA_WINDOWS_TOOLCHAIN)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_AR /usr/bin/${_mingw}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB /usr/bin/${_mingw}-ranlib CACHE FILEPATH "Archive indexer")
set(PELLORA_MINGW_SYSROOT /usr/${_mingw})

set(CMAKE_FIND_ROOT_PATH "${PELLORA_MINGW_SYSROOT}" "${PELLORA_WINDOWS_QT}")
set(CMAKE_PREFIX_PATH "${PELLORA_WINDOWS_QT}")
# Build tools (moc, rcc, qmlcachegen, the project's own generators) run on this machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
