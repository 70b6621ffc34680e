#pragma once
// The pixel blocks of owned CImg images: one committed, zeroed block of
// virtual memory per image, so that releasing an image is one call.

#include <cstddef>

namespace dravo::data::cimg {

// Null when the block cannot be had.
void* allocPixels(std::size_t bytes);
void freePixels(void* block);

} // namespace dravo::data::cimg
