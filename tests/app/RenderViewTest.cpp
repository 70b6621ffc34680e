// The render view inside the running application: the whole start-up, a
// real window (a pbuffer on the offscreen platform) and input through the
// window layer's queue.

#include "CMainFrame.h"
#include "CRenderView.h"
#include "CVolRenderApp.h"
#include "CursorApi.h"
#include "GlScene.h"
#include "GlWindowTest.h"
#include "InputApi.h"
#include "InputTranslation.h"
#include "MessageBoxCapture.h"
#include "PrintApi.h"
#include "PrivateMessages.h"
#include "RunningApp.h"
#include "TestSupport.h"
#include "ViewBackgroundSettings.h"
#include "VirtualKeys.h"
#include "Win32.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QImageReader>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

namespace {

// No channel is 0 or 255, so a white page or a black, uncleared buffer cannot pass for the view's
// background. RGB packs red into the low byte.
constexpr COLORREF kBackground = RGB(200, 30, 60);

// The commands the main window received while the test ran.
std::vector<UINT>* receivedCommands = nullptr;
// Holds the frame's procedure from before subclassing; recordCommands forwards every message to
// it, so the frame keeps working.
WNDPROC frameProcedure = nullptr;

// Records the command id from the low word of wParam only while receivedCommands points at a
// vector, then passes the message on unchanged.
LRESULT recordCommands(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && receivedCommands)
        receivedCommands->push_back(LOWORD(wParam));
    return CallWindowProcW(frameProcedure, hwnd, message, wParam, lParam);
}

// Pixels come as 0xRRGGBB with red in bits 16–23, while a COLORREF has red in its low byte, so
// each channel is unpacked and compared on its own. 0xC81E3C matches RGB(200, 30, 60) exactly.
bool near(std::uint32_t rgb, COLORREF expected, int tolerance = 6)
{
    const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    return std::abs(r - GetRValue(expected)) <= tolerance && std::abs(g - GetGValue(expected)) <= tolerance &&
           std::abs(b - GetBValue(expected)) <= tolerance;
}

// Starts the whole application for each test and stops it afterwards, so no state carries from one
// test into the next.
class RenderViewTest : public dravo::test::RunningApp {
protected:
    void SetUp() override
    {
        // If start-up fails, SetUp stops here and gtest skips the test body.
        ASSERT_NO_FATAL_FAILURE(startApp());
        // Message boxes are captured rather than shown, so tests can read their text and style
        // without blocking.
        m_boxes = std::make_unique<platform::MessageBoxCapture>();
        // A fixed frame size makes the client size, and with it every measured pixel position, the
        // same on each run.
        m_frame->SetWindowPos(nullptr, 40, 30, 443, 380, SWP_NOZORDER);
        // The view alone between toolbar and status bar, as these tests
        // measure it.
        m_frame->ShowControlBar(&m_frame->getTransFunctEditorBar(), FALSE, FALSE);
        m_frame->ShowControlBar(&m_frame->getViewOptionsBar(), FALSE, FALSE);
        m_app->getViewBackgroundSettings().setBckgrndType(ViewBackgroundSettings::colorFill);
        m_app->getViewBackgroundSettings().setBckgrndColor(kBackground);
        // Pumping lets the hidden bars and new settings take effect before the first redraw.
        pump();
        redraw();
    }

    void TearDown() override
    {
        // The capture is released before the app stops, the reverse of SetUp's order.
        m_boxes.reset();
        stopApp();
    }

    void redraw() { m_frame->redrawView(); }

    GlScene& scene() { return m_app->getScene(); }
    HWND viewWindow() const { return m_view->m_hWnd; }

    CRect client() const
    {
        CRect r;
        m_view->GetClientRect(&r);
        return r;
    }

    // The platform input calls take screen coordinates, so client points are converted first.
    POINT onScreen(POINT p) const
    {
        ClientToScreen(viewWindow(), &p);
        return p;
    }

    void press(platform::MouseButton button, POINT at)
    {
        // Moving before pressing puts the pointer at the press point, so hover handling and the
        // press agree on the position.
        platform::mouseInput(onScreen(at), platform::MouseAction::Move, platform::MouseButton::None);
        platform::mouseInput(onScreen(at), platform::MouseAction::Press, button);
        // Pumping delivers the queued input, so the view's state can be checked right after the
        // call.
        pump();
    }
    void moveTo(POINT at)
    {
        platform::mouseInput(onScreen(at), platform::MouseAction::Move, platform::MouseButton::None);
        pump();
    }
    void release(platform::MouseButton button, POINT at)
    {
        platform::mouseInput(onScreen(at), platform::MouseAction::Release, button);
        pump();
    }
    void key(UINT virtualKey, bool down)
    {
        platform::keyInput(virtualKey, down, false);
        pump();
    }

    // Recomputed on each call from the current client rectangle.
    POINT centre() const { return POINT{client().Width() / 2, client().Height() / 2}; }

    std::unique_ptr<platform::MessageBoxCapture> m_boxes;
};

TEST_F(RenderViewTest, TheViewShowsTheRenderedScene)
{
    const CRect r = client();
    // The points sit two pixels inside the edges, so no border or edge pixel is sampled.
    for (POINT p : {POINT{2, 2}, POINT{r.Width() - 3, r.Height() - 3}})
        EXPECT_TRUE(near(dravo::test::clientPixel(viewWindow(), p.x, p.y), kBackground))
            << std::hex << dravo::test::clientPixel(viewWindow(), p.x, p.y);

    // A new colour after a redraw shows that the view reads the setting on each draw.
    m_app->getViewBackgroundSettings().setBckgrndColor(RGB(0, 0, 255));
    redraw();
    EXPECT_TRUE(near(dravo::test::clientPixel(viewWindow(), 2, 2), RGB(0, 0, 255)));
}

TEST_F(RenderViewTest, ALeftDragMovesTheVolumeWithTheCaptureAndEndsWithTheRelease)
{
    // Object mode is the start-up mode that the rest of this test relies on.
    ASSERT_EQ(m_app->getInteractionMode(), 1);
    const CglXYZ<float> before = scene().getVolume().getTranslation();
    press(platform::MouseButton::Left, centre());
    // In these tests the drag button is 1 for left, 2 for middle, 3 for right and 0 when no drag
    // runs.
    EXPECT_EQ(m_view->getDragButton(), 1);
    EXPECT_EQ(GetCapture(), viewWindow());
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(131)));
    EXPECT_EQ(GlScene::getOperation(), 10);

    // Moving 30 pixels right and 20 up changes both axes, so both must differ.
    moveTo(POINT{centre().x + 30, centre().y - 20});
    const CglXYZ<float> after = scene().getVolume().getTranslation();
    EXPECT_NE(after.x, before.x);
    EXPECT_NE(after.y, before.y);

    // Another button's release leaves the drag running.
    release(platform::MouseButton::Right, POINT{centre().x + 30, centre().y - 20});
    // Only the release of the button that started the drag ends it.
    EXPECT_EQ(m_view->getDragButton(), 1);
    release(platform::MouseButton::Left, POINT{centre().x + 30, centre().y - 20});
    EXPECT_EQ(m_view->getDragButton(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // The release frees the capture and returns the scene operation to 0.
    EXPECT_EQ(GlScene::getOperation(), 0);
    // The view's value tooltip has no window to follow the drag with.
    EXPECT_EQ(m_view->getTrackTooltip().window(), nullptr);
    EXPECT_FALSE(m_view->getTrackTooltip().isActive());
}

TEST_F(RenderViewTest, APlainLeftPressInCameraModeDragsTheViewAngleWithTheMagnifier)
{
    // In camera mode a plain left press is code 20, and the scene enters state 21, which
    // leftDragCursor maps to the zoom cursor.
    m_app->setInteractionMode(0);
    const float fov = scene().getView().getFovAngle();
    press(platform::MouseButton::Left, centre());
    EXPECT_EQ(GlScene::getOperation(), 21);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(1044)));
    moveTo(POINT{centre().x + 40, centre().y});
    // Dragging 40 pixels to the right narrows the field of view.
    EXPECT_LT(scene().getView().getFovAngle(), fov);
    release(platform::MouseButton::Left, POINT{centre().x + 40, centre().y});
}

TEST_F(RenderViewTest, PressesOnHiddenOrMissedObjectsStartNothing)
{
    // Alt+left with the cutting shape hidden: not even the capture.
    ASSERT_FALSE(scene().getCuttingShape()->isVisible());
    // Alt is VK_MENU; the Alt press needs the cutting shape, which is hidden here.
    key(VK_MENU, true);
    press(platform::MouseButton::Left, centre());
    EXPECT_EQ(m_view->getDragButton(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    release(platform::MouseButton::Left, centre());
    key(VK_MENU, false);

    // Shift+middle is no press in any mode.
    key(VK_SHIFT, true);
    // Shift+middle is ignored in every mode in the press table.
    press(platform::MouseButton::Middle, centre());
    EXPECT_EQ(m_view->getDragButton(), 0);
    release(platform::MouseButton::Middle, centre());

    // Shift+left in a corner picks no face of the clipping box.
    ASSERT_TRUE(scene().getClipPlanes().isVisible());
    // Shift is still down from above, so this is Shift+left, which needs a face of the clipping
    // box; the corner misses the box.
    press(platform::MouseButton::Left, POINT{2, 2});
    EXPECT_EQ(m_view->getDragButton(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    release(platform::MouseButton::Left, POINT{2, 2});
    key(VK_SHIFT, false);
}

TEST_F(RenderViewTest, AltDragsTheCuttingShapeOnceItIsShown)
{
    // Showing the shape meets the press's need for the cutting shape.
    scene().getCuttingShape()->setVisible(true);
    const CglXYZ<float> before = scene().getCuttingShape()->getTranslation();
    key(VK_MENU, true);
    press(platform::MouseButton::Left, centre());
    // Alt is let go before the move, and the drag continues, so the modifier is read only at the
    // press.
    key(VK_MENU, false);
    EXPECT_EQ(GlScene::getOperation(), 13);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(131)));
    moveTo(POINT{centre().x + 25, centre().y});
    release(platform::MouseButton::Left, POINT{centre().x + 25, centre().y});
    EXPECT_NE(scene().getCuttingShape()->getTranslation().x, before.x);
}

TEST_F(RenderViewTest, MiddleAndRightPressesCaptureEvenWhenTheSceneStartsNothing)
{
    // Light mode's middle press moves nothing but holds the mouse.
    m_app->setInteractionMode(2);
    // Code 0 starts no scene operation, yet the view still captures the mouse and records the drag
    // button.
    press(platform::MouseButton::Middle, centre());
    EXPECT_EQ(m_view->getDragButton(), 2);
    EXPECT_EQ(GetCapture(), viewWindow());
    EXPECT_EQ(GlScene::getOperation(), 0);
    moveTo(POINT{centre().x + 10, centre().y});
    release(platform::MouseButton::Middle, POINT{centre().x + 10, centre().y});
    EXPECT_EQ(GetCapture(), nullptr);

    // Object mode's right press turns the volume with the rotation cursor.
    m_app->setInteractionMode(1);
    // In object mode a right press is code 2, and presetPressCursor gives the rotation cursor for
    // any right press.
    press(platform::MouseButton::Right, centre());
    EXPECT_EQ(m_view->getDragButton(), 3);
    EXPECT_EQ(GlScene::getOperation(), 2);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(134)));
    release(platform::MouseButton::Right, centre());
    EXPECT_EQ(m_view->getDragButton(), 0);
}

TEST_F(RenderViewTest, TheWheelMovesTheCameraAlongItsAxisAndTellsTheFrame)
{
    // Focus sends the wheel and key messages to the view.
    SetFocus(viewWindow());
    const float z = scene().getView().getTranslation().z;
    // Two notches at once with Shift: 2 × 10 × 0.01.
    key(VK_SHIFT, true);
    // 240 is two notches of 120 each.
    platform::wheelInput(onScreen(centre()), 240, false);
    MSG msg{};
    // The wheel message is dispatched by hand so that the frame's notification can be seen still
    // queued, before pump handles it.
    ASSERT_TRUE(PeekMessageW(&msg, viewWindow(), WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE));
    DispatchMessageW(&msg);
    // PM_NOREMOVE leaves the notification for pump to deliver.
    EXPECT_TRUE(PeekMessageW(&msg, m_frame->m_hWnd, UWM_CAMERA_POS_CHANGED, UWM_CAMERA_POS_CHANGED, PM_NOREMOVE));
    pump();
    EXPECT_NEAR(scene().getView().getTranslation().z - z, 0.2f, 1e-5f);

    // The reversed wheel mode moves the other way.
    m_app->getPreferences().setMouseWheelMode(1);
    platform::wheelInput(onScreen(centre()), 240, false);
    pump();
    key(VK_SHIFT, false);
    EXPECT_NEAR(scene().getView().getTranslation().z - z, 0.0f, 1e-5f);

    // Shift with Ctrl is no wheel command.
    key(VK_SHIFT, true);
    key(VK_CONTROL, true);
    // With Shift and Ctrl both down the key factor is not handled, so this notch moves nothing.
    platform::wheelInput(onScreen(centre()), 120, false);
    pump();
    key(VK_CONTROL, false);
    key(VK_SHIFT, false);
    EXPECT_NEAR(scene().getView().getTranslation().z - z, 0.0f, 1e-5f);
}

TEST_F(RenderViewTest, KeysStepTheTargetTheirModifierChooses)
{
    SetFocus(viewWindow());
    const float volumeZ = scene().getVolume().getTranslation().z;
    const float boxZ = scene().getClipPlanes().getTranslation().z;
    const float shapeZ = scene().getCuttingShape()->getTranslation().z;

    // A plain key steps the volume and leaves the clipping box alone.
    key('F', true);
    key('F', false);
    EXPECT_NE(scene().getVolume().getTranslation().z, volumeZ);
    EXPECT_EQ(scene().getClipPlanes().getTranslation().z, boxZ);

    // With Ctrl the key steps the clipping box instead.
    key(VK_CONTROL, true);
    key('B', true);
    key('B', false);
    key(VK_CONTROL, false);
    EXPECT_NE(scene().getClipPlanes().getTranslation().z, boxZ);

    // With Alt the key comes as a system key.
    key(VK_MENU, true);
    key('F', true);
    key('F', false);
    key(VK_MENU, false);
    EXPECT_NE(scene().getCuttingShape()->getTranslation().z, shapeZ);
}

// The hand over a label, and a left drag that moves it in every mode; the
// frame drawn during the drag shows the label at its new place.
TEST_F(RenderViewTest, ALabelShowsTheHandAndIsDraggedByTheLeftButton)
{
    // The label is green and framed, so its drawn corner can be told apart from the background.
    GlLabels::addLabel(0, L"Label");
    GlLabels::setColor(0, {0, 1, 0});
    GlLabels::setShowFrame(0, true);
    redraw();
    // The hit rectangle is read after the redraw that draws the label.
    const CRect rect = GlLabels::getHitRect(0);
    ASSERT_FALSE(rect.IsRectEmpty());
    const HCURSOR hand = LoadCursorW(nullptr, MAKEINTRESOURCEW(131));
    // Three pixels above and left of the label, the cursor must not be the label's.
    moveTo(POINT{rect.left - 3, rect.top - 3});
    EXPECT_NE(m_view->getCursor(), hand);
    moveTo(rect.CenterPoint());
    EXPECT_EQ(m_view->getCursor(), hand);

    // Camera mode is chosen to show that a press on a label drags the label, not the camera.
    m_app->setInteractionMode(0);
    press(platform::MouseButton::Left, rect.CenterPoint());
    EXPECT_EQ(GlScene::getOperation(), 33);
    EXPECT_EQ(GetCursor(), hand);
    // The pointer moves 30 left and 25 down from the label's centre.
    const CPoint to = rect.CenterPoint() + CSize(-30, 25);
    moveTo(to);
    // The extra pixel makes the total offset (−29, 25), which the label must follow exactly.
    moveTo(to + CSize(1, 0));
    EXPECT_EQ(GlLabels::getHitRect(0), rect + CSize(-29, 25));
    const CRect moved = GlLabels::getHitRect(0);
    // The moved corner is green and the old corner shows the background, so the frame drawn during
    // the drag already has the label at its new place.
    EXPECT_TRUE(near(dravo::test::clientPixel(viewWindow(), moved.left, moved.top), RGB(0, 255, 0)))
        << std::hex << dravo::test::clientPixel(viewWindow(), moved.left, moved.top);
    EXPECT_TRUE(near(dravo::test::clientPixel(viewWindow(), rect.left, rect.top), kBackground));
    release(platform::MouseButton::Left, to);
    EXPECT_EQ(GlScene::getOperation(), 0);
    // The release also clears the overlay interaction state, not only the scene operation.
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 0);
    GlLabels::deleteLabel(0);
}

// Off the overlays both buttons switch between camera and object movement;
// a left double-click on a label asks for the annotations instead (a
// command that is disabled while the annotations window does not exist).
TEST_F(RenderViewTest, DoubleClicksSwitchTheMovementOrOnALabelAskForTheAnnotations)
{
    GlLabels::addLabel(0, L"Label");
    redraw();
    const CRect label = GlLabels::getHitRect(0);
    ASSERT_FALSE(label.IsRectEmpty());
    // Five pixels in from the bottom-right corner, and checked below to miss the label.
    const CPoint off(client().Width() - 5, client().Height() - 5);
    ASSERT_FALSE(label.PtInRect(off));
    // SendMessage skips input translation, so the position goes straight into lParam in client
    // coordinates.
    const LPARAM onLabel = MAKELPARAM(label.CenterPoint().x, label.CenterPoint().y);

    std::vector<UINT> commands;
    receivedCommands = &commands;
    // SetWindowLongPtrW returns the previous procedure, which recordCommands then calls for every
    // message.
    frameProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordCommands)));
    ASSERT_NE(frameProcedure, nullptr);

    // Off the label, a left double-click in object mode switches to camera mode, 0.
    SendMessageW(viewWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(off.x, off.y));
    EXPECT_EQ(m_app->getInteractionMode(), 0);
    // On the label the mode stays as it was, and the double-click only sends a command.
    SendMessageW(viewWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, onLabel);
    EXPECT_EQ(m_app->getInteractionMode(), 0);
    m_app->setInteractionMode(2);
    SendMessageW(viewWindow(), WM_RBUTTONDBLCLK, MK_RBUTTON, onLabel);

    // The frame's own procedure and the log pointer are restored before checking, so later
    // messages are not recorded.
    SetWindowLongPtrW(m_frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProcedure));
    receivedCommands = nullptr;
    GlLabels::deleteLabel(0);
    // Each of the three double-clicks must send exactly one command to the frame, in this order.
    EXPECT_EQ(commands, (std::vector<UINT>{32788, 32936, 32841}));
}

TEST_F(RenderViewTest, SaveImageWritesTheFormatTheFilterChoseWhateverTheName)
{
    const dravo::test::TempDir dir;
    const struct {
        const char* name;
        int filterIndex;
        const char* format;
    } cases[] = {{"a.bmp", 1, "bmp"}, {"b.jpg", 2, "jpeg"}, {"c.png", 3, "png"}, {"d.png", 2, "jpeg"}};
    // The saved width is the client width rounded down to a multiple of 4; a width of 427 would
    // become 424.
    const int width = client().Width() / 4 * 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = dir / c.name;
        CMainFrame::saveScreenCaptureAs(file.wstring(), c.filterIndex);
        QImageReader reader(QString::fromStdString(file.string()));
        EXPECT_EQ(reader.format().toStdString(), c.format);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), width);
        EXPECT_EQ(image.height(), client().Height());
        for (QPoint p : {QPoint(3, 3), QPoint(width - 4, image.height() - 4)})
            EXPECT_TRUE(near(image.pixel(p) & 0xFFFFFFu, kBackground, 12)) << std::hex << image.pixel(p);
    }
    // The folder of the last file, with its separator, is the data folder.
    EXPECT_EQ(m_app->getUserSettings().getDataDir(), dir.path().wstring() + L"/");
    // Filter index 4 throws rather than showing a message box.
    EXPECT_THROW(CMainFrame::saveScreenCaptureAs((dir / "e.bmp").wstring(), 4), std::logic_error);
    EXPECT_TRUE(m_boxes->shown().empty());
}

TEST_F(RenderViewTest, AnImageThatCannotBeWrittenIsSaid)
{
    const dravo::test::TempDir dir;
    // A folder where the file should go cannot be replaced by it.
    const std::filesystem::path folder = dir / "taken.png";
    // A folder named like the target makes the write fail, because a file cannot replace a folder.
    std::filesystem::create_directory(folder);
    dravo::test::writeFile(folder / "inside", "kept");
    std::size_t shown = 0;
    // The second target fails because its parent folder does not exist.
    for (const std::filesystem::path& target : {folder, dir / "no such folder" / "x.png"}) {
        SCOPED_TRACE(target.string());
        CMainFrame::saveScreenCaptureAs(target.wstring(), 3);
        // Each failed save shows exactly one more box.
        ASSERT_EQ(m_boxes->shown().size(), ++shown);
        EXPECT_EQ(m_boxes->shown().back().text, L"An error was encountered during saving to " + target.wstring() + L".");
        EXPECT_EQ(m_boxes->shown().back().style, static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
    EXPECT_EQ(dravo::test::readFile(folder / "inside"), "kept");
    // Only the prepared folder remains, so a failed save leaves no partial file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(RenderViewTest, JpegQualityComesFromThePreferences)
{
    const dravo::test::TempDir dir;
    scene().getClipPlanes().setVisible(true);
    m_app->getPreferences().setJpegQualityFactor(100);
    // Here format code 1 writes a JPEG, while code 3 below writes nothing.
    m_app->saveScreenCapture((dir / "best.jpg").wstring(), 1);
    m_app->getPreferences().setJpegQualityFactor(0);
    m_app->saveScreenCapture((dir / "worst.jpg").wstring(), 1);
    // The same frame at quality 100 must give a larger file than at quality 0.
    EXPECT_GT(std::filesystem::file_size(dir / "best.jpg"), std::filesystem::file_size(dir / "worst.jpg"));
    // Another format code writes nothing.
    m_app->saveScreenCapture((dir / "none.tif").wstring(), 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.tif"));
}

TEST_F(RenderViewTest, PrintingPlacesTheFrameAsThePageLayoutSays)
{
    const dravo::test::TempDir dir;
    constexpr int dpi = 100;
    // Printing goes to a PDF at 100 dpi, and the printed pages are kept for inspection.
    platform::setPrintToFileForTesting((dir / "print.pdf").wstring(), dpi);
    PageLayoutSettings& layout = m_app->getPageLayoutSettings();
    layout.m_leftMargin = 10;
    layout.m_topMargin = 20;
    layout.m_imageSize = 100;

    SendMessageW(viewWindow(), WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    // Redirection is turned off before the pages are taken, so no later print is captured.
    platform::setPrintToFileForTesting({}, 0);
    const std::vector<platform::PrintedPage> pages = platform::takePrintedPagesForTesting();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(std::filesystem::file_size(dir / "print.pdf"), 0u);

    // 10 mm at 100 dpi is 39 dots, 20 mm 78; 100 mm wide is 393 dots, and
    // the height keeps the frame's aspect.
    const platform::PrintedPage& page = pages.front();
    const int width = client().Width() / 4 * 4;
    // The height is 100 mm in inches × height/width × dpi, using the same 4-rounded width that the
    // saved image has.
    const int left = 39, top = 78, w = 393, h = static_cast<int>(100 / 25.4 * client().Height() / width * dpi);
    auto expectAt = [&](int x, int y, COLORREF colour) {
        EXPECT_TRUE(near(page.pixel(x, y), colour, 12)) << x << ", " << y << ": " << std::hex << page.pixel(x, y);
    };
    expectAt(left + 2, top + 2, kBackground);
    expectAt(left + w - 3, top + h - 3, kBackground);
    // Just outside the margins the page stays white, so the frame starts exactly at the expected
    // dots.
    expectAt(left - 2, top + 2, RGB(255, 255, 255));
    expectAt(left + 2, top - 2, RGB(255, 255, 255));
    expectAt(left + w + 2, top + h - 3, RGB(255, 255, 255));
    expectAt(left + w - 3, top + h + 2, RGB(255, 255, 255));
}

// Print Setup's page is the preview's: after a landscape setup the view
// draws into a page wider than high, and its frame lands there where the
// print puts it.
TEST_F(RenderViewTest, PreviewShowsThePrintedPageOfPrintSetup)
{
    const dravo::test::TempDir dir;
    // 60 dpi keeps the landscape page's pixels small.
    platform::setPrintToFileForTesting((dir / "print.pdf").wstring(), 60);
    // Wider than the printable part of a portrait A4 or Letter page.
    PageLayoutSettings& layout = m_app->getPageLayoutSettings();
    layout.m_leftMargin = 10;
    layout.m_topMargin = 20;
    layout.m_imageSize = 240;
    // The timer is queued before SendMessageW because the setup dialog runs its own modal loop.
    // The timer fires inside that loop, clicks the radio button named by the orientation and
    // accepts the dialog.
    const auto setUpPage = [&](const char* orientation) {
        QTimer::singleShot(0, [orientation] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* button = dialog->findChild<QRadioButton*>(QString::fromLatin1(orientation));
            ASSERT_NE(button, nullptr);
            button->click();
            dialog->accept();
        });
        SendMessageW(m_frame->m_hWnd, WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
    };
    setUpPage("landscape");
    bool previewed = false;
    // Closing the preview from its own modal loop ends the preview command.
    QTimer::singleShot(0, [&] {
        if (auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            previewed = true;
            preview->reject();
        }
    });
    SendMessageW(viewWindow(), WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    const std::vector<platform::PrintedPage> preview = platform::takePrintedPagesForTesting();
    SendMessageW(viewWindow(), WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    const std::vector<platform::PrintedPage> printed = platform::takePrintedPagesForTesting();
    // Setting portrait again leaves the page setup as it was before the test.
    setUpPage("portrait");
    platform::setPrintToFileForTesting({}, 0);

    EXPECT_TRUE(previewed);
    ASSERT_FALSE(preview.empty());
    ASSERT_EQ(printed.size(), 1u);
    const platform::PrintedPage& page = preview.back();
    EXPECT_GT(page.width, page.height);
    EXPECT_EQ(page.width, printed.front().width);
    EXPECT_EQ(page.height, printed.front().height);
    // The preview must draw the very same pixels that the print produces.
    EXPECT_TRUE(page.pixels == printed.front().pixels);
    // 10 mm at 60 dpi is 23 dots, 20 mm 47, and 240 mm 566.
    const int left = 23, top = 47, w = 566;
    auto expectAt = [&](int x, int y, COLORREF colour) {
        EXPECT_TRUE(near(page.pixel(x, y), colour, 12)) << x << ", " << y << ": " << std::hex << page.pixel(x, y);
    };
    expectAt(left + 2, top + 2, kBackground);
    expectAt(left + w - 3, top + 2, kBackground);
    expectAt(left - 2, top + 2, RGB(255, 255, 255));
    expectAt(left + w + 2, top + 2, RGB(255, 255, 255));
}

} // namespace
