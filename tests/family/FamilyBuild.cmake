# Configures and builds the program with the third family of ExtraFamily.h (SOURCE_DIR, BINARY_DIR,
# FAMILY, GENERATOR; LAUNCHER: the compiler launcher of the build that runs it, if any), then runs
# that build's tst_extrafamily. The build is unoptimised and without debugging information: what it
# proves is where a family is declared, and it compiles a fifth faster so. Its one test program
# is compiled without the precompiled Qt Core, which would cost more than it saves there.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
            -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0
            -DPELLORA_EXTRA_FAMILY=${FAMILY} -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
            "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}" "-DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER}"
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the build with the third family does not configure")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" --parallel 4
            --target tst_extrafamily pellora-demo
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the build with the third family does not build:\n${output}")
endif()
execute_process(COMMAND "${BINARY_DIR}/tests/family/tst_extrafamily" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "tst_extrafamily failed in the build with the third family")
endif()
