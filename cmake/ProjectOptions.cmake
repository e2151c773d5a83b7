# Warnings and sanitizers as interface targets, applied only to our own targets.
add_library(quorvane_options INTERFACE)
# For C++ only: the Windows resource compiler takes none of them.
target_compile_options(quorvane_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Werror>)
# GCC 12 at -O3 reports std::string's operator+ as an overlapping memcpy (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(quorvane_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()

if(QUORVANE_SANITIZE)
    target_compile_options(quorvane_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(quorvane_options INTERFACE -fsanitize=address,undefined)
endif()
