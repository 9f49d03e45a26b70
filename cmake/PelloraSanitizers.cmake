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
