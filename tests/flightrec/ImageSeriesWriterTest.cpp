/*
 * Tests ImageSeriesWriter through the Save callback it is built with. Each test hands it a
 * callback that records, under a mutex, every path and bitmap width it is given, and whether it
 * ran on a thread other than the test's. The first test writes twenty bitmaps and checks their
 * order and pairing after finish, and again once the writer is destroyed. The second makes one
 * path throw, then checks that the exception reaches the caller and that nothing from that frame
 * on is saved.
 */
#include "ImageSeriesWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Image i is made i pixels wide, so the saved widths show which bitmap went with which path.
std::unique_ptr<Gdiplus::Bitmap> image(int width)
{
    return std::make_unique<Gdiplus::Bitmap>(width, 1, Gdiplus::PixelFormat24bppRGB);
}

// What the writer saved, from its own thread.
struct Saved {
    std::mutex mutex;
    std::vector<std::wstring> paths;
    std::vector<UINT> widths;
    bool offTheCaller = true;
    std::thread::id caller = std::this_thread::get_id();

    // The callback captures this, so the Saved must outlive the writer. A path equal to failOn
    // throws before anything is recorded.
    ImageSeriesWriter::Save save(const std::wstring& failOn = {})
    {
        return [this, failOn](Gdiplus::Bitmap& bitmap, const std::wstring& path) {
            std::lock_guard lock(mutex);
            // This stays true only while every call runs on a thread other than the one that built
            // Saved.
            offTheCaller = offTheCaller && std::this_thread::get_id() != caller;
            if (path == failOn)
                throw std::runtime_error("disk gone");
            paths.push_back(path);
            widths.push_back(bitmap.GetWidth());
        };
    }
};

TEST(ImageSeriesWriter, WritesEveryImageInOrderOffTheCallersThread)
{
    Saved saved;
    std::vector<std::wstring> expected;
    {
        ImageSeriesWriter writer(saved.save(), 2);
        for (int i = 1; i <= 20; ++i) {
            expected.push_back(L"frame" + std::to_wstring(i));
            writer.write(image(i), expected.back());
        }
        // The checks below read the vectors without waiting, so finish must return only after all
        // twenty images are saved.
        writer.finish();
        EXPECT_EQ(saved.paths, expected);
        // Each image goes with its own name.
        for (std::size_t i = 0; i < saved.widths.size(); ++i)
            EXPECT_EQ(saved.widths[i], i + 1);
        EXPECT_TRUE(saved.offTheCaller);

        // Images given after a finish are written too, and so is what still
        // waits when the writer goes.
        writer.write(image(1), L"late");
        expected.push_back(L"late");
    }
    EXPECT_EQ(saved.paths, expected);
}

TEST(ImageSeriesWriter, AFailedSaveReachesTheCallerAndEndsTheSeries)
{
    Saved saved;
    ImageSeriesWriter writer(saved.save(L"frame3"), 1);
    bool thrown = false;
    try {
        for (int i = 1; i <= 10; ++i)
            writer.write(image(1), L"frame" + std::to_wstring(i));
        // The throw may come out of write or out of finish, depending on when the writer's thread
        // reaches frame3; the catch takes either.
        writer.finish();
    } catch (const std::runtime_error& e) {
        thrown = true;
        EXPECT_STREQ(e.what(), "disk gone");
    }
    EXPECT_TRUE(thrown);
    // A second finish after the failure must return without throwing, or the test would end here.
    writer.finish();
    std::lock_guard lock(saved.mutex);
    // Frames 4 to 10 were never saved.
    EXPECT_EQ(saved.paths, (std::vector<std::wstring>{L"frame1", L"frame2"}));
}

} // namespace
