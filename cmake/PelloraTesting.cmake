# How many times longer than usual the tests may take, for a build whose every step is far slower
# (AddressSanitizer unwinding the whole stack at each allocation, fast_unwind_on_malloc=0). It is
# set here alone: the CTest time limits of every test are multiplied by it, and every test gets it
# as PELLORA_TEST_TIME_FACTOR, by which the tests' own waits grow (tests/support/TestTime.h) and
# the instance channel's waits of the programs they start. 1, the default, keeps all as they are.
set(PELLORA_TEST_TIME_FACTOR 1 CACHE STRING
    "How many times longer the tests' time limits and waits are (a whole number, 1 to 100)")
if(NOT PELLORA_TEST_TIME_FACTOR MATCHES "^[1-9][0-9]?$|^100$")
    message(FATAL_ERROR "PELLORA_TEST_TIME_FACTOR must be a whole number from 1 to 100, "
                        "not '${PELLORA_TEST_TIME_FACTOR}'")
endif()

# Applies PELLORA_TEST_TIME_FACTOR to the tests of the calling directory once it has been read
# (deferred to its end, so that limits set after a test was added count too). Any number of calls.
function(pellora_scale_test_times)
    get_directory_property(_scaled PELLORA_TEST_TIMES_SCALED)
    if(NOT _scaled)
        set_directory_properties(PROPERTIES PELLORA_TEST_TIMES_SCALED ON)
        cmake_language(DEFER CALL _pellora_scale_directory_test_times)
    endif()
endfunction()

function(_pellora_scale_directory_test_times)
    get_directory_property(_tests TESTS)
    foreach(_test IN LISTS _tests)
        get_test_property(${_test} TIMEOUT _timeout)
        if(_timeout)
            math(EXPR _timeout "${_timeout} * ${PELLORA_TEST_TIME_FACTOR}")
            set_tests_properties(${_test} PROPERTIES TIMEOUT ${_timeout})
        endif()
        set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT
                     "PELLORA_TEST_TIME_FACTOR=${PELLORA_TEST_TIME_FACTOR}")
    endforeach()
endfunction()

# The tests' own code is compiled without optimisation: the test programs are most of what every
# build of the suite compiles (and take 1.7 times as long to compile optimised, 2.5 times under
# AddressSanitizer), while what they exercise is the libraries' code, compiled as the build says.
# The benchmarks keep the build's flags: their own loops are part of what they measure.
function(pellora_test_code target)
    target_compile_options(${target} PRIVATE -O0)
endfunction()

# Qt Core precompiled once per build for the test programs: reading it was half of what compiling
# a test took. Qt Core alone, not QtTest, whose header reads Qt Gui's and Qt Network's test helpers
# when QT_GUI_LIB or QT_NETWORK_LIB is defined: the compiler takes a precompiled header only where
# the macros it read are defined alike, and Qt Core's headers read neither.
function(pellora_precompiled_qtcore target)
    if(NOT TARGET pellora_precompiled_qtcore)
        file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/pellora_precompiled_qtcore.cpp"
             CONTENT "int main() { return 0; }\n")
        add_executable(pellora_precompiled_qtcore EXCLUDE_FROM_ALL
                       "${PROJECT_BINARY_DIR}/pellora_precompiled_qtcore.cpp")
        target_link_libraries(pellora_precompiled_qtcore PRIVATE Qt5::Core)
        set_target_properties(pellora_precompiled_qtcore PROPERTIES AUTOMOC OFF)
        pellora_warnings(pellora_precompiled_qtcore)
        pellora_test_code(pellora_precompiled_qtcore)
        target_precompile_headers(pellora_precompiled_qtcore PRIVATE <QtCore>)
    endif()
    target_precompile_headers(${target} REUSE_FROM pellora_precompiled_qtcore)
    # Its moc file collection is empty for most test programs (their moc output is included by
    # their own source), and loading the precompiled header would take longer than compiling it.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# pellora_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [ENV VAR=value ...]
#                  [ARGS ...] [OWN_X_SERVER])
# Builds one QtTest executable over the simulated devices and registers it as one CTest with a
# pinned environment; ARGS go to the program (QtTest: the names of the test functions to run).
# OWN_X_SERVER: the program runs on an X server of its own (PELLORA_OWN_X_SERVER below), for a
# test that presses keys.
function(pellora_add_test)
    cmake_parse_arguments(T "OWN_X_SERVER" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV;ARGS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    # The simulated devices come as the chosen backend, which stands after every layer that calls it.
    list(TRANSFORM T_LIBS REPLACE "^pellora_hidsim$" pellora_hid_access)
    # The Linux test programs keep their libraries loaded (tests/support/KeepLoadedLibraries.cpp).
    target_link_libraries(${T_NAME} PRIVATE Qt5::Test pellora_test_headers
        $<TARGET_NAME_IF_EXISTS:pellora_keep_libraries> ${T_LIBS})
    pellora_hid_backend(${T_NAME} simulated)
    set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
    pellora_warnings(${T_NAME})
    pellora_test_code(${T_NAME})
    pellora_precompiled_qtcore(${T_NAME})
    set(_program ${T_NAME})
    if(T_OWN_X_SERVER)
        set(_program ${PELLORA_OWN_X_SERVER} $<TARGET_FILE:${T_NAME}>)
    endif()
    add_test(NAME ${T_NAME} COMMAND ${_program} ${T_ARGS})
    pellora_scale_test_times()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        LABELS "${T_LABELS}"
        ENVIRONMENT "${PELLORA_TEST_ENVIRONMENT};${T_ENV}")
    if("threads" IN_LIST T_LABELS AND TARGET pellora_threads_tests)
        add_dependencies(pellora_threads_tests ${T_NAME})
    endif()
endfunction()

# What runs a test program on an X server of its own, rather than on the test command's: key presses
# go to the active window, and on the shared server another test's window may take the keyboard
# focus at any moment. Usage: COMMAND ${PELLORA_OWN_X_SERVER} program [arguments...]
set(PELLORA_OWN_X_SERVER "${PROJECT_SOURCE_DIR}/tests/support/own-x-server.sh")

# The shared test fixtures' headers (tests/support), included as "tests/support/Name.h".
if(NOT TARGET pellora_test_headers)
    add_library(pellora_test_headers INTERFACE)
    pellora_publish_headers(pellora_test_headers tests/support)
endif()

# The environment every test runs in: no user settings, platform theme or style leaks in.
set(PELLORA_TEST_ENVIRONMENT
    "LC_ALL=C.UTF-8"
    "QT_QPA_PLATFORMTHEME="
    "QT_QUICK_CONTROLS_STYLE="
    "QT_SCALE_FACTOR=1"
    "QT_AUTO_SCREEN_SCALE_FACTOR=0"
    "QT_ENABLE_HIGHDPI_SCALING=0"
    "QT_LOGGING_RULES=qt.qpa.*=false"
    # No session bus: Qt's screen reader bridge looks for one in every program that shows a page,
    # and without an address libdbus would start one through the X server, racing the other tests.
    "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/pellora-test-session-bus"
    "QML_DISABLE_DISK_CACHE=1"
    # The machine-wide device lock in each test's runtime folder, never the machine's own: the
    # suites of several builds run side by side.
    "PELLORA_DEVICE_LOCK=pellora-devices.lock"
    # The journals the programs write stay in the build tree; a test that reads one gives its
    # programs folders of their own.
    "PELLORA_MACHINE_JOURNAL_DIR=${CMAKE_BINARY_DIR}/test-journal/machine-missing"
    "PELLORA_USER_JOURNAL_DIR=${CMAKE_BINARY_DIR}/test-journal/user")

# A test of a Qt-free Windows layer: SOURCES (paths below the source tree) cross-compiled with
# mingw-w64, against the headers LAYERS publish (pellora_publish_headers()), into NAME.exe and run under wine, in a wine prefix of its own below the build tree
# (tests/desktop/win32/run-under-wine.sh makes it). Without the cross-compiler the test fails and
# says what to install.
function(pellora_add_wine_test)
    cmake_parse_arguments(T "" "NAME;PREFIX;WHAT" "SOURCES;DEPENDS;LAYERS" ${ARGN})
    find_program(PELLORA_MINGW_CXX x86_64-w64-mingw32-g++)
    set(_exe "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.exe")
    if(PELLORA_MINGW_CXX)
        list(TRANSFORM T_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/")
        list(TRANSFORM T_DEPENDS PREPEND "${CMAKE_SOURCE_DIR}/")
        set(_includes "")
        foreach(_layer IN LISTS T_LAYERS)
            list(APPEND _includes -I "${PROJECT_BINARY_DIR}/include/${_layer}")
        endforeach()
        add_custom_command(
            OUTPUT "${_exe}"
            COMMAND "${PELLORA_MINGW_CXX}" -std=c++17 -O0 -static
                    -Wall -Wextra -Wpedantic -Wshadow -Werror
                    ${_includes} -o "${_exe}" ${T_SOURCES}
            DEPENDS ${T_SOURCES} ${T_DEPENDS}
            COMMENT "Cross-compiling ${T_WHAT}"
            VERBATIM)
        # The sanitizer builds never run it (no-asan): there it is built only when asked for.
        if(PELLORA_SANITIZE)
            add_custom_target(${T_NAME} DEPENDS "${_exe}")
        else()
            add_custom_target(${T_NAME} ALL DEPENDS "${_exe}")
        endif()
        add_test(NAME ${T_NAME}
                 COMMAND "${CMAKE_SOURCE_DIR}/tests/desktop/win32/run-under-wine.sh" "${_exe}"
                         "${CMAKE_BINARY_DIR}/wine/${T_PREFIX}")
    else()
        add_test(NAME ${T_NAME} COMMAND sh -c
                 "echo 'FAIL: x86_64-w64-mingw32-g++ is not installed (scripts/install-deps test)'; exit 1")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 180 LABELS "no-asan;processes")
    pellora_scale_test_times()
endfunction()

# A sanitizer build runs neither the benchmarks nor the tests labelled "no-asan" (scripts/test):
# their programs (a test's own, named as the test is, and the benchmarks' helpers and floors, named
# bench_* and *_floor) are left out of its default build, a tenth of what it compiled.
# `cmake --build <dir> --target <name>` still builds one.
function(pellora_leave_out_unrun_programs directory)
    get_directory_property(_targets DIRECTORY "${directory}" BUILDSYSTEM_TARGETS)
    list(FILTER _targets INCLUDE REGEX "^bench_|_floor$")
    get_directory_property(_tests DIRECTORY "${directory}" TESTS)
    foreach(_test IN LISTS _tests)
        get_test_property(${_test} LABELS _labels)
        if(TARGET ${_test} AND ("benchmark" IN_LIST _labels OR "no-asan" IN_LIST _labels))
            list(APPEND _targets ${_test})
        endif()
    endforeach()
    if(_targets)
        set_target_properties(${_targets} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
    get_directory_property(_subdirectories DIRECTORY "${directory}" SUBDIRECTORIES)
    foreach(_subdirectory IN LISTS _subdirectories)
        pellora_leave_out_unrun_programs("${_subdirectory}")
    endforeach()
endfunction()
