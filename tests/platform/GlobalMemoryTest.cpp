/*
 * Checks the Win32 global-memory calls as the platform layer provides them. A moveable handle
 * differs from the address GlobalLock returns and keeps a lock count, while a fixed handle is its
 * own address. Freed handles fail every later call with ERROR_INVALID_HANDLE. GlobalReAlloc keeps
 * the contents, zero-fills growth, and refuses to move a fixed block unless GMEM_MOVEABLE is
 * passed. Each test unlocks a block before freeing it.
 */
#include "GlobalMemory.h"
#include "LastError.h"
#include "WinErrors.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GlobalMemory, MoveableBlocksAreReachedByLockingAndCountTheirLocks) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 6u);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    // The handle of a moveable block is not a pointer; only GlobalLock yields its bytes.
    EXPECT_NE(static_cast<void*>(bytes), block);
    EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0\0\0", 6), 0) << "zero-filled";
    std::memcpy(bytes, "hello", 6);
    // A second lock returns the same address and raises the lock count to two.
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
    // Unlocking to zero returns FALSE but leaves ERROR_SUCCESS, which is how a caller tells a
    // final unlock from a failure.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS});
    // Unlocking past zero also returns FALSE, this time with ERROR_NOT_LOCKED.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_LOCKED});
    EXPECT_STREQ(static_cast<char*>(GlobalLock(block)), "hello");
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, FixedBlocksAreTheirAddressAndStaleHandlesFail) {
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 0);
    ASSERT_NE(fixed, nullptr);
    // A fixed block locks to its own handle, even when its size is zero.
    EXPECT_EQ(GlobalLock(fixed), fixed);
    EXPECT_EQ(GlobalSize(fixed), 0u);
    EXPECT_EQ(GlobalFree(fixed), nullptr);

    HGLOBAL moveable = GlobalAlloc(GHND, 4);
    GlobalFree(moveable);
    // Both the fixed and the moveable handle are now freed and must fail alike; SetLastError(0)
    // first shows that each call sets the error itself.
    for (HGLOBAL stale : {fixed, moveable}) {
        SetLastError(0);
        EXPECT_EQ(GlobalLock(stale), nullptr);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        EXPECT_EQ(GlobalSize(stale), 0u);
        EXPECT_FALSE(GlobalUnlock(stale));
        EXPECT_EQ(GlobalFree(stale), stale) << "a failed free returns the handle";
    }
}

TEST(GlobalMemory, ReallocationKeepsTheContentsAndTheRulesOfEachKind) {
    // A moveable block keeps its handle; the bytes added are zero.
    HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(moveable), "abc", 4);
    GlobalUnlock(moveable);
    EXPECT_EQ(GlobalReAlloc(moveable, 8, GMEM_MOVEABLE), moveable);
    EXPECT_EQ(GlobalSize(moveable), 8u);
    const char* bytes = static_cast<const char*>(GlobalLock(moveable));
    EXPECT_EQ(std::memcmp(bytes, "abc\0\0\0\0\0", 8), 0);
    GlobalUnlock(moveable);
    GlobalFree(moveable);

    // A fixed block grows only when it may move, and its handle follows it;
    // the old handle is then stale.
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 2);
    std::memcpy(fixed, "x", 2);
    // A flag value of 0 forbids moving, so growth fails and returns null while the block stays
    // valid.
    EXPECT_EQ(GlobalReAlloc(fixed, 16, 0), nullptr);
    EXPECT_EQ(GlobalSize(fixed), 2u) << "unchanged by the refusal";
    EXPECT_EQ(GlobalReAlloc(fixed, 1, 0), fixed) << "shrinks in place";
    HGLOBAL moved = GlobalReAlloc(fixed, 16, GMEM_MOVEABLE);
    ASSERT_NE(moved, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(moved)), "x");
    EXPECT_EQ(GlobalSize(moved), 16u);
    // Whether the block moved depends on the allocator; only a moved block leaves the old handle
    // stale.
    if (moved != fixed) {
        EXPECT_EQ(GlobalSize(fixed), 0u);
    }
    GlobalFree(moved);

    SetLastError(0);
    // The freed handle cannot be reallocated.
    EXPECT_EQ(GlobalReAlloc(moved, 4, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}
