#pragma once

#include <cstddef>

// PNG files compiled into the program by the build.
struct EmbeddedImage
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const EmbeddedImage kEmbeddedImages[];
extern const std::size_t kEmbeddedImageCount;
