# The layers as the build sees them. Every library publishes an include folder of its own that holds
# its own folder of headers alone (a link to it), so that code includes "io/HIDDevice.h" as
# everywhere, but only the headers of the libraries it links: a layer that reaches for one it does
# not link fails to compile.
#
# pellora_publish_headers(TARGET FOLDER): TARGET publishes FOLDER (a path below the source tree,
# such as "io" or "tests/support").
function(pellora_publish_headers target folder)
    set(_root "${PROJECT_BINARY_DIR}/include/${target}")
    get_filename_component(_parent "${_root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${_parent}")
    if(NOT IS_SYMLINK "${_root}/${folder}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${_root}/${folder}" SYMBOLIC)
    endif()
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${_root}")
    else()
        target_include_directories(${target} PUBLIC "${_root}")
    endif()
endfunction()

# pellora_use_headers(TARGET LIBRARY...): TARGET compiles against the headers of LIBRARY without
# linking it. For the HID backends, which implement what the device layer declares and which the
# device layer's archive calls: they come after it on the link line, never before.
function(pellora_use_headers target)
    foreach(_library IN LISTS ARGN)
        target_include_directories(${target} PUBLIC
            "$<TARGET_PROPERTY:${_library},INTERFACE_INCLUDE_DIRECTORIES>")
    endforeach()
endfunction()

# The HID access and the device notifications behind the device layer and the firmware transfer
# library come from exactly one backend per executable: "system" (hidapi and the system's device
# notifications, io/) or "simulated" (the simulated devices, hidsim/). The layers that call hid_*
# link the target pellora_hid_backend, which stands for the backend the executable being linked
# chose, so it follows them on the link line wherever they stand.
#
# pellora_hid_backend(TARGET system|simulated): the executable TARGET's choice.
function(pellora_hid_backend target backend)
    if(NOT backend MATCHES "^(system|simulated)$")
        message(FATAL_ERROR "pellora_hid_backend: ${backend} is neither system nor simulated")
    endif()
    set_target_properties(${target} PROPERTIES PELLORA_HID_BACKEND ${backend})
endfunction()

# The program's modules, the window's (app/) and the commands' (the layers below it, which the
# production program opens for every command but --version and --help): where they are installed,
# a private folder of the multiarch library folder as Debian keeps arch-dependent private files,
# and their paths from the program's folder, which the build tree keeps too (the programs are one
# folder deep there, as in bin/).
set(_libdir "${CMAKE_INSTALL_LIBDIR}")
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT _libdir MATCHES "/${CMAKE_LIBRARY_ARCHITECTURE}$")
    string(APPEND _libdir "/${CMAKE_LIBRARY_ARCHITECTURE}")
endif()
set(PELLORA_WINDOW_MODULE_DIR "${_libdir}/pellora")
file(RELATIVE_PATH PELLORA_WINDOW_MODULE_FROM_PROGRAM "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${PELLORA_WINDOW_MODULE_DIR}/pellora-window.so")
file(RELATIVE_PATH PELLORA_COMMANDS_MODULE_FROM_PROGRAM "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${PELLORA_WINDOW_MODULE_DIR}/pellora-commands.so")
file(RELATIVE_PATH PELLORA_DESKTOP_MODULE_FROM_PROGRAM "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${PELLORA_WINDOW_MODULE_DIR}/pellora-desktop.so")
file(RELATIVE_PATH PELLORA_JOURNAL_MODULE_FROM_PROGRAM "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${PELLORA_WINDOW_MODULE_DIR}/pellora-journal.so")

# The desktop's services (cli/DesktopServices.h: the single instance, sleep, the desktop notice,
# on Qt Network and Qt D-Bus) and the journal's store (journal/JournalStore.h, on SQLite) are
# linked into every executable that links them, but the production program's commands' module on
# Linux, which opens each from a module of its own the first time it needs it.
#
# pellora_desktop_services(TARGET linked|module): TARGET's choice (linked unless told).
function(pellora_desktop_services target kind)
    if(NOT kind MATCHES "^(linked|module)$")
        message(FATAL_ERROR "pellora_desktop_services: ${kind} is neither linked nor module")
    endif()
    set_target_properties(${target} PROPERTIES PELLORA_DESKTOP_SERVICES ${kind})
endfunction()
