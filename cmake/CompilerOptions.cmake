# One interface target with the warnings and strict Qt flags that every target of ours links.
option(VORLIX_WERROR "Treat compiler warnings as errors" OFF)

add_library(vorlix_options INTERFACE)
target_compile_options(vorlix_options INTERFACE
    -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
    -Woverloaded-virtual -Wnon-virtual-dtor -Wshadow)
if(VORLIX_WERROR)
    target_compile_options(vorlix_options INTERFACE -Werror)
endif()
# Every conversion between bytes and text says which encoding it means.
target_compile_definitions(vorlix_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_DISABLE_DEPRECATED_UP_TO=0x060400
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_NO_FOREACH)
if(VORLIX_SANITIZE)
    target_compile_options(vorlix_options INTERFACE -fsanitize=${VORLIX_SANITIZE} -fno-omit-frame-pointer)
    target_link_options(vorlix_options INTERFACE -fsanitize=${VORLIX_SANITIZE})
endif()

# Our shared libraries call their own functions directly rather than through the dynamic
# linker, and carry no dependency they do not use: both make the program start sooner.
set(VORLIX_SHARED_LINK_OPTIONS -Wl,--as-needed -Wl,-Bsymbolic-functions)
