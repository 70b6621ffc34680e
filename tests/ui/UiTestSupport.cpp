/*
 * Supports the UI tests by registering the test application and a listener at load, owning a
 * lazily created parent window, building toolbar resources and reading back painted pixels. The
 * parent lives in a function-local slot that parentWindow fills on first use. The listener empties
 * that slot after every test, releases mouse capture and pumps messages, so no window or pending
 * message carries into the next test.
 */
#include "UiTestSupport.h"

#include "PaintApi.h"
#include "Resources.h"
#include "TestApplication.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

namespace uitest {
namespace {

// A function-local static, so the slot exists before its first use, whether that comes from a test
// or from the listener.
std::unique_ptr<CWnd>& parentSlot() {
    static std::unique_ptr<CWnd> parent;
    return parent;
}

class CleanSlate : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (parentSlot()) {
            parentSlot()->DestroyWindow();
            parentSlot().reset();
        }
        ReleaseCapture();
        pump();
    }
};

// Runs during static initialisation, before any test; the listener is handed to Google Test, which
// owns and deletes it.
[[maybe_unused]] const bool registered = [] {
    dravo::test::addTestApplication("test_ui");
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return true;
}();

} // namespace

CWnd& parentWindow(SIZE size) {
    // The size counts only when the window is created; later calls in the same test return the
    // existing window whatever size they pass.
    if (!parentSlot()) {
        parentSlot() = std::make_unique<CWnd>();
        parentSlot()->CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE, 0, 0, size.cx, size.cy,
                               nullptr, nullptr);
    }
    return *parentSlot();
}

void registerToolbarResource(UINT id, SIZE imageSize, const std::vector<UINT>& buttons,
                             const std::vector<COLORREF>& colours) {
    // The resource table keeps pointers to the bytes.
    static std::deque<std::string> layouts;
    // A deque keeps earlier elements in place as it grows, so pointers already registered stay
    // valid.
    static std::deque<QByteArray> strips;
    // For a 16 x 15 image and buttons 1, 0, 2, the layout is 16 15, a newline, then 1 0 2 with a
    // trailing space, then a final newline.
    std::string layout = std::to_string(imageSize.cx) + " " + std::to_string(imageSize.cy) + "\n";
    for (UINT button : buttons)
        layout += std::to_string(button) + " ";
    layouts.push_back(layout + "\n");
    const int count = static_cast<int>(colours.size());
    QImage strip(imageSize.cx * count, imageSize.cy, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    for (int i = 0; i < count; ++i) {
        const COLORREF c = colours[static_cast<std::size_t>(i)];
        // Each image keeps a 3-pixel grey border, so a 16-pixel-wide image is filled at x = 3 to
        // 12.
        for (int y = 3; y < imageSize.cy - 3; ++y)
            for (int x = 3; x < imageSize.cx - 3; ++x)
                strip.setPixel(i * imageSize.cx + x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    // The PNG is written straight into the new deque element, whose bytes are then registered.
    QBuffer buffer(&strips.emplace_back());
    buffer.open(QIODevice::WriteOnly);
    strip.save(&buffer, "PNG");
    // Both blobs are registered under the same id, the text layout first and then the PNG strip.
    platform::registerResourceBlob(241, id, std::as_bytes(std::span(layouts.back().data(), layouts.back().size())));
    platform::registerResourceBlob(2, id, std::as_bytes(std::span(strips.back().constData(),
                                                                  static_cast<std::size_t>(strips.back().size()))));
}

COLORREF clientPixel(HWND hwnd, int x, int y) {
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT window;
    GetWindowRect(hwnd, &window);
    // The window image includes the non-client frame, so the point is shifted by the client
    // origin's offset from the window corner. For a window at left 100 whose client origin is at
    // 104, image column x + 4 is read.
    const QRgb p = platform::windowImage(hwnd)->pixel(x + origin.x - window.left, y + origin.y - window.top);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

} // namespace uitest
