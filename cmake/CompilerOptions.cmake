# One interface target with the warnings and strict Qt flags that every target of ours links.
add_library(vorlix_options INTERFACE)
target_compile_options(vorlix_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_compile_definitions(vorlix_options INTERFACE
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
