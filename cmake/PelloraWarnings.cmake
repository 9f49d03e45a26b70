# Warnings are errors in project code. Qt's and hidapi's headers come in as system headers through
# their imported targets, so they do not trip these flags.
option(PELLORA_WERROR "Treat warnings in project code as errors" ON)

function(pellora_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-qual -Wformat=2
        $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>)
    # Qt's logging macros are meant to be called with the category alone (qCWarning(lc) << ...),
    # which clang's pedantic mode counts as a GNU extension.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${target} PRIVATE -Wno-gnu-zero-variadic-macro-arguments)
    endif()
    if(PELLORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_URL_CAST_FROM_STRING
        QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_DEPRECATED_WARNINGS)
endfunction()
