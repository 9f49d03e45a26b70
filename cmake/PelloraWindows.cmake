# The Windows build (cross-compiled, cmake/WindowsToolchain.cmake): hidapi's Windows backend built
# from its Debian source package, which scripts/windows-toolchain keeps in the toolchain folder, and
# the build's own tools taken from a Linux build of them.

set(PELLORA_HIDAPI_SOURCE_DIR "${PELLORA_WINDOWS_TOOLCHAIN}/hidapi" CACHE PATH
    "hidapi's source (Debian source package) for its Windows backend")
if(NOT EXISTS "${PELLORA_HIDAPI_SOURCE_DIR}/windows/hid.c")
    message(FATAL_ERROR "No hidapi source in ${PELLORA_HIDAPI_SOURCE_DIR}: run scripts/windows-toolchain")
endif()

# The backend loads hid.dll and cfgmgr32.dll itself at hid_init: nothing to link. It comes with the
# system's HID backend (io/), after the layers that call it.
add_library(pellora_hidapi_windows STATIC "${PELLORA_HIDAPI_SOURCE_DIR}/windows/hid.c")
target_include_directories(pellora_hidapi_windows PRIVATE "${PELLORA_HIDAPI_SOURCE_DIR}/hidapi")
target_include_directories(pellora_hidapi_windows SYSTEM PUBLIC "${PELLORA_HIDAPI_SOURCE_DIR}")
# The production program links it under the name the Linux build gives the system's hidapi.
add_library(PkgConfig::HIDAPI ALIAS pellora_hidapi_windows)
# Every layer includes <hidapi/hidapi.h>; on Linux the system's copy, here the source package's.
include_directories(SYSTEM "${PELLORA_HIDAPI_SOURCE_DIR}")
set(HIDAPI_INCLUDE_DIRS "${PELLORA_HIDAPI_SOURCE_DIR}")

# SQLite for the journal: the single-file source scripts/windows-toolchain makes from Debian's
# source package, under the name the Linux build gives the system's library.
set(PELLORA_SQLITE_SOURCE_DIR "${PELLORA_WINDOWS_TOOLCHAIN}/sqlite" CACHE PATH
    "SQLite's single-file source (from Debian's source package) for the journal")
if(NOT EXISTS "${PELLORA_SQLITE_SOURCE_DIR}/sqlite3.c")
    message(FATAL_ERROR "No SQLite source in ${PELLORA_SQLITE_SOURCE_DIR}: run scripts/windows-toolchain")
endif()
add_library(pellora_sqlite_windows STATIC "${PELLORA_SQLITE_SOURCE_DIR}/sqlite3.c")
target_include_directories(pellora_sqlite_windows SYSTEM PUBLIC "${PELLORA_SQLITE_SOURCE_DIR}")
target_compile_definitions(pellora_sqlite_windows PRIVATE SQLITE_THREADSAFE=1
    SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
add_library(PkgConfig::SQLITE3 ALIAS pellora_sqlite_windows)

# Tools that run during the build.
set(PELLORA_HOST_MKDFU "" CACHE FILEPATH "pellora-mkdfu built for this machine (scripts/windows builds it)")
if(NOT EXISTS "${PELLORA_HOST_MKDFU}")
    message(FATAL_ERROR "PELLORA_HOST_MKDFU must name a pellora-mkdfu built for this machine")
endif()
add_executable(pellora-mkdfu IMPORTED GLOBAL)
set_target_properties(pellora-mkdfu PROPERTIES IMPORTED_LOCATION "${PELLORA_HOST_MKDFU}")

# GUI programs (no console window), started through the entry point Qt supplies for them.
function(pellora_windows_gui_program target)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()

# The layers call each other both ways (the device layer calls hid_*, which the simulated devices'
# archive provides, and that archive uses Qt): on Windows Qt comes as import archives too, so the
# linker searches all of them as one group rather than once each in link-line order.
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> -Wl,--out-implib,<TARGET_IMPLIB> -Wl,--start-group <LINK_LIBRARIES> -Wl,--end-group")


# The translations are compiled by this machine's lrelease (qttools5-dev-tools): the .qm files it
# writes are the same for every platform, and Qt for Windows is built here without qttools. Packages
# not found for Windows are looked for on this machine too (Qt itself has been found by now).
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
list(APPEND CMAKE_PREFIX_PATH "/usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake")
