# -DPELLORA_SANITIZE=address,undefined or -DPELLORA_SANITIZE=thread builds everything with those
# sanitizers. The test command runs the suite once plain and once per sanitizer build.
set(PELLORA_SANITIZE "" CACHE STRING "Comma-separated -fsanitize= list, empty for none")

if(PELLORA_SANITIZE)
    set(_san_flags -fsanitize=${PELLORA_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_compile_options(${_san_flags})
    add_link_options(-fsanitize=${PELLORA_SANITIZE})
    if(PELLORA_SANITIZE MATCHES "thread")
        set(PELLORA_SANITIZER_KIND "thread")
    else()
        set(PELLORA_SANITIZER_KIND "address")
    endif()
else()
    set(PELLORA_SANITIZER_KIND "none")
endif()

# -DPELLORA_FUZZ=ON (with clang) builds the libFuzzer targets of tests/fuzz, and instruments all
# code for them. The test command builds them in a configuration of their own.
option(PELLORA_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(PELLORA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "PELLORA_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++-14)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
