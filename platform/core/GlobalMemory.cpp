#include "GlobalMemory.h"

#include "LastError.h"
#include "WinErrors.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace {

struct Block {
    std::unique_ptr<std::byte[]> data;
    SIZE_T size = 0;
    bool moveable = false;
    int locks = 0;
};

struct Blocks {
    std::mutex mutex;
    // Keyed by handle. A moveable block's handle is the address of its
    // Block record, which no data address can equal while it lives.
    std::map<HGLOBAL, std::unique_ptr<Block>> byHandle;
};

Blocks& blocks() {
    static Blocks* const instance = new Blocks;
    return *instance;
}

Block* find(HGLOBAL handle) {
    const auto it = blocks().byHandle.find(handle);
    if (it == blocks().byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    auto block = std::make_unique<Block>();
    // One byte at least, so that even an empty block has an address of its
    // own to serve as a fixed block's handle.
    block->data.reset(new (std::nothrow) std::byte[bytes ? bytes : 1]);
    if (!block->data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memset(block->data.get(), 0, bytes ? bytes : 1);
    block->size = bytes;
    block->moveable = (flags & GMEM_MOVEABLE) != 0;
    HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block.get()) : static_cast<HGLOBAL>(block->data.get());
    std::lock_guard lock(blocks().mutex);
    blocks().byHandle.emplace(handle, std::move(block));
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
    std::lock_guard lock(blocks().mutex);
    Block* block = find(handle);
    if (!block)
        return nullptr;
    if (block->moveable)
        ++block->locks;
    return block->data.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
    std::lock_guard lock(blocks().mutex);
    Block* block = find(handle);
    if (!block)
        return FALSE;
    if (block->moveable && block->locks > 0) {
        SetLastError(ERROR_SUCCESS);
        return --block->locks > 0 ? TRUE : FALSE;
    }
    SetLastError(block->moveable ? ERROR_NOT_LOCKED : ERROR_SUCCESS);
    return FALSE;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
    std::lock_guard lock(blocks().mutex);
    Block* block = find(handle);
    if (!block)
        return nullptr;
    if (!block->moveable && !(flags & GMEM_MOVEABLE)) {
        // A fixed block that may not move can only shrink in place.
        if (bytes > block->size) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        block->size = bytes;
        return handle;
    }
    std::unique_ptr<std::byte[]> data(new (std::nothrow) std::byte[bytes ? bytes : 1]);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memset(data.get(), 0, bytes ? bytes : 1);
    std::memcpy(data.get(), block->data.get(), std::min(bytes, block->size));
    block->data = std::move(data);
    block->size = bytes;
    if (block->moveable)
        return handle;
    // A fixed block's handle is its address, which has changed.
    auto node = blocks().byHandle.extract(handle);
    node.key() = static_cast<HGLOBAL>(node.mapped()->data.get());
    const HGLOBAL moved = node.key();
    blocks().byHandle.insert(std::move(node));
    return moved;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    std::lock_guard lock(blocks().mutex);
    if (!find(handle))
        return handle;
    blocks().byHandle.erase(handle);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    std::lock_guard lock(blocks().mutex);
    const Block* block = find(handle);
    return block ? block->size : 0;
}
