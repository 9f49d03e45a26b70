# pellora_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [ENV VAR=value ...])
# Builds one QtTest executable and registers it as one CTest with a pinned environment.
function(pellora_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt5::Test ${T_LIBS})
    set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
    pellora_warnings(${T_NAME})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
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
    "QML_DISABLE_DISK_CACHE=1")
