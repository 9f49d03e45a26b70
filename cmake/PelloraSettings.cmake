# Build-time settings. Each one is a cache variable (override with -D...), and all of them end up in
# one generated header, PelloraSettings.h, that the code includes.

set(PELLORA_VENDOR_ID "0x1209" CACHE STRING
    "USB vendor ID that the headset and the receiver carry, in both modes")
set(PELLORA_INSTANCE_KEY "059f4cbb-d446-4853-983f-df9e85d67758" CACHE STRING
    "UUID that names the single-instance marker and the instance command channel")
set(PELLORA_ORGANIZATION_DOMAIN "kestrova.example" CACHE STRING
    "Organisation domain handed to Qt")
set(PELLORA_SUPPORT_URL "https://support.kestrova.example/headset/pairing" CACHE STRING
    "Support web page opened by the \"Help me\" link after a failed re-pair")
set(PELLORA_ACCESS_HELP_URL
    "https://support.kestrova.example/pellora/README.html#giving-pellora-access-to-the-devices"
    CACHE STRING
    "Page of the user guide opened by \"How to fix this\" when a device cannot be opened")

set(PELLORA_EXTRA_FAMILY "" CACHE FILEPATH
    "A header that declares one more device family, for the build that tests a new family (tests/family)")
if(PELLORA_EXTRA_FAMILY)
    if(NOT EXISTS "${PELLORA_EXTRA_FAMILY}")
        message(FATAL_ERROR "PELLORA_EXTRA_FAMILY: ${PELLORA_EXTRA_FAMILY} does not exist")
    endif()
    set(PELLORA_EXTRA_FAMILY_LINE "#define PELLORA_EXTRA_FAMILY \"${PELLORA_EXTRA_FAMILY}\"")
else()
    set(PELLORA_EXTRA_FAMILY_LINE "")
endif()

if(NOT PELLORA_VENDOR_ID MATCHES "^0x[0-9A-Fa-f][0-9A-Fa-f]?[0-9A-Fa-f]?[0-9A-Fa-f]?$")
    message(FATAL_ERROR "PELLORA_VENDOR_ID must be a 16-bit hexadecimal number such as 0x1209")
endif()
set(_h "[0-9a-fA-F]")
set(_h4 "${_h}${_h}${_h}${_h}")
if(NOT PELLORA_INSTANCE_KEY MATCHES "^${_h4}${_h4}-${_h4}-${_h4}-${_h4}-${_h4}${_h4}${_h4}$")
    message(FATAL_ERROR "PELLORA_INSTANCE_KEY must be a UUID in 8-4-4-4-12 form")
endif()

# The vendor ID in the forms that generated files need (udev rules, firmware folder names).
math(EXPR PELLORA_VENDOR_ID_DEC "${PELLORA_VENDOR_ID}" OUTPUT_FORMAT DECIMAL)
math(EXPR _vid_hex "${PELLORA_VENDOR_ID}" OUTPUT_FORMAT HEXADECIMAL)
string(REGEX REPLACE "^0x" "" PELLORA_VENDOR_ID_HEX "${_vid_hex}")
string(TOLOWER "${PELLORA_VENDOR_ID_HEX}" PELLORA_VENDOR_ID_HEX)
string(LENGTH "${PELLORA_VENDOR_ID_HEX}" _vid_len)
set(PELLORA_VENDOR_ID_HEX4 "${PELLORA_VENDOR_ID_HEX}")
while(_vid_len LESS 4)
    set(PELLORA_VENDOR_ID_HEX4 "0${PELLORA_VENDOR_ID_HEX4}")
    math(EXPR _vid_len "${_vid_len} + 1")
endwhile()

set(PELLORA_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/PelloraSettings.h.in"
               "${PELLORA_GENERATED_DIR}/PelloraSettings.h" @ONLY)
