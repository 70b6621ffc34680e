#pragma once
// An application with its scene on a headless OpenGL context, a folder for
// the slice files a test writes, every message box captured and every
// progress stage observed (and cancellable) without windows.

#include "AppResources.h"
#include "CVolRenderApp.h"
#include "GlLabels.h"
#include "GlTest.h"
#include "GlVolumeData.h"
#include "LoadProgress.h"
#include "MessageBoxCapture.h"
#include "SliceFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace dravo::test {

// An 8-bit grey BMP whose pixel (x, y) (y counted from the bottom row) is
// value(x, y).
inline std::string greyBmp(int width, int height, const std::function<int(int, int)>& value,
                           std::int32_t pixelsPerMetre = 0)
{
    slicefiles::BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = 8;
    spec.palette = slicefiles::grayPalette();
    spec.pixelsPerMetre = pixelsPerMetre;
    const int rowBytes = (width + 3) & ~3;
    spec.bits.assign(static_cast<std::size_t>(rowBytes * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            spec.bits[static_cast<std::size_t>(y * rowBytes + x)] = static_cast<BYTE>(value(x, y));
    return slicefiles::makeBmp(spec);
}

inline std::string numbered(const std::string& prefix, int number, const std::string& ext)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return prefix + digits + "." + ext;
}

class DatasetTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        registerAppResources();
        app.createScene();
        GlVolumeData::initTransFunctTextures();
        LoadProgress::setObserver([this](const std::wstring& text, int step) {
            if (step < 0)
                stages.push_back(text);
            return cancel && cancel(text, step);
        });
    }
    void TearDown() override
    {
        // The labels are shared by every scene of the process.
        while (GlLabels::getNrLabels() > 0)
            GlLabels::deleteLabel(0);
        LoadProgress::setObserver({});
        GlVolumeData::setAllocationProbe(nullptr);
        GlVolumeData::releaseGlResources();
    }

    // Slices first .. first + count - 1 of a series of width x height whose
    // voxel (x, y) of slice k holds value(x, y, k).
    std::wstring writeSeries(const std::string& prefix, int count, int width = 4, int height = 4,
                             const std::function<int(int, int, int)>& value = {}, int first = 1,
                             std::int32_t pixelsPerMetre = 0)
    {
        for (int k = 0; k < count; ++k)
            writeFile(dir / numbered(prefix, first + k, "bmp"),
                      greyBmp(width, height,
                              [&](int x, int y) { return value ? value(x, y, k) : (x + y + k) % 256; },
                              pixelsPerMetre));
        return (dir / numbered(prefix, first, "bmp")).wstring();
    }

    bool open(const std::wstring& path, int xy = 100, int z = 100, int factor = 1, bool to8Bit = false,
              bool discrete = false, bool append = false)
    {
        return app.openDataset(path, 4, xy, z, factor, to8Bit, discrete, append);
    }

    std::vector<std::wstring> boxTexts() const
    {
        std::vector<std::wstring> texts;
        for (const platform::MessageBoxRequest& box : boxes.shown())
            texts.push_back(box.text);
        return texts;
    }

    // The load's temporary files still in the temporary folder.
    static int temporaryFiles()
    {
        int n = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sandboxDir() / "tmp"))
            if (entry.path().extension() == ".tmp")
                ++n;
        return n;
    }

    VolChannelMngr& channels() { return app.getVolChannelMngr(); }

    FreshRegistry registry;
    TempDir dir;
    CVolRenderApp app;
    platform::MessageBoxCapture boxes;
    std::vector<std::wstring> stages;
    std::function<bool(const std::wstring&, int)> cancel;
};

} // namespace dravo::test
