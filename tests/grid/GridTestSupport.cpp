/*
 * Implements the grid tests' helpers: a client area read back pixel by pixel, an optional PNG of a
 * window, and the recorded events as one string.
 */
#include "GridTestSupport.h"

#include "InputApi.h"
#include "MessageApi.h"
#include "PaintApi.h"
#include "WindowApi.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace gridtest {

std::vector<COLORREF> clientPixels(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    std::vector<COLORREF> pixels;
    // Row by row from the client's top left, so pixel (x, y) lands at index y * width + x.
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.push_back(clientPixel(hwnd, x, y));
    return pixels;
}

void savePngIfAsked(HWND hwnd, const char* name) {
    const char* folder = std::getenv("DRAVO_GRID_PNGS");
    if (folder && *folder)
        platform::windowImage(hwnd)->save(QString::fromUtf8(folder) + "/" + name + ".png");
}

std::string RecordingGrid::joined() const {
    std::string out;
    for (const auto& e : events)
        out += (out.empty() ? "" : "; ") + e;
    return out;
}

} // namespace gridtest
