// The compression options dialog, driven by keys while its own loop runs.

#include "AviCompressors.h"

#include "InputTranslation.h"
#include "MessageApi.h"
#include "Paths.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Keys for the timer callback to send, with g_next indexing the next one; they are globals because
// a TIMERPROC receives no user data.
std::vector<UINT> g_keys;
size_t g_next = 0;

// One key a tick, to the dialog's focused list.
void pressNextKey(HWND, UINT, UINT_PTR, DWORD) {
    // When the queue is used up, the timer keeps firing until it is killed, and each extra tick
    // does nothing.
    if (g_next >= g_keys.size())
        return;
    const UINT vk = g_keys[g_next++];
    platform::keyInput(vk, true, false);
    platform::keyInput(vk, false, false);
}

BOOL chooseWithKeys(PAVISTREAM stream, std::vector<UINT> keys, AVICOMPRESSOPTIONS& options) {
    g_keys = std::move(keys);
    g_next = 0;
    // A thread timer with no window is dispatched by whatever message loop runs on this thread,
    // including the dialog's own modal loop, so a key arrives every 20 ms while AVISaveOptions
    // blocks.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, pressNextKey);
    AVICOMPRESSOPTIONS* pointer = &options;
    // One stream and one options pointer; the result is TRUE when the dialog is accepted and FALSE
    // when it is cancelled.
    const BOOL chosen = AVISaveOptions(nullptr, 0, 1, &stream, &pointer);
    KillTimer(nullptr, timer);
    // If this fails, the dialog closed before all queued keys reached it.
    EXPECT_EQ(g_next, g_keys.size()) << "the dialog ended before every key was pressed";
    return chosen;
}

TEST(CompressionDialog, ListsTheCodecsAndTakesTheSelectedOneOrCancels) {
    const auto app = dravo::test::makeTestApplication("test_movie");
    // The codecs offered are those for the stream's frames.
    dravo::test::TempDir dir;
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenW(&file, platform::fromNativePath((dir / "a.avi").string()).c_str(), OF_WRITE | OF_CREATE,
                           nullptr),
              AVIERR_OK);
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    // dwRate / dwScale = 1000000 / 40000 gives 25 frames per second, which matches the size and
    // rate passed to aviCompressors below.
    info.dwScale = 40000;
    info.dwRate = 1000000;
    info.rcFrame = RECT{0, 0, 64, 48};
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
    const auto& offered = platform::aviCompressors(64, 48, 40000, 1000000);
    ASSERT_GE(offered.size(), 2u);
    EXPECT_EQ(offered[0].handler, comptypeDIB);

    // The current choice starts selected; Down and Enter take the next one.
    AVICOMPRESSOPTIONS options{};
    options.fccHandler = comptypeDIB;
    EXPECT_TRUE(chooseWithKeys(stream, {VK_DOWN, VK_RETURN}, options));
    EXPECT_EQ(options.fccHandler, offered[1].handler);

    options.fccHandler = comptypeDIB;
    // Escape cancels, so the options keep the handler set just before.
    EXPECT_FALSE(chooseWithKeys(stream, {VK_DOWN, VK_ESCAPE}, options));
    EXPECT_EQ(options.fccHandler, comptypeDIB);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

} // namespace
