// The compression options dialog, driven by keys while its own loop runs.

#include "AviCompressors.h"

#include "InputTranslation.h"
#include "MessageApi.h"
#include "WindowApi.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

std::vector<UINT> g_keys;
size_t g_next = 0;

// One key a tick, to the dialog's focused list.
void pressNextKey(HWND, UINT, UINT_PTR, DWORD) {
    if (g_next >= g_keys.size())
        return;
    const UINT vk = g_keys[g_next++];
    platform::keyInput(vk, true, false);
    platform::keyInput(vk, false, false);
}

BOOL chooseWithKeys(std::vector<UINT> keys, AVICOMPRESSOPTIONS& options) {
    g_keys = std::move(keys);
    g_next = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, pressNextKey);
    AVICOMPRESSOPTIONS* pointer = &options;
    const BOOL chosen = AVISaveOptions(nullptr, 0, 1, nullptr, &pointer);
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_next, g_keys.size()) << "the dialog ended before every key was pressed";
    return chosen;
}

TEST(CompressionDialog, ListsTheCodecsAndTakesTheSelectedOneOrCancels) {
    int argc = 1;
    char name[] = "test_movie";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const auto& offered = platform::aviCompressors();
    ASSERT_GE(offered.size(), 2u);
    EXPECT_EQ(offered[0].handler, comptypeDIB);
    EXPECT_NE(platform::findAviCompressor(mmioFOURCC('M', 'J', 'P', 'G')), nullptr);

    // The current choice starts selected; Down and Enter take the next one.
    AVICOMPRESSOPTIONS options{};
    options.fccHandler = comptypeDIB;
    EXPECT_TRUE(chooseWithKeys({VK_DOWN, VK_RETURN}, options));
    EXPECT_EQ(options.fccHandler, offered[1].handler);

    options.fccHandler = comptypeDIB;
    EXPECT_FALSE(chooseWithKeys({VK_DOWN, VK_ESCAPE}, options));
    EXPECT_EQ(options.fccHandler, comptypeDIB);
}

} // namespace
