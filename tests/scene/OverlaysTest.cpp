// The scene's overlays besides the labels on a headless context of 320 × 240
// pixels with the render context's font pool: the scale bar's texts and
// places, the colour bar's tick labels, hit tests, resizing and turning,
// the legend's entries, the registry values of each, where each is drawn,
// and the scene's drags of them.

#include "AppConstants.h"
#include "Bitmap.h"
#include "GlScene.h"
#include "OverlayFontPool.h"
#include "OverlayText.h"
#include "RegistryStore.h"
#include "RenderContext.h"

#include "ChannelFixtures.h"
#include "FakeAppServices.h"
#include "HeadlessGlContext.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Registry application key, used to write damaged values straight into the registry so that each
// loadSettings can be checked against values that are too short, out of range or not numbers.
const wchar_t* const kApp = AppConstants::applicationKey;
// The headless viewport is 320 × 240, so the expected places are derived from it; for example, the
// scale bar's default anchor kW - 100, kH - 50 is (220, 190).
constexpr int kW = 320;
constexpr int kH = 240;

using Bar = GlTransFunctPreviewBar;

// Keeps only the texts of the tick labels, so that expectations compare strings; the positions are
// checked separately through getTickLabels().
std::vector<std::wstring> texts(const std::vector<TickLabel>& labels)
{
    std::vector<std::wstring> out;
    for (const TickLabel& l : labels)
        out.push_back(l.text);
    return out;
}

// Each test gets a new headless GL context, an empty registry and fake application services. The
// overlays' settings are static and shared by every scene, so SetUp and TearDown put that shared
// state back to a known point around every test.
class OverlaysTest : public testing::Test {
protected:
    // The GL context must exist before glViewport and before the font pool is created, so create()
    // comes first and a failure stops the test.
    void SetUp() override
    {
        ASSERT_TRUE(gl.create(kW, kH)) << gl.errorText();
        glViewport(0, 0, kW, kH);
        ASSERT_TRUE(RenderContext::getInstance()->createOverlayFontPool());
        app.preferences.setAdjustRenderingQuality(false);
        // White clipping-box colour and visible clip planes, because the scale bar is hit and
        // drawn only while the clipping box is shown.
        app.preferences.setClippingBoxColor(0x00FFFFFF);
        scene().getClipPlanes().setVisible(true);
        // Every overlay from its defaults: the registry is empty.
        GlScaleBar::setSpacing(-1.0f);
        // The spacing is cleared to -1 first, so no scale text from an earlier test affects the
        // rect that the default place is computed from; loading from the empty registry then gives
        // each overlay its defaults.
        GlScaleBar::loadSettings();
        Bar::loadSettings();
        GlLegend::loadSettings();
        // The operation and the overlay interaction state are static, so a drag left open by an
        // earlier test would change how the next press is handled.
        GlScene::setOperation(0);
        GlScene::setOverLayInteractionState(0);
    }
    // Undoes every visibility and interaction flag a test may have changed, because these flags
    // are shared by all scenes and would otherwise carry over to the next test.
    void TearDown() override
    {
        scene().getScaleBar().setVisible(false);
        GlScaleBar::setHiddenForInteraction(false);
        Bar::setHiddenForInteraction(false);
        scene().getTransFunctPreviewBar().setVisible(false);
        scene().getLegend().setVisible(false);
        // The axes are restored to shown because their visibility is shared; a test that hides
        // them in one scene hides them in every copy.
        scene().getVolumeAxes().setVisible(true);
        // Every scene shares the background box's visibility and the stylus.
        scene().getBckgrndBox().setVisible(true);
        scene().getStylus()->setVisible(false);
        // -1 selects no channel, so the colour bar keeps no tick labels that refer to the channels
        // of this test.
        Bar::setVolChannelIdx(-1);
        GlScene::setOperation(0);
        GlScene::setOverLayInteractionState(0);
        RenderContext::getInstance()->setInteractionRunning(false);
        // GL resources are released while the context and the render context still exist; the
        // render context is destroyed last, so the next SetUp creates its font pool anew.
        GlVolumeAxes::releaseGlResources();
        GlLogo::releaseGlResources();
        GlVolumeData::releaseGlResources();
        RenderContext::destroyInstance();
    }

    GlScene& scene() { return app.getScene(); }
    // One set of channels of that voxel size, all active.
    void loadChannels(int bytesPerVoxel, int count)
    {
        // Replaces the channel manager with one group of `count` channels of the given voxel size;
        // each entry 0 is an active channel, as opposed to the `off` marker used elsewhere.
        app.mngr = dravo::test::makeChannels({{bytesPerVoxel, std::vector<std::int32_t>(count, 0)}});
    }

    static void clear()
    {
        // Opaque black, which litPixels counts as unlit, so only pixels an overlay drew afterwards
        // are seen.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Window pixels (y downward) that are not black.
    static std::vector<CPoint> litPixels()
    {
        std::vector<std::uint32_t> pixels(kW * kH);
        glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        std::vector<CPoint> lit;
        for (int row = 0; row < kH; ++row)
            for (int column = 0; column < kW; ++column)
                if (pixels[static_cast<std::size_t>(row * kW + column)] & 0xFFFFFFu)
                    lit.emplace_back(column, kH - 1 - row);
        return lit;
    }
    // RGB of a window pixel (y downward).
    static std::array<int, 3> rgb(CPoint p)
    {
        GLubyte c[4] = {};
        glReadPixels(p.x, kH - 1 - p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);
        return {c[0], c[1], c[2]};
    }
    // Requires at least one lit pixel, so an overlay that draws nothing fails. CRect::PtInRect
    // excludes the right and bottom edges, so r must extend one pixel past the last allowed pixel.
    // The ASSERT leaves this helper at the first stray pixel instead of reporting every one.
    static void expectAllInside(const CRect& r)
    {
        const std::vector<CPoint> lit = litPixels();
        EXPECT_FALSE(lit.empty());
        for (CPoint p : lit)
            ASSERT_TRUE(r.PtInRect(p)) << p.x << "," << p.y << " outside " << r.left << "," << r.top << ","
                                       << r.right << "," << r.bottom;
    }

    // Members are built in declaration order and destroyed in reverse, so the GL context outlives
    // the registry and the application services.
    platform::HeadlessGlContext gl;
    dravo::test::FreshRegistry registry;
    dravo::test::FakeAppServices app;
};

// --- scale bar -------------------------------------------------------------

TEST_F(OverlaysTest, TheScaleBarPicksAMetricUnitForTheMarkerSpacing)
{
    // Spacings are in millimetres and each one is scaled into the unit that gives a plain number;
    // for example, 1250 becomes 1.25 m, 0.25 becomes 250 um and 2e-6 becomes 2 nm.
    const struct {
        float spacing;
        const wchar_t* text;
    } cases[] = {
        {2.5f, L"> 2.5 mm <"}, {10.0f, L"> 10 mm <"},  {1250.0f, L"> 1.25 m <"}, {0.25f, L"> 250 um <"},
        {0.5f, L"> 500 um <"}, {0.001f, L"> 1 um <"},  {1000.0f, L"> 1 m <"},    {2e-6f, L"> 2 nm <"},
    };
    for (const auto& c : cases) {
        GlScaleBar::setSpacing(c.spacing);
        EXPECT_EQ(GlScaleBar::getText(), c.text) << c.spacing;
    }
    // Outside the units the text stays; a negative spacing clears it.
    for (float kept : {2000000.0f, 0.0f, 5e-7f, std::numeric_limits<float>::quiet_NaN()}) {
        GlScaleBar::setSpacing(kept);
        EXPECT_EQ(GlScaleBar::getText(), L"> 2 nm <") << kept;
    }
    GlScaleBar::setSpacing(-1.0f);
    EXPECT_TRUE(GlScaleBar::getText().empty());
}

TEST_F(OverlaysTest, TheScaleBarIsHitOnlyWhenShownWithItsClippingBoxAndAText)
{
    // The hit test needs all of three things: the bar shown, the clipping box shown and a
    // non-empty text. Each condition is switched off in turn while the other two hold.
    GlScaleBar& bar = scene().getScaleBar();
    bar.setVisible(true);
    GlScaleBar::setSpacing(2.5f);
    const CPoint inside = GlScaleBar::getRect().CenterPoint();
    EXPECT_TRUE(bar.hitTest(inside));
    // The bottom-right corner lies outside the rect, as with CRect::PtInRect.
    EXPECT_FALSE(bar.hitTest(GlScaleBar::getRect().BottomRight()));
    GlScaleBar::setHiddenForInteraction(true);
    EXPECT_TRUE(bar.hitTest(inside)) << "the drag's hiding does not count";
    GlScaleBar::setHiddenForInteraction(false);
    scene().getClipPlanes().setVisible(false);
    EXPECT_FALSE(bar.hitTest(inside));
    scene().getClipPlanes().setVisible(true);
    GlScaleBar::setSpacing(-1.0f);
    EXPECT_FALSE(bar.hitTest(inside));
    GlScaleBar::setSpacing(2.5f);
    bar.setVisible(false);
    EXPECT_FALSE(bar.hitTest(inside));
}

// Without a stored place the baseline starts 100 pixels from the right and
// 50 from the bottom, unless the text would reach beyond the margin.
TEST_F(OverlaysTest, TheScaleBarStaysFivePixelsInsideTheView)
{
    // "> 1 m <" is at most 95 pixels wide, so the text fits between the default baseline 100
    // pixels from the right and the 5-pixel margin, and the default anchor (220, 190) is kept.
    GlScaleBar::setSpacing(1000.0f);
    ASSERT_LE(GlScaleBar::getRect().Width(), 95);
    EXPECT_EQ(GlScaleBar::getPosition(), CPoint(kW - 100, kH - 50));
    // 123.456 gives a text wider than 95 pixels, so the rect is pulled left until its right edge
    // sits at 315.
    GlScaleBar::setSpacing(123.456f);
    ASSERT_GT(GlScaleBar::getRect().Width(), 95) << "the wide text needs pulling in";
    EXPECT_EQ(GlScaleBar::getRect().right, kW - 5);

    GlScaleBar& bar = scene().getScaleBar();
    // Dragging 1100 pixels to the left would leave the view, so the left edge stops at 5.
    bar.startMove({100, 100});
    bar.move({-1000, 100});
    EXPECT_EQ(GlScaleBar::getRect().left, 5);
    const CPoint pinned = GlScaleBar::getPosition();
    // After the clamp, a 10-pixel move to the right moves the anchor by exactly 10 from the pinned
    // place. The drag therefore continues from where the bar was clamped, not from where the mouse
    // would have put it.
    bar.move({-990, 100});
    EXPECT_EQ(GlScaleBar::getPosition(), pinned + CSize(10, 0)) << "the anchor followed the mouse";

    // After a resize to 100 × 40, the bar is pulled back so that its bottom is at most 40 - 5 =
    // 35.
    GlScaleBar::onViewportResize(100, 40);
    EXPECT_LE(GlScaleBar::getRect().bottom, 35);
}

TEST_F(OverlaysTest, TheScaleBarsPlaceComesBackAndADamagedOneGivesTheDefault)
{
    GlScaleBar::setSpacing(2.5f);
    GlScaleBar& bar = scene().getScaleBar();
    // Drag by (-120, -80) to a place other than the default, so the round trip through
    // saveSettings and loadSettings is visible.
    bar.startMove({0, 0});
    bar.move({-120, -80});
    const CPoint place = GlScaleBar::getPosition();
    GlScaleBar::saveSettings();
    GlScaleBar::loadSettings();
    EXPECT_EQ(GlScaleBar::getPosition(), place);

    // Seven bytes cannot hold the two 32-bit coordinates, so the stored value is rejected and the
    // default anchor (220, 190) is used.
    const std::uint8_t seven[7] = {};
    writeRegistryBinary(kApp, L"ScaleBar", L"Position", seven, 7);
    GlScaleBar::setSpacing(1000.0f);
    GlScaleBar::loadSettings();
    EXPECT_EQ(GlScaleBar::getPosition(), CPoint(kW - 100, kH - 50));
    // Extreme coordinates are accepted but clamped: the huge x pins the right edge at 315 and the
    // hugely negative y pins the top at 5.
    const std::int32_t farAway[2] = {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};
    writeRegistryBinary(kApp, L"ScaleBar", L"Position", farAway, 8);
    GlScaleBar::loadSettings();
    const CRect r = GlScaleBar::getRect();
    EXPECT_EQ(r.right, kW - 5);
    EXPECT_EQ(r.top, 5);
}

// --- colour bar: tick labels ---------------------------------------------

TEST_F(OverlaysTest, TickLabelsOfAnEightBitChannelFollowTheRequestAndTheRangeOptions)
{
    // An 8-bit channel spans 0 to 255. The default request of 5 labels gives a step of 100, so 0,
    // 100 and 200, each placed at value / 255.
    loadChannels(1, 1);
    Bar::setVolChannelIdx(0);
    EXPECT_EQ(texts(Bar::getTickLabels()), (std::vector<std::wstring>{L"0", L"100", L"200"}));
    ASSERT_EQ(Bar::getTickLabels().size(), 3u);
    EXPECT_EQ(Bar::getTickLabels()[1].position, 100.0f / 255.0f);
    EXPECT_EQ(Bar::getTickLabels()[2].position, 200.0f / 255.0f);
    EXPECT_EQ(Bar::getTickLabelsSettings().nrTickLabels, 5);
    EXPECT_EQ(Bar::getTickLabelsSettings().nextLargerNr, 9);
    EXPECT_EQ(Bar::getTickLabelsSettings().nextSmallerNr, 4);

    // A step of 50 gives six labels up to 250; after the reset, a step of 200 gives only 0 and
    // 200, and there is no smaller request.
    Bar::increaseNrTickLabels();
    EXPECT_EQ(texts(Bar::getTickLabels()), (std::vector<std::wstring>{L"0", L"50", L"100", L"150", L"200", L"250"}));
    Bar::resetNrTickLabels();
    Bar::decreaseNrTickLabels();
    EXPECT_EQ(texts(Bar::getTickLabels()), (std::vector<std::wstring>{L"0", L"200"}));
    EXPECT_FALSE(Bar::canDecreaseNrTickLabels()) << "no request gives fewer than two";
    Bar::resetNrTickLabels();

    // Including the range limits appends the top of the range, 255, at position 1.0.
    Bar::setIncludeRangeLimits(true);
    EXPECT_EQ(texts(Bar::getTickLabels()), (std::vector<std::wstring>{L"0", L"100", L"200", L"255"}));
    EXPECT_EQ(Bar::getTickLabels().back().position, 1.0f);

    // The editor's range of the channel instead of the whole data range:
    // 51 to 153.
    app.previewFrom = 0.2f;
    app.previewTo = 0.6f;
    // 0.2 × 255 = 51 and 0.6 × 255 = 153, so only the step values 100 and 150 fall inside, and the
    // limits 51 and 153 are added around them.
    Bar::setApplyTransFunctRange(true);
    EXPECT_EQ(texts(Bar::getTickLabels()), (std::vector<std::wstring>{L"51", L"100", L"150", L"153"}));
    Bar::setIncludeRangeLimits(false);
    EXPECT_EQ(texts(Bar::getTickLabels()), (std::vector<std::wstring>{L"100", L"150"}));
}

TEST_F(OverlaysTest, TickLabelsOfASixteenBitChannelAndOfItsCalibration)
{
    // A 16-bit channel spans 0 to 65535 with a step of 20000; including the limits appends 65535.
    loadChannels(2, 1);
    Bar::setVolChannelIdx(0);
    EXPECT_EQ(texts(Bar::getTickLabels()), (std::vector<std::wstring>{L"0", L"20000", L"40000", L"60000"}));
    Bar::setIncludeRangeLimits(true);
    EXPECT_EQ(texts(Bar::getTickLabels()),
              (std::vector<std::wstring>{L"0", L"20000", L"40000", L"60000", L"65535"}));
    Bar::setIncludeRangeLimits(false);

    DataMapping& mapping = app.mngr.getVolChannel(0).getDataMapping();
    // With the data mapping applied, the labels show mapped values from -1000 to 3000 in steps of
    // 1000 instead of raw voxel values.
    mapping.setMinMax(-1000.0f, 3000.0f);
    mapping.setUnit(L"HU");
    Bar::setApplyDataMapping(true);
    EXPECT_EQ(texts(Bar::getTickLabels()), (std::vector<std::wstring>{L"-1000", L"0", L"1000", L"2000", L"3000"}));
    // The unit is appended directly, with no space: "-1000HU".
    Bar::setShowUnit(true);
    EXPECT_EQ(Bar::getTickLabels().front().text, L"-1000HU");

    // Fractional steps carry their decimals.
    mapping.setMinMax(0.0f, 0.5f);
    // The labels are recomputed explicitly after the mapping changes. A range of 0.5 gives a step
    // of 0.1, and every label then carries one decimal.
    Bar::updateTickLabels();
    EXPECT_EQ(texts(Bar::getTickLabels()),
              (std::vector<std::wstring>{L"0.0HU", L"0.1HU", L"0.2HU", L"0.3HU", L"0.4HU", L"0.5HU"}));
}

TEST_F(OverlaysTest, TheColourBarShowsOnlyActiveChannels)
{
    // Channel 0 is active and channel 1 is off.
    app.mngr = dravo::test::makeChannels({{1, {0, dravo::test::off}}});
    // Indices outside the channels throw out_of_range, and -2 is rejected too. Only -1 means no
    // channel, while the inactive channel 1 throws logic_error.
    EXPECT_THROW(Bar::setVolChannelIdx(2), std::out_of_range);
    EXPECT_THROW(Bar::setVolChannelIdx(-2), std::out_of_range);
    EXPECT_THROW(Bar::setVolChannelIdx(1), std::logic_error);
    Bar::setVolChannelIdx(0);
    EXPECT_FALSE(Bar::getTickLabels().empty());
    // Selecting no channel empties the tick labels.
    Bar::setVolChannelIdx(-1);
    EXPECT_TRUE(Bar::getTickLabels().empty());
}

// --- colour bar: hit test, resize and turn ---------------------------------

TEST_F(OverlaysTest, TheColourBarNamesTheElementUnderAPointWithinThreePixels)
{
    scene().getTransFunctPreviewBar().setVisible(true);
    // Bar rect 100,50 – 130,200. Every element is found up to 3 pixels outside it: (97,47) is a
    // corner, (96,46) is 4 pixels off and hits nothing, and on the right side the distance is
    // counted from 130, so 133 still hits and 134 does not.
    Bar::setRect(CRect(100, 50, 130, 200));
    const struct {
        CPoint point;
        int element;
    } cases[] = {
        {{97, 47}, topLeftCorner},      {{96, 46}, noElement},      {{133, 47}, topRightCorner},
        {{97, 203}, bottomLeftCorner},  {{133, 203}, bottomRightCorner}, {{115, 48}, topEdge},
        {{115, 202}, bottomEdge},       {{98, 120}, leftEdge},      {{132, 120}, rightEdge},
        {{115, 120}, barBody},          {{134, 120}, noElement},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bar::hitTest(c.point), c.element) << c.point.x << "," << c.point.y;

    loadChannels(1, 1);
    Bar::setVolChannelIdx(0);
    ASSERT_FALSE(Bar::getTickRects().empty());
    const CRect tick = Bar::getTickRects().front();
    // 129 is the last column inside the bar, because the right edge of 130 is exclusive; the first
    // tick label starts 10 pixels beyond it.
    EXPECT_EQ(tick.left, 129 + 10) << "right of the bar, a gap of 10 pixels at 12 points";
    EXPECT_EQ(Bar::hitTest(tick.CenterPoint()), tickLabel);
    // With the tick labels hidden, their rects no longer hit and the bounding rect shrinks to the
    // bar itself.
    Bar::setShowTickLabels(false);
    EXPECT_EQ(Bar::hitTest(tick.CenterPoint()), noElement);
    EXPECT_EQ(Bar::getBoundingRect(), Bar::getRect());
    scene().getTransFunctPreviewBar().setVisible(false);
    EXPECT_EQ(Bar::hitTest({115, 120}), noElement);
}

TEST_F(OverlaysTest, ResizingKeepsTheOppositeEdgeAndTheSizeLimits)
{
    Bar::setShowTickLabels(false);
    // Bar 30 wide and 150 high near the right of the view, with no tick labels, so only the bar's
    // own size limits act.
    Bar::setRect(CRect(250, 50, 280, 200));
    GlTransFunctPreviewBar& bar = scene().getTransFunctPreviewBar();
    bar.startResize(topEdge);
    // Dragging the top edge to 190 would leave 10 pixels, so the height is held at the minimum of
    // 50 and the top becomes 150. The bottom stays at 200.
    bar.resize({265, 190});
    EXPECT_EQ(Bar::getRect(), CRect(250, 150, 280, 200)) << "50 pixels high at least";
    // Above the view, the top edge stops at the 5-pixel margin.
    bar.resize({265, -100});
    EXPECT_EQ(Bar::getRect().top, 5);
    bar.startResize(leftEdge);
    // Dragging the left edge to 0 would give 280 pixels, so the width is capped at 200: left 80,
    // right still 280.
    bar.resize({0, 100});
    EXPECT_EQ(Bar::getRect().left, 80) << "200 pixels wide at most";
    EXPECT_EQ(Bar::getRect().right, 280);
    bar.startResize(rightEdge);
    bar.resize({1000, 100});
    EXPECT_EQ(Bar::getRect().right, 280) << "already at the widest";
    // After endResize, any further resize throws logic_error, so a resize needs a startResize
    // first.
    bar.endResize();
    EXPECT_THROW(bar.resize({0, 0}), std::logic_error);
}

TEST_F(OverlaysTest, DraggingACornerAQuarterTurnClockwiseTurnsTheBar)
{
    Bar::setShowTickLabels(false);
    Bar::setOrientation(0);
    // Horizontal bar 150 × 30 centred at (175, 115); the rotation starts at its top-right corner.
    Bar::setRect(CRect(100, 100, 250, 130));
    GlTransFunctPreviewBar& bar = scene().getTransFunctPreviewBar();
    bar.startRotate({250, 100});
    // A 2-pixel move is far from a quarter turn and leaves the orientation unchanged.
    bar.rotate({252, 102});
    EXPECT_EQ(Bar::getOrientation(), 0);
    // From the centre, the start (250,100) lies at (75,-15) and (190,190) lies at (15,75), a
    // quarter turn clockwise on screen. The orientation becomes 3, and the 150 × 30 bar becomes 30
    // × 150 about the same centre.
    bar.rotate({190, 190});
    EXPECT_EQ(Bar::getOrientation(), 3);
    EXPECT_EQ(Bar::getRect(), CRect(160, 40, 190, 190)) << "width and height swapped about the centre";
    // From orientation 3, the next turn wraps to 0.
    Bar::rotateOrientation();
    EXPECT_EQ(Bar::getOrientation(), 0);
}

TEST_F(OverlaysTest, TheColourBarsSettingsComeBackAndDamagedOnesGiveTheirDefaults)
{
    Bar::setOrientation(0);
    Bar::setRect(CRect(40, 30, 240, 60));
    Bar::setUseAssocColors(true);
    Bar::setApplyTransFunctRange(true);
    Bar::setTickLabelsPosition(0);
    Bar::setTickLabelsFontSize(16);
    Bar::setIncludeRangeLimits(true);
    Bar::setBorderColor({0.25f, 0.5f, 0.75f});
    const CRect rect = Bar::getRect();
    Bar::saveSettings();
    // Values are changed after saving, so loadSettings must bring back the saved ones.
    Bar::setOrientation(1);
    Bar::setUseAssocColors(false);
    Bar::loadSettings();
    EXPECT_EQ(Bar::getOrientation(), 0);
    EXPECT_EQ(Bar::getRect(), rect);
    EXPECT_TRUE(Bar::getUseAssocColors());
    EXPECT_TRUE(Bar::getApplyTransFunctRange());
    EXPECT_EQ(Bar::getTickLabelsPosition(), 0);
    EXPECT_EQ(Bar::getTickLabelsFontSize(), 16);
    EXPECT_TRUE(Bar::getIncludeRangeLimits());
    EXPECT_EQ(Bar::getBorderColor().b, 0.75f);

    // The tick-label settings are stored as a 28-byte record. Writing -3 into its third 32-bit
    // word damages it, and the load then gives the defaults: font size 12 and labels shown.
    std::string record = Bar::getTickLabelsSettings().toBytes();
    ASSERT_EQ(record.size(), 28u);
    std::int32_t negative = -3;
    std::memcpy(record.data() + 8, &negative, 4);
    writeRegistryBinary(kApp, L"TransFunctPreviewBar", L"TickLabelsSettings", record.data(), 28);
    // A NaN red channel makes the whole border colour fall back to its default, whose red is 1.0.
    const float notANumber[3] = {std::nanf(""), 0.0f, 0.0f};
    writeRegistryBinary(kApp, L"TransFunctPreviewBar", L"BorderColor", notANumber, 12);
    // 7 is no valid orientation, so the default 1 is used; a 5 × 5 rect is too small and is
    // replaced by the default one.
    writeRegistryInt(kApp, L"TransFunctPreviewBar", L"Orientation", 7);
    const std::int32_t tooSmall[4] = {10, 10, 15, 15};
    writeRegistryBinary(kApp, L"TransFunctPreviewBar", L"Rect", tooSmall, 16);
    Bar::loadSettings();
    EXPECT_EQ(Bar::getTickLabelsFontSize(), 12);
    EXPECT_TRUE(Bar::getShowTickLabels());
    EXPECT_EQ(Bar::getBorderColor().r, 1.0f);
    EXPECT_EQ(Bar::getOrientation(), 1);
    // The default 30 × 300 at 90 pixels from the right, pulled up into the
    // view.
    EXPECT_EQ(Bar::getRect(), CRect(kW - 90, 5, kW - 60, 305));
}

// --- legend ----------------------------------------------------------------

TEST_F(OverlaysTest, TheLegendListsActiveChannelsWithALabel)
{
    // Indices run across both groups: 0 to 2 are the 8-bit channels, with channel 1 off, and 3 and
    // 4 are the 16-bit ones. The off channel and the empty label are left out, so three entries
    // remain.
    app.mngr = dravo::test::makeChannels({{1, {0, dravo::test::off, 0}}, {2, {0, 0}}});
    const wchar_t* labels[] = {L"bone", L"hidden", L"", L"stain", L"vessels"};
    for (int i = 0; i < 5; ++i)
        app.mngr.getVolChannel(i).setLabel(labels[i]);
    EXPECT_EQ(GlLegend::getEntries(), (std::vector<std::wstring>{L"bone", L"stain", L"vessels"}));

    // Deactivating or unlabelling every remaining entry leaves the legend empty: its rect is
    // empty, it is never hit and it draws nothing, even when shown.
    app.mngr.getVolChannel(0).setActive(false);
    app.mngr.getVolChannel(3).setLabel(L"");
    app.mngr.getVolChannel(4).setActive(false);
    GlLegend::update();
    scene().getLegend().setVisible(true);
    EXPECT_TRUE(GlLegend::getRect().IsRectEmpty());
    EXPECT_FALSE(GlLegend::hitTest(GlLegend::getPosition()));
    clear();
    scene().getLegend().render();
    EXPECT_TRUE(litPixels().empty());
}

// Five lines and four external leadings, plus the frame margin on both
// sides: half the font's pixel height, at most 20.
TEST_F(OverlaysTest, AFramedLegendOfFiveLinesHasItsHeightAndMargin)
{
    loadChannels(1, 5);
    for (int i = 0; i < 5; ++i)
        app.mngr.getVolChannel(i).setLabel(L"channel " + std::to_wstring(i));
    GlLegend::update();
    const FontInfo* font = RenderContext::getInstance()->getOverlayFont()->getFont(20);
    const int lines = 5 * font->metrics.tmHeight + 4 * font->metrics.tmExternalLeading;
    // Without a frame, the height is exactly the lines: five heights plus four leadings between
    // them.
    EXPECT_EQ(GlLegend::getRect().Height(), lines);
    GlLegend::setShowFrame(true);
    // The font has size 20, the legend's default. The frame adds its margin above and below, half
    // the font's pixel height but never more than 20.
    const int margin = std::min(20, font->pixelHeight / 2);
    EXPECT_EQ(GlLegend::getRect().Height(), lines + 2 * margin);
    scene().getLegend().setVisible(true);
    // The top-left corner counts as inside the legend.
    EXPECT_TRUE(GlLegend::hitTest(GlLegend::getRect().TopLeft()));

    GlLegend& legend = scene().getLegend();
    // A move of (1000, 1000) pins the legend's bottom-right at the 5-pixel margin, (315, 235).
    legend.startMove({0, 0});
    legend.move({1000, 1000});
    EXPECT_EQ(GlLegend::getRect().BottomRight(), CPoint(kW - 5, kH - 5));
}

TEST_F(OverlaysTest, TheLegendsSettingsComeBackAndDamagedOnesGiveTheirDefaults)
{
    GlLegend::setFontSize(28);
    GlLegend::setColor({0.5f, 0.25f, 0.0f});
    GlLegend::setMatchBaseColor(false);
    GlLegend::setShowFrame(true);
    GlLegend& legend = scene().getLegend();
    legend.startMove({0, 0});
    legend.move({-30, 40});
    const CPoint place = GlLegend::getPosition();
    GlLegend::saveSettings();
    GlLegend::setFontSize(20);
    GlLegend::setShowFrame(false);
    GlLegend::loadSettings();
    EXPECT_EQ(GlLegend::getFontSize(), 28);
    EXPECT_EQ(GlLegend::getColor().g, 0.25f);
    EXPECT_FALSE(GlLegend::getMatchBaseColor());
    EXPECT_TRUE(GlLegend::getShowFrame());
    EXPECT_EQ(GlLegend::getPosition(), place);

    // -5 is no valid font size; the default 20 is used.
    writeRegistryInt(kApp, L"Legend", L"FontSize", -5);
    const float color[3] = {0.5f, 0.5f, 0.5f};
    // 11 bytes cannot hold three floats, so the colour falls back to its default with red 1.0. A
    // 4-byte position is likewise rejected and gives the default place (160, 75), centred
    // horizontally.
    writeRegistryBinary(kApp, L"Legend", L"Color", color, 11);
    writeRegistryBinary(kApp, L"Legend", L"Position", color, 4);
    GlLegend::loadSettings();
    EXPECT_EQ(GlLegend::getFontSize(), 20);
    EXPECT_EQ(GlLegend::getColor().r, 1.0f);
    EXPECT_EQ(GlLegend::getPosition(), CPoint(kW / 2, 75));
}

// --- drawing ---------------------------------------------------------------

TEST_F(OverlaysTest, TheAxesAreDrawnInTheLowerLeftCornerAndOnlyWhenShown)
{
    scene().getVolumeAxes().setVisible(true);
    clear();
    scene().getVolumeAxes().render();
    // One triad unit is s of the 120-pixel half-height, about 12.5 pixels;
    // the triad with its letters spans less than two units.
    expectAllInside(CRect(0, kH - 60, 60, kH));
    // Pointing right, the red x axis reaches beyond the white centre ball.
    const int originX = 10 + 12, originY = kH - 1 - (10 + 12);
    bool red = false;
    for (int x = originX + 3; x < originX + 12; ++x)
        red = red || (rgb({x, originY})[0] > 128 && rgb({x, originY})[1] < 64);
    EXPECT_TRUE(red);

    scene().getVolumeAxes().setVisible(false);
    // A copy of the scene sees the axes hidden as well, because the visibility is shared.
    GlScene copy(scene());
    EXPECT_FALSE(copy.getVolumeAxes().isVisible()) << "hidden in every scene";
    clear();
    scene().getVolumeAxes().render();
    EXPECT_TRUE(litPixels().empty());
}

TEST_F(OverlaysTest, TheScaleBarIsDrawnInItsBoxInTheClippingBoxColour)
{
    GlScaleBar& bar = scene().getScaleBar();
    GlScaleBar::setSpacing(2.5f);
    clear();
    // The scale bar is not yet shown, so nothing may be drawn even with a text.
    bar.render();
    EXPECT_TRUE(litPixels().empty()) << "switched off";
    // A clipping-box colour no other overlay uses; COLORREF holds 0x00BBGGRR.
    app.preferences.setClippingBoxColor(0x0040C0FF);
    bar.setVisible(true);
    clear();
    bar.render();
    expectAllInside(GlScaleBar::getRect());
    for (CPoint p : litPixels())
        ASSERT_EQ(rgb(p), (std::array<int, 3>{255, 192, 64})) << p.x << "," << p.y;

    // Hidden for a drag, the bar draws nothing, although the hit test ignores this flag.
    GlScaleBar::setHiddenForInteraction(true);
    clear();
    bar.render();
    EXPECT_TRUE(litPixels().empty()) << "kept out of a drag's stored image";
    GlScaleBar::setHiddenForInteraction(false);
    scene().getClipPlanes().setVisible(false);
    clear();
    bar.render();
    EXPECT_TRUE(litPixels().empty()) << "the clipping box is hidden";
}

TEST_F(OverlaysTest, TheLegendIsDrawnInItsBoxWithChannelColours)
{
    // Two channels of mode VA show their base colours, the RGBA one white;
    // the frame takes the legend's own colour.
    loadChannels(1, 3);
    const wchar_t* labels[] = {L"Bone", L"Stain", L"Vessels"};
    for (int i = 0; i < 3; ++i)
        app.mngr.getVolChannel(i).setLabel(labels[i]);
    app.mngr.getVolChannel(0).getTransFunct().setColorMode(TransferFunction::VA);
    // COLORREF 0x000000FF is pure red and 0x0000FF00 pure green, the colours expected for entries
    // 0 and 1.
    app.mngr.getVolChannel(0).getTransFunct().setBaseColor(0x000000FF);
    app.mngr.getVolChannel(1).getTransFunct().setColorMode(TransferFunction::VA);
    app.mngr.getVolChannel(1).getTransFunct().setBaseColor(0x0000FF00);
    app.mngr.getVolChannel(2).getTransFunct().setColorMode(TransferFunction::RGBA);
    GlLegend::setColor({0.0f, 0.0f, 1.0f});
    GlLegend::setShowFrame(true);
    GlLegend& legend = scene().getLegend();
    legend.setVisible(true);
    clear();
    legend.render();
    const CRect r = GlLegend::getRect();
    expectAllInside(r);
    using Rgb = std::array<int, 3>;
    const Rgb blue{0, 0, 255};
    // Two pixels below the top-left corner lies on the frame's left side, which uses the legend
    // colour.
    EXPECT_EQ(rgb({r.left, r.top + 2}), blue) << "the frame in the legend colour";

    // Each entry's text in its channel's colour, one line below the other.
    const Rgb entryColour[] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
    // For each entry colour, the topmost and bottommost lit rows are tracked. Starting at kH and
    // -1 lets the check below find a colour that was never drawn.
    int top[3] = {kH, kH, kH}, bottom[3] = {-1, -1, -1};
    for (CPoint p : litPixels()) {
        const Rgb c = rgb(p);
        if (c == blue)
            continue;
        const auto entry = std::find(std::begin(entryColour), std::end(entryColour), c);
        ASSERT_NE(entry, std::end(entryColour)) << "a text pixel of no channel's colour at " << p.x << "," << p.y
                                                << ": " << c[0] << " " << c[1] << " " << c[2];
        const auto i = entry - std::begin(entryColour);
        top[i] = std::min(top[i], static_cast<int>(p.y));
        bottom[i] = std::max(bottom[i], static_cast<int>(p.y));
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(bottom[i], 0) << "no text in the colour of channel " << i;
    // Each entry's text ends above the next one's start, so the entries are drawn in channel
    // order, top to bottom.
    EXPECT_LT(bottom[0], top[1]);
    EXPECT_LT(bottom[1], top[2]);

    // Without matching, every line takes the legend colour.
    GlLegend::setMatchBaseColor(false);
    clear();
    legend.render();
    for (CPoint p : litPixels())
        ASSERT_EQ(rgb(p), blue) << p.x << "," << p.y;
}

TEST_F(OverlaysTest, TheColourBarShowsItsChannelsColoursInsideItsBorder)
{
    RenderContext* rc = RenderContext::getInstance();
    // The viewport and the transfer-function textures are set up before any channel texture is
    // uploaded.
    rc->updateViewport();
    ASSERT_TRUE(GlVolumeData::initTransFunctTextures());
    loadChannels(1, 1);
    // Half-transparent red rising from left to right.
    std::vector<std::uint8_t> table(256 * 4, 128);
    for (int i = 0; i < 256; ++i) {
        table[static_cast<std::size_t>(4 * i)] = static_cast<std::uint8_t>(i);
        table[static_cast<std::size_t>(4 * i + 1)] = 0;
        table[static_cast<std::size_t>(4 * i + 2)] = 0;
    }
    GlVolumeData::updateTransFunctTex(app.mngr, 0, table.data());
    Bar::setOrientation(0);
    Bar::setRect(CRect(40, 100, 240, 130));
    Bar::setVolChannelIdx(0);
    GlTransFunctPreviewBar& bar = scene().getTransFunctPreviewBar();
    bar.setVisible(true);
    clear();
    bar.render();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectAllInside(Bar::getBoundingRect());
    // x 40 is the rect's left edge, where the border is drawn in white.
    EXPECT_EQ(rgb({40, 110}), (std::array<int, 3>{255, 255, 255})) << "the white border";
    // Along the horizontal bar, x 50 lies near the low end of the table and x 230 near the high
    // end.
    const std::array<int, 3> low = rgb({50, 115}), high = rgb({230, 115});
    EXPECT_LT(low[0], high[0]) << "red grows with the value";
    EXPECT_EQ(high[1], 0);
    EXPECT_EQ(high[2], 0);

    // Associated colours are the table's colours times its opacity.
    Bar::setUseAssocColors(true);
    clear();
    bar.render();
    const std::array<int, 3> associated = rgb({230, 115});
    // With associated colours, red is multiplied by the opacity 128 / 255, so a red of 230 becomes
    // about 115; 2 allows for rounding.
    EXPECT_NEAR(associated[0], high[0] * 128 / 255, 2) << "unassociated " << high[0];
    Bar::setUseAssocColors(false);

    // With no channel selected, render draws nothing at all, neither bar nor border.
    Bar::setVolChannelIdx(-1);
    clear();
    bar.render();
    EXPECT_TRUE(litPixels().empty()) << "no channel, no bar";
}

TEST_F(OverlaysTest, TheLogoIsDrawnAtItsCornerAndARefusedImageLeavesNone)
{
    Gdiplus::Bitmap image(10, 8);
    Gdiplus::Rect all(0, 0, 10, 8);
    Gdiplus::BitmapData data;
    // The image is filled through a locked 32-bit ARGB buffer. Each row starts Stride bytes after
    // the previous one, which need not equal 10 × 4.
    ASSERT_EQ(image.LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data), Gdiplus::Ok);
    for (int row = 0; row < 8; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(data.Scan0) + row * data.Stride);
        for (int x = 0; x < 10; ++x)
            line[x] = 0xFF00FF00u; // opaque green
    }
    image.UnlockBits(&data);
    ASSERT_TRUE(GlLogo::setImage(&image));
    EXPECT_EQ(GlLogo::getSize(), CSize(10, 8));
    clear();
    scene().getLogo().render();
    // The 10 × 8 logo must stay within x 25–35 and y 24–33, and its middle pixel (30, 28) must be
    // the image's green.
    expectAllInside(CRect(25, 24, 36, 34));
    EXPECT_EQ(rgb({30, 28}), (std::array<int, 3>{0, 255, 0}));

    // A null image is refused, but the texture from the previous image stays; only
    // releaseGlResources clears it to 0.
    EXPECT_FALSE(GlLogo::setImage(nullptr));
    EXPECT_NE(GlLogo::getTexture(), 0u) << "a missing image changes nothing";
    GlLogo::releaseGlResources();
    EXPECT_EQ(GlLogo::getTexture(), 0u);
}

// --- the scene's overlay drags ----------------------------------------------

TEST_F(OverlaysTest, APressTriesTheLegendFirstAndTheScaleBarLast)
{
    loadChannels(1, 1);
    app.mngr.getVolChannel(0).setLabel(L"Legend");
    GlLegend::update();
    scene().getLegend().setVisible(true);
    scene().getTransFunctPreviewBar().setVisible(true);
    Bar::setVolChannelIdx(0);
    Bar::setShowTickLabels(false);
    const CRect legend = GlLegend::getRect();
    // The bar overlaps the legend's top-left corner by 10 pixels, so a press inside both shows
    // which overlay is tried first.
    Bar::setRect(CRect(legend.left - 10, legend.top - 10, legend.left + 20, legend.top + 200));
    const CSize viewport(kW, kH);

    // onMouseDown takes the code as an in/out argument and replaces it with the operation for the
    // element under the point. Each press is released at once, so the next press starts with no
    // drag running.
    const auto press = [&](CPoint p) {
        int code = 20;
        scene().onMouseDown(code, p, viewport);
        scene().onMouseUp(p);
        return code;
    };
    EXPECT_EQ(press(legend.CenterPoint()), 32);
    const CRect bar = Bar::getRect();
    // The bar's top edge, left edge, body and bottom-right corner each give their own code.
    EXPECT_EQ(press({bar.CenterPoint().x, bar.top}), 29);
    EXPECT_EQ(press({bar.left, bar.CenterPoint().y + 60}), 28);
    EXPECT_EQ(press({bar.CenterPoint().x - 5, bar.bottom - 20}), 27);
    EXPECT_EQ(press(bar.BottomRight()), 30);

    scene().getScaleBar().setVisible(true);
    GlScaleBar::setSpacing(10.0f);
    const CPoint onScale = GlScaleBar::getRect().CenterPoint();
    int code = 9;
    // With the scale bar shown and holding a text, a press on it replaces the incoming code 9 with
    // 26 and sets the interaction state to 1. The first move changes the state to 2.
    scene().onMouseDown(code, onScale, viewport);
    EXPECT_EQ(code, 26);
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 1);
    scene().showTargetOverlayInteraction(false);
    EXPECT_TRUE(GlScaleBar::isHiddenForInteraction());
    scene().showTargetOverlayInteraction(true);
    EXPECT_FALSE(GlScaleBar::isHiddenForInteraction());
    const CPoint place = GlScaleBar::getPosition();
    scene().onMouseMove(onScale + CSize(-7, -3), viewport);
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 2);
    // The drag moves the anchor by the same (-7, -3) as the mouse; releasing resets both the state
    // and the operation to 0.
    EXPECT_EQ(GlScaleBar::getPosition(), place + CSize(-7, -3));
    scene().onMouseUp(onScale);
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 0);
    EXPECT_EQ(GlScene::getOperation(), 0);
}

TEST_F(OverlaysTest, TheHooksHideAndDrawTheColourBarAndTheLegendAsTargets)
{
    // Starting a range interaction sets the operation to 31, which makes the colour bar the target
    // of the hide and show hooks.
    GlScene::startTransFunctRangeInteraction();
    ASSERT_EQ(GlScene::getOperation(), 31);
    scene().showTargetOverlayInteraction(false);
    EXPECT_TRUE(Bar::isHiddenForInteraction());
    scene().showTargetOverlayInteraction(true);
    EXPECT_FALSE(Bar::isHiddenForInteraction());
    scene().renderTargetOverlayInteraction();
    GlScene::endOverlayInteraction();

    // For operation 32 the target is the legend. It is hidden through its visibility, not through
    // a hidden-for-interaction flag.
    GlScene::setOperation(32);
    scene().getLegend().setVisible(true);
    scene().showTargetOverlayInteraction(false);
    EXPECT_FALSE(scene().getLegend().isVisible());
    scene().showTargetOverlayInteraction(true);
    EXPECT_TRUE(scene().getLegend().isVisible());
}

// The stylus is one object in every scene's list, between the cutting shape
// and the volume; hideAll hides it with the overlays and keeps the logo.
TEST_F(OverlaysTest, TheStylusIsEveryScenesAndDragsStayInTheUnitSphere)
{
    // A copied scene shares the same stylus object, which sits at index 4 in its object list. The
    // stylus's scene pointer follows the last construction or assignment: first the copy, and then
    // the original again after the assignment.
    GlScene copy(scene());
    EXPECT_EQ(copy.getStylus(), scene().getStylus());
    EXPECT_EQ(copy.getObjects()[4], copy.getStylus());
    EXPECT_EQ(copy.getStylus()->getScene(), &copy);
    scene() = copy;
    EXPECT_EQ(scene().getStylus()->getScene(), &scene());

    GlStylus& stylus = *scene().getStylus();
    stylus.setTranslation({});
    // Code 14 is kept by the press, so the stylus is dragged. A drag from the left edge far to the
    // right moves it in +x, yet its translation never leaves the unit sphere.
    int code = 14;
    scene().onMouseDown(code, {0, 120}, CSize(kW, kH));
    EXPECT_EQ(code, 14);
    scene().onMouseMove({1000, 120}, CSize(kW, kH));
    scene().onMouseUp({1000, 120});
    EXPECT_GT(stylus.getTranslation().x, 0.0f);
    EXPECT_LE(std::sqrt(stylus.getTranslation().x * stylus.getTranslation().x +
                        stylus.getTranslation().y * stylus.getTranslation().y +
                        stylus.getTranslation().z * stylus.getTranslation().z),
              1.0f);
    stylus.setTranslation({});

    stylus.setVisible(true);
    // The first hideAll hides the stylus and the axes and leaves the logo shown.
    scene().hideAll();
    EXPECT_FALSE(stylus.isVisible());
    EXPECT_FALSE(scene().getVolumeAxes().isVisible());
    EXPECT_TRUE(scene().getLogo().isVisible());
    // Once the command line carries the flag l, hideAll leaves no overlay visible. The logo is
    // shown again afterwards, because TearDown does not restore it.
    app.commandLine.ParseParam(L"l", TRUE, FALSE);
    scene().hideAll();
    for (GlObject* overlay : scene().getOverlays())
        EXPECT_FALSE(overlay->isVisible());
    scene().getLogo().setVisible(true);
}

} // namespace
