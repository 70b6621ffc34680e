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
    EXPECT_NE(static_cast<void*>(bytes), block);
    EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0\0\0", 6), 0) << "zero-filled";
    std::memcpy(bytes, "hello", 6);
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS});
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_LOCKED});
    EXPECT_STREQ(static_cast<char*>(GlobalLock(block)), "hello");
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, FixedBlocksAreTheirAddressAndStaleHandlesFail) {
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 0);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(GlobalLock(fixed), fixed);
    EXPECT_EQ(GlobalSize(fixed), 0u);
    EXPECT_EQ(GlobalFree(fixed), nullptr);

    HGLOBAL moveable = GlobalAlloc(GHND, 4);
    GlobalFree(moveable);
    for (HGLOBAL stale : {fixed, moveable}) {
        SetLastError(0);
        EXPECT_EQ(GlobalLock(stale), nullptr);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        EXPECT_EQ(GlobalSize(stale), 0u);
        EXPECT_FALSE(GlobalUnlock(stale));
        EXPECT_EQ(GlobalFree(stale), stale) << "a failed free returns the handle";
    }
}
