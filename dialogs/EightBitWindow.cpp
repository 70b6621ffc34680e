/*
 * Implements the shared 8-bit conversion helpers. applyWindow, driven by the Apply button, refills
 * the preview through fillPreview, which maps each value with previewValue; enableApply marks the
 * preview stale after each change to the window.
 */
#include "EightBitWindow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eightbit {

int truncToInt(double v) {
    if (std::isnan(v))
        return 0;
    // Clamping in double before the cast keeps an out-of-range value from an undefined conversion.
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

std::uint8_t previewValue(std::int64_t v, std::int64_t low, std::int64_t high) {
    const std::int64_t width = high - low + 1;
    if (width <= 0)
        return 0;
    // With low 0 and high 4095 the width is 4096, so v = 2048 gives 2048 * 256 / 4096 = 128.
    const double p = static_cast<double>(v - low) * 256.0 / static_cast<double>(width);
    return static_cast<std::uint8_t>(std::clamp(p, 0.0, 255.0));
}

void fillPreview(CDib& picture, int width, int height, std::int64_t low, std::int64_t high,
                 const std::function<std::int64_t(int x, int row)>& value) {
    if (picture.getSize() != CSize(width, height) || !picture.getHeader() || picture.getHeader()->biBitCount != 8)
        picture.create(CSize(width, height), 8);
    BYTE* bits = picture.getBits();
    if (!bits)
        return;
    // Rows of an 8-bit DIB are padded to a multiple of four bytes: a width of 10 gives a stride of
    // 12.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    for (int row = 0; row < height; ++row) {
        std::uint8_t* out = bits + static_cast<std::size_t>(row) * stride;
        for (int x = 0; x < width; ++x)
            out[x] = previewValue(value(x, row), low, high);
    }
}

void enableApply(CWnd& dialog, bool& applyPending) {
    applyPending = true;
    if (CWnd* apply = dialog.GetDlgItem(controls::IDC_APPLY))
        apply->EnableWindow(TRUE);
}

void applyWindow(CWnd& dialog, bool& applyPending, CImgWnd& preview, int width, int height, std::int64_t low,
                 std::int64_t high, const std::function<std::int64_t(int x, int row)>& value) {
    if (!applyPending)
        return;
    applyPending = false;
    if (CWnd* apply = dialog.GetDlgItem(controls::IDC_APPLY))
        apply->EnableWindow(FALSE);
    fillPreview(preview.m_image, width, height, low, high, value);
    // UpdateWindow paints the new picture at once instead of waiting for the next paint message.
    preview.Invalidate(TRUE);
    preview.UpdateWindow();
}

} // namespace eightbit
