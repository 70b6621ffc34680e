/*
 * Tests BitmapMenu on a CFrameWnd. The frame registers toolbars, and menu items whose commands
 * have toolbar buttons are measured and drawn owner-drawn with those buttons' images. Two toolbar
 * resources are registered once per process, and kShape sits on both, so the tests can see which
 * bar wins. Items are measured and drawn by sending WM_MEASUREITEM and WM_DRAWITEM straight to the
 * frame; the drawing goes into an ItemCanvas, where each probed pixel shows which part painted it.
 * The last test opens a real popup and reads the icons on its Qt actions.
 */
#include "BitmapMenu.h"
#include "CFrameWnd.h"
#include "GdiApi.h"
#include "MenuApi.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr UINT kOpen = 57601;
constexpr UINT kSave = 32772;
constexpr UINT kShape = 32911;  // on both toolbars
constexpr UINT kStereo = 32843;
constexpr UINT kNoButton = 32999;
constexpr UINT kFirstBarId = 9500;
constexpr UINT kSecondBarId = 9501;

constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kGreen = RGB(0, 180, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kYellow = RGB(230, 230, 0);
constexpr COLORREF kMagenta = RGB(200, 0, 200);

class MenuFrame : public BitmapMenu<CFrameWnd> {
public:
    BOOL create() {
        // Every item enabled, handler or not: the tests choose the states.
        m_bAutoMenuEnable = FALSE;
        return CreateEx(0, AfxRegisterWndClass(0), L"Frame", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300, nullptr,
                        nullptr);
    }

    DECLARE_MESSAGE_MAP()
};

// These entries route popup preparation, measuring and drawing to BitmapMenu's handlers; without
// them the messages sent by the tests would not reach the handlers.
BEGIN_MESSAGE_MAP(MenuFrame, BitmapMenu<CFrameWnd>)
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

// A bitmap of one menu item's size in which the frame draws the item, on
// colours that no part of the drawing uses.
class ItemCanvas {
public:
    static constexpr COLORREF kCanvas = RGB(10, 20, 30);
    static constexpr COLORREF kText = RGB(1, 2, 3);
    static constexpr COLORREF kBack = RGB(200, 100, 50);

    // A 32-bit bitmap holds each RGB value as written. The text and background colours set here
    // are what a grayed item's silhouette is drawn in, as the grayed cases check.
    ItemCanvas(int width, int height) : m_rect{0, 0, width, height} {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateBitmap(width, height, 1, 32, nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        HBRUSH brush = CreateSolidBrush(kCanvas);
        FillRect(m_dc, &m_rect, brush);
        DeleteObject(brush);
        SetTextColor(m_dc, kText);
        SetBkColor(m_dc, kBack);
    }
    // The original bitmap is selected back before the delete, because a bitmap still selected into
    // a DC cannot be deleted.
    ~ItemCanvas() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }

    // The whole item is drawn over the canvas's full rectangle, and the caller's state bits
    // (ODS_SELECTED, ODS_GRAYED) choose its appearance.
    void draw(CWnd& frame, UINT id, UINT state) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_MENU;
        item.itemID = id;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hDC = m_dc;
        item.rcItem = m_rect;
        frame.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    COLORREF pixel(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    RECT m_rect;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// The frame may raise itemHeight and set itemWidth; the struct comes back holding whatever the
// frame wrote.
MEASUREITEMSTRUCT measure(CWnd& frame, UINT id, UINT proposedHeight) {
    MEASUREITEMSTRUCT item;
    item.CtlType = ODT_MENU;
    item.itemID = id;
    item.itemHeight = proposedHeight;
    frame.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
    return item;
}

// Turns each Qt pixel into a COLORREF so the predicates can compare it with the RGB constants;
// returns true on the first match.
bool imageHas(const QImage& image, const std::function<bool(COLORREF)>& test) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (test(RGB(qRed(p), qGreen(p), qBlue(p))))
                return true;
        }
    return false;
}

// Gives a null image when the icon offers no sizes, as with no icon at all; otherwise the pixmap
// at the first size offered.
QImage iconImage(const QAction* action) {
    const QList<QSize> sizes = action->icon().availableSizes();
    return sizes.isEmpty() ? QImage() : action->icon().pixmap(sizes.first()).toImage();
}

class BitmapMenuTest : public ::testing::Test {
protected:
    // Frames delete themselves when their window goes.
    MenuFrame& frame = *new MenuFrame;
    CToolBar first;
    CToolBar second;

    void SetUp() override {
        // The static initializer runs the registration once per process, although SetUp runs for
        // every test.
        static const bool registered = [] {
            // The 0 is a separator, so the three images go to kOpen, kSave and kShape: kShape is
            // blue here and yellow on the second bar, where kStereo is magenta.
            uitest::registerToolbarResource(kFirstBarId, {16, 15}, {kOpen, kSave, 0, kShape},
                                            {kRed, kGreen, kBlue});
            uitest::registerToolbarResource(kSecondBarId, {16, 15}, {kShape, kStereo}, {kYellow, kMagenta});
            return true;
        }();
        ASSERT_TRUE(registered);
        ASSERT_TRUE(frame.create());
        ASSERT_TRUE(first.CreateEx(&frame));
        ASSERT_TRUE(first.LoadToolBar(kFirstBarId));
        ASSERT_TRUE(second.CreateEx(&frame));
        ASSERT_TRUE(second.LoadToolBar(kSecondBarId));
    }
    void TearDown() override { frame.DestroyWindow(); }

    // Which bar sits lower in memory depends on the fixture's layout, so the tests compare
    // addresses instead of assuming an order.
    CToolBar& lower() { return &first < &second ? first : second; }
    CToolBar& higher() { return &first < &second ? second : first; }
};

TEST_F(BitmapMenuTest, ItemsGrowToHoldTheImageAtItsAspectRatio) {
    frame.addToolBar(&first);
    struct Case {
        UINT proposed;
        UINT height;
        UINT width;
    };
    // 16 x 15 images: width = int(18 / 17 * height + 3) + 5.
    const Case cases[] = {{16, 19, 28}, {10, 17, 26}, {30, 33, 42}};
    for (const Case& c : cases) {
        const MEASUREITEMSTRUCT item = measure(frame, kNoButton, c.proposed);
        EXPECT_EQ(item.itemHeight, c.height) << c.proposed;
        EXPECT_EQ(item.itemWidth, c.width) << c.proposed;
    }
}

TEST_F(BitmapMenuTest, TheItemShowsItsButtonsImageNormalSelectedOrAsSilhouette) {
    frame.addToolBar(&first);
    // A 28 x 19 item: image area 23 x 19, the image at (4, 3), the centre of
    // its coloured square at (12, 10), its transparent corner at (5, 4).
    const COLORREF menu = GetSysColor(COLOR_MENU);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    constexpr COLORREF canvas = ItemCanvas::kCanvas;
    struct Probe {
        int x;
        int y;
        COLORREF colour;
    };
    struct Case {
        const char* name;
        UINT id;
        UINT state;
        std::vector<Probe> probes;
    };
    // In the selected case the left and top edges (x 1, y 0) are highlight, the shadow edge is at
    // x 23, the menu colour fills x 24, and the canvas starts at x 25. (2, 1) lies outside the
    // image and stays canvas unless the item is selected.
    const Case cases[] = {
        {"normal", kSave, 0, {{12, 10, kGreen}, {5, 4, canvas}, {2, 1, canvas}}},
        {"selected: raised frame on the menu colour",
         kSave,
         ODS_SELECTED,
         {{12, 10, kGreen}, {5, 4, menu}, {2, 1, menu}, {1, 5, light}, {5, 0, light}, {23, 5, shadow},
          {24, 5, menu}, {25, 5, canvas}}},
        {"grayed: text colour on the background colour",
         kSave,
         ODS_GRAYED,
         {{12, 10, ItemCanvas::kText}, {5, 4, ItemCanvas::kBack}, {2, 1, canvas}}},
        {"grayed and selected: no frame", kSave, ODS_GRAYED | ODS_SELECTED, {{12, 10, ItemCanvas::kText}, {2, 1, canvas}}},
        {"no button", kNoButton, ODS_SELECTED, {{12, 10, canvas}, {2, 1, canvas}, {1, 5, canvas}}},
    };
    for (const Case& c : cases) {
        // A fresh canvas for each case, so nothing drawn in one state survives into the next.
        ItemCanvas item(28, 19);
        item.draw(frame, c.id, c.state);
        for (const Probe& p : c.probes)
            EXPECT_EQ(item.pixel(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST_F(BitmapMenuTest, ACommandOnTwoToolbarsTakesTheImageOfTheLowerAddressWhileItsWindowExists) {
    // The bars are registered in reverse address order, and one of them twice, so the result can
    // depend neither on registration order nor on duplicates.
    frame.addToolBar(&higher());
    frame.addToolBar(&lower());
    frame.addToolBar(&lower());  // a second registration changes nothing
    const COLORREF lowerColour = &lower() == &first ? kBlue : kYellow;
    const COLORREF higherColour = &lower() == &first ? kYellow : kBlue;
    // findToolBarImage reports through its out-parameters; an index of -1 means no button was
    // found.
    int index = -1;
    CImageList* list = nullptr;
    frame.findToolBarImage(kShape, index, list);
    EXPECT_EQ(list, lower().GetToolBarCtrl().GetImageList());
    ItemCanvas item(28, 19);
    item.draw(frame, kShape, 0);
    EXPECT_EQ(item.pixel(12, 10), lowerColour);

    // Each toolbar answers for its own commands.
    frame.findToolBarImage(kStereo, index, list);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list, second.GetToolBarCtrl().GetImageList());
    frame.findToolBarImage(kNoButton, index, list);
    EXPECT_EQ(index, -1);

    // A toolbar whose window is gone is passed over.
    lower().DestroyWindow();
    item.draw(frame, kShape, 0);
    EXPECT_EQ(item.pixel(12, 10), higherColour);
    higher().DestroyWindow();
    frame.findToolBarImage(kShape, index, list);
    EXPECT_EQ(index, -1);
}

TEST_F(BitmapMenuTest, OpenPopupsShowTheImagesUntilTheToolbarsAreUnregistered) {
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    const HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, kSave, L"&Save Image");
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING | MF_CHECKED, kOpen, L"&Open");
    AppendMenuW(popup, MF_STRING, kNoButton, L"&Nothing");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"&View");
    // Detach hands the HMENU to the frame's window. The layer mirrors it as a Qt menu bar whose
    // first action's menu is the View popup.
    ASSERT_TRUE(::SetMenu(frame, bar.Detach()));
    auto* menuBar = platform::windowWidget(frame)->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    QMenu* shown = menuBar->actions()[0]->menu();

    frame.addToolBar(&first);
    frame.addToolBar(&second);
    // Showing the popup lets the frame prepare it, so the actions still carry their icons after it
    // is closed.
    shown->popup(QPoint(0, 0));
    QList<QAction*> actions = shown->actions();
    ASSERT_EQ(actions.size(), 4);
    shown->close();
    const COLORREF menu = GetSysColor(COLOR_MENU);
    EXPECT_TRUE(imageHas(iconImage(actions[0]), [](COLORREF c) { return c == kGreen; }));
    EXPECT_TRUE(actions[2]->icon().isNull());  // checked: the check mark instead
    // No button: an empty image area.
    const QImage empty = iconImage(actions[3]);
    EXPECT_FALSE(empty.isNull());
    // An item without a button gets an image filled only with the menu colour, not a null icon.
    EXPECT_FALSE(imageHas(empty, [&](COLORREF c) { return c != menu; }));
    // Every item was prepared, separators included, and the popup shares
    // one place between check mark and image.
    MENUITEMINFOW info;
    info.fMask = MIIM_BITMAP;
    ASSERT_TRUE(GetMenuItemInfoW(popup, 1, TRUE, &info));
    EXPECT_EQ(info.hbmpItem, HBMMENU_CALLBACK);
    MENUINFO style;
    style.fMask = MIM_STYLE;
    ASSERT_TRUE(GetMenuInfo(popup, &style));
    EXPECT_TRUE(style.dwStyle & MNS_CHECKORBMP);

    // removeToolBar returns how many registrations it dropped, so removing the same bar a second
    // time drops none.
    EXPECT_EQ(frame.removeToolBar(&first), 1u);
    EXPECT_EQ(frame.removeToolBar(&second), 1u);
    EXPECT_EQ(frame.removeToolBar(&second), 0u);
    // With no toolbar registered, the frame no longer sizes kSave, and the reopened popup shows no
    // icons, not even the empty image area.
    const MEASUREITEMSTRUCT unmeasured = measure(frame, kSave, 16);
    EXPECT_EQ(unmeasured.itemWidth, 0u);
    EXPECT_EQ(unmeasured.itemHeight, 16u);
    shown->popup(QPoint(0, 0));
    actions = shown->actions();
    shown->close();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->icon().isNull());
    EXPECT_TRUE(actions[3]->icon().isNull());
}

} // namespace
