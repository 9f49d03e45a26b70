# The known-device table (io/KnownDevices.h) as the build files need it. The header is the one place
# that names the devices' product IDs and usage pages; the udev rule, the metainfo and the built-in
# firmware folders are written from its rows, read here at configure time (a change to the header
# configures again).
#
# For each row, with KIND the row's DeviceKind in upper case with words split by "_" (Receiver ->
# RECEIVER, ReceiverDfu -> RECEIVER_DFU):
#   PELLORA_KNOWN_<KIND>_PRODUCT_ID     the product ID as written there (0x0A92)
#   PELLORA_KNOWN_<KIND>_PRODUCT_HEX4   four upper-case hexadecimal digits (0A92), as the kernel
#                                       and modaliases write it
#   PELLORA_KNOWN_<KIND>_IDENTITY       the interface's identity as the program writes it
#                                       (IoDeviceId::toString: 1209.a92.ff00.1)
# and PELLORA_KNOWN_PRODUCT_IDS_HEX4: each product ID once, in ascending order.
#
# For each row of the family table, PELLORA_KNOWN_FAMILIES lists the family's name ("receiver"),
# and with NAME that name in upper case:
#   PELLORA_FAMILY_<NAME>_IMAGE         its built-in image, as the firmware resources name it
#                                       (firmware/<update-mode identity>/<image name>)
#   PELLORA_FAMILY_<NAME>_PRODUCT_ID    the product ID of its update-mode interface
#   PELLORA_FAMILY_<NAME>_IMAGE_SIZE    the image's size in bytes
# A further family's header (PELLORA_EXTRA_FAMILY) is read as if its rows stood in the tables.

set(_pellora_known_header "${PROJECT_SOURCE_DIR}/io/KnownDevices.h")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${_pellora_known_header}")
file(READ "${_pellora_known_header}" _pellora_known_text)

if(PELLORA_EXTRA_FAMILY)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 "${PELLORA_EXTRA_FAMILY}")
    file(READ "${PELLORA_EXTRA_FAMILY}" _pellora_extra_text)
endif()

# A table is the one initialiser list after "<name>[] = {", followed by a further family's rows.
function(_pellora_known_table name out)
    string(FIND "${_pellora_known_text}" "${name}[] = {" _start)
    if(_start LESS 0)
        message(FATAL_ERROR "io/KnownDevices.h: no ${name} table found")
    endif()
    string(SUBSTRING "${_pellora_known_text}" ${_start} -1 _text)
    string(FIND "${_text}" "};" _end)
    string(SUBSTRING "${_text}" 0 ${_end} _text)
    set(${out} "${_text}\n${_pellora_extra_text}" PARENT_SCOPE)
endfunction()

_pellora_known_table(kKnownInterfaces _table)

set(_h "0x[0-9A-Fa-f]+")
string(CONCAT _row_regex "DeviceKind::([A-Za-z]+),[ \t\r\n]*IoDeviceId\\(kDeviceVendorId,"
              "[ \t\r\n]*(${_h}),[ \t\r\n]*(${_h}),[ \t\r\n]*([0-9]+)\\)")
string(REGEX MATCHALL "${_row_regex}" _rows "${_table}")
if(NOT _rows)
    message(FATAL_ERROR "io/KnownDevices.h: the kKnownInterfaces rows could not be read")
endif()

# Lower-case hexadecimal without leading zeros, as IoDeviceId::toString writes each part.
function(_pellora_short_hex value out)
    math(EXPR _v "${value}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" _v "${_v}")
    string(TOLOWER "${_v}" _v)
    set(${out} "${_v}" PARENT_SCOPE)
endfunction()

# A kind as the variables name it: ReceiverDfu -> RECEIVER_DFU.
function(_pellora_kind_name kind out)
    string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" _n "${kind}")
    string(TOUPPER "${_n}" _n)
    set(${out} "${_n}" PARENT_SCOPE)
endfunction()

set(PELLORA_KNOWN_PRODUCT_IDS_HEX4 "")
foreach(_row IN LISTS _rows)
    string(REGEX MATCH "${_row_regex}" _ "${_row}")
    set(_kind "${CMAKE_MATCH_1}")
    set(_product "${CMAKE_MATCH_2}")
    set(_usage_page "${CMAKE_MATCH_3}")
    set(_usage "${CMAKE_MATCH_4}")
    _pellora_kind_name("${_kind}" _name)

    math(EXPR _product_dec "${_product}")
    if(_product_dec LESS 1 OR _product_dec GREATER 65535)
        message(FATAL_ERROR "io/KnownDevices.h: product ID ${_product} of ${_kind} is not 16 bits")
    endif()
    _pellora_short_hex("${_product}" _product_short)
    string(TOUPPER "${_product_short}" _hex4)
    string(LENGTH "${_hex4}" _len)
    while(_len LESS 4)
        set(_hex4 "0${_hex4}")
        math(EXPR _len "${_len} + 1")
    endwhile()
    _pellora_short_hex("${_usage_page}" _usage_page_short)
    _pellora_short_hex("${_usage}" _usage_short)

    set(PELLORA_KNOWN_${_name}_PRODUCT_ID "${_product}")
    set(PELLORA_KNOWN_${_name}_PRODUCT_HEX4 "${_hex4}")
    set(PELLORA_KNOWN_${_name}_IDENTITY
        "${PELLORA_VENDOR_ID_HEX}.${_product_short}.${_usage_page_short}.${_usage_short}")
    if(NOT _hex4 IN_LIST PELLORA_KNOWN_PRODUCT_IDS_HEX4)
        list(APPEND PELLORA_KNOWN_PRODUCT_IDS_HEX4 "${_hex4}")
    endif()
endforeach()
list(SORT PELLORA_KNOWN_PRODUCT_IDS_HEX4)

# The family table: each row names its kinds, its dialect, name, picture and image.
_pellora_known_table(kDeviceFamilies _families)
set(_w "[ \t\r\n\\]*")
string(CONCAT _family_regex "FamilyId::[A-Za-z]+,${_w}DeviceKind::[A-Za-z]+,${_w}"
              "DeviceKind::([A-Za-z]+),${_w}DeviceKind::[A-Za-z]+,${_w}ReportDialect::[A-Za-z]+,${_w}"
              "\"([a-z]+)\",${_w}\"[^\"]*\",${_w}\"([^\"]+)\",${_w}([0-9]+),")
string(REGEX MATCHALL "${_family_regex}" _family_rows "${_families}")
if(NOT _family_rows)
    message(FATAL_ERROR "io/KnownDevices.h: the kDeviceFamilies rows could not be read")
endif()
set(PELLORA_KNOWN_FAMILIES "")
foreach(_row IN LISTS _family_rows)
    string(REGEX MATCH "${_family_regex}" _ "${_row}")
    set(_name "${CMAKE_MATCH_2}")
    set(_image "${CMAKE_MATCH_3}")
    set(_size "${CMAKE_MATCH_4}")
    _pellora_kind_name("${CMAKE_MATCH_1}" _update)
    string(TOUPPER "${_name}" _upper)
    if(NOT DEFINED PELLORA_KNOWN_${_update}_IDENTITY)
        message(FATAL_ERROR "io/KnownDevices.h: the family ${_name} names an unknown kind")
    endif()
    list(APPEND PELLORA_KNOWN_FAMILIES "${_name}")
    set(PELLORA_FAMILY_${_upper}_IMAGE "firmware/${PELLORA_KNOWN_${_update}_IDENTITY}/${_image}")
    set(PELLORA_FAMILY_${_upper}_PRODUCT_ID "${PELLORA_KNOWN_${_update}_PRODUCT_ID}")
    set(PELLORA_FAMILY_${_upper}_IMAGE_SIZE "${_size}")
endforeach()

foreach(_needed IN ITEMS RECEIVER HEADSET RECEIVER_DFU HEADSET_DFU)
    if(NOT DEFINED PELLORA_KNOWN_${_needed}_PRODUCT_ID)
        message(FATAL_ERROR "io/KnownDevices.h: no row for ${_needed}")
    endif()
endforeach()
