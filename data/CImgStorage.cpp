/*
 * Reserves and commits one virtual-memory block per pixel buffer, released whole with VirtualFree.
 */
#include "CImgStorage.h"

#include "FileMapping.h"

namespace dravo::data::cimg {

void* allocPixels(std::size_t bytes) {
    // Zero bytes yields null without calling VirtualAlloc.
    return bytes == 0 ? nullptr : VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void freePixels(void* block) {
    if (block)
        VirtualFree(block, 0, MEM_RELEASE);
}

} // namespace dravo::data::cimg
