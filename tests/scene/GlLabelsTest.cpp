// The labels overlay on a headless context with the render context's font
// pool: its errors, the rectangles it measures and keeps inside the view,
// hit testing, drawing, the registry and the scene's label drags and edits.

#include "AppConstants.h"
#include "GlLabels.h"
#include "GlScene.h"
#include "OverlayFontPool.h"
#include "OverlayText.h"
#include "RegistryStore.h"
#include "RenderContext.h"

#include "FakeAppServices.h"
#include "GlTest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Exercises the labels overlay, whose labels live in static GlLabels storage shared by every
// GlLabels object and every scene, while selecting, moving, editing, building and rendering go
// through the fixture's own overlay object. Each fixture creates the render context's overlay font
// pool before any label is measured and sets the GL viewport, because label places and the
// five-pixel bounds come from the view size. Teardown deletes every label and destroys the render
// context, so no label or font outlives a test. Drawing is checked by reading window pixels back.
// The settings and scene fixtures add a registry or a fake application with its scene on top of
// the same setup. kApp is the application key under which the settings tests write raw registry
// values.
const wchar_t* const kApp = AppConstants::applicationKey;

class GlLabelsTest : public dravo::test::GlTest {
protected:
    void SetUp() override
    {
        dravo::test::GlTest::SetUp();
        // Label rectangles are measured with this pool's fonts, so the test stops here if it can't
        // be created rather than going on with empty rectangles.
        ASSERT_TRUE(RenderContext::getInstance()->createOverlayFontPool());
        // GlLabels places new labels and keeps them inside the size of this viewport; tests that
        // need another size call setViewport again before adding labels.
        setViewport(kWidth, kHeight);
    }
    void TearDown() override
    {
        // Labels are static and would otherwise carry over into the next test; deleting index 0
        // again and again empties the list, because each deletion shifts the rest down.
        while (GlLabels::getNrLabels() > 0)
            GlLabels::deleteLabel(0);
        // This drops the font pool as well, as the no-font test relies on.
        RenderContext::destroyInstance();
    }

    static void setViewport(int width, int height) { glViewport(0, 0, width, height); }
    // Callers check the result for null before using it.
    static FontInfo* font(int pointSize) { return RenderContext::getInstance()->getOverlayFont()->getFont(pointSize); }
    // Appends count labels at indexes 0, 1, ... with the texts L0, L1, ...
    static void addLabels(int count)
    {
        for (int i = 0; i < count; ++i)
            GlLabels::addLabel(i, L"L" + std::to_wstring(i));
    }

    // Window pixels (y downward) that are not black.
    static std::vector<CPoint> litPixels()
    {
        // With BGRA and the reversed 8_8_8_8 type, alpha sits in the top byte of each word, so
        // masking with 0xFFFFFF tests only the colour channels and the clear's alpha of 1 never
        // counts as lit.
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        std::vector<CPoint> lit;
        // GL rows start at the bottom, so row r becomes window y kHeight - 1 - r, matching the
        // y-downward rectangles GlLabels reports.
        for (int row = 0; row < kHeight; ++row)
            for (int column = 0; column < kWidth; ++column)
                if (pixels[static_cast<std::size_t>(row * kWidth + column)] & 0xFFFFFFu)
                    lit.emplace_back(column, kHeight - 1 - row);
        return lit;
    }
    static void clear()
    {
        // Opaque black, so any pixel with a colour channel above zero was drawn by the code under
        // test.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Instance calls go through this object; the label data it acts on is the static set.
    GlLabels overlay;
};

// Runs call and requires it to throw Exception with exactly this message. No throw is recorded as
// a failure; an exception of another type isn't caught here, so it escapes and fails the test.
template <class Exception>
void expectError(const std::function<void()>& call, const std::string& text)
{
    try {
        call();
        ADD_FAILURE() << "no exception, expected: " << text;
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

TEST_F(GlLabelsTest, BadIndexesAndSelectionsNameTheirOperation)
{
    // With two labels, 2 is one past the end and -1 lies before the start, and both are invalid
    // for the per-label calls.
    addLabels(2);
    const struct {
        const char* name;
        std::function<void()> call;
    } outOfRange[] = {
        {"isVisible", [] { GlLabels::isVisible(2); }},
        {"setVisible", [] { GlLabels::setVisible(-1, true); }},
        {"getString", [] { GlLabels::getString(2); }},
        {"setString", [] { GlLabels::setString(2, L"x"); }},
        {"getFontSize", [] { GlLabels::getFontSize(2); }},
        {"setFontSize", [] { GlLabels::setFontSize(2, 12); }},
        {"getColor", [] { GlLabels::getColor(2); }},
        {"setColor", [] { GlLabels::setColor(2, {0, 0, 0}); }},
        {"getShowFrame", [] { GlLabels::getShowFrame(2); }},
        {"setShowFrame", [] { GlLabels::setShowFrame(2, true); }},
        {"startMove", [this] { overlay.startMove(2, {}); }},
        {"startEdit", [this] { overlay.startEdit(2, L"x"); }},
        {"updateHitRect", [] { GlLabels::updateHitRect(2); }},
        {"checkBounds", [] { GlLabels::checkBounds(2, 100, 100); }},
    };
    for (const auto& c : outOfRange) {
        SCOPED_TRACE(c.name);
        // Every message names the called function, which tells the cases apart.
        expectError<std::out_of_range>(c.call, std::string("GlLabels::") + c.name + "(): labelIdx is out of range.");
    }
    // startMove and startEdit were refused above, so neither may leave a selection behind.
    EXPECT_EQ(overlay.getSelection(), -1) << "a refused start selects nothing";

    // Insertion accepts indexes 0 to the count, here 2, so 3 and -1 are the nearest indexes
    // refused.
    expectError<std::out_of_range>([] { GlLabels::addLabel(3, L""); }, "GlLabels::addLabel(): idx is out of range.");
    expectError<std::out_of_range>([] { GlLabels::addLabel(-1, L""); }, "GlLabels::addLabel(): idx is out of range.");
    expectError<std::out_of_range>([] { GlLabels::deleteLabel(2); }, "GlLabels::deleteLabel(): idx is out of range.");
    expectError<std::out_of_range>([] { GlLabels::swapLabels(2, 0); }, "GlLabels::swapLabels(): idx1 is out of range.");
    expectError<std::out_of_range>([] { GlLabels::swapLabels(0, -1); },
                                   "GlLabels::swapLabels(): idx2 is out of range.");
    // Swapping a label with itself is a logic error, not a no-op.
    expectError<std::logic_error>([] { GlLabels::swapLabels(1, 1); }, "GlLabels::idx1 and idx2 are equal.");
    // With two labels, build refuses 2 and -2.
    expectError<std::logic_error>([this] { overlay.build(2); }, "GlLabels::build() : unexpected value for labelIdx.");
    expectError<std::logic_error>([this] { overlay.build(-2); }, "GlLabels::build() : unexpected value for labelIdx.");
    // No label is selected, so the calls that need a selection refuse to run.
    expectError<std::logic_error>([this] { overlay.setSelectionVisible(true); },
                                  "GlLabels::setSelectionVisible(): unexpected value for m_selection.");
    expectError<std::logic_error>([this] { overlay.renderSelection(); },
                                  "GlLabels::renderSelection(): unexpected value for m_selection.");
    // translate always throws; labels move through startMove, move and endMove instead.
    expectError<std::logic_error>([this] { overlay.translate({}, false); },
                                  "GlLabels::translate(): execution shouldn't reach this point.");

    // The index check comes first: past the end is out of range even when
    // no label could be added.
    addLabels(6);
    // At eight labels, inserting at 0 or 8 is a valid place but fails on the count.
    ASSERT_EQ(GlLabels::getNrLabels(), 8);
    expectError<std::out_of_range>([] { GlLabels::addLabel(9, L""); }, "GlLabels::addLabel(): idx is out of range.");
    expectError<std::runtime_error>([] { GlLabels::addLabel(0, L""); },
                                    "GlLabels::addLabel(): max. nr of labels reached.");
    expectError<std::runtime_error>([] { GlLabels::addLabel(8, L""); },
                                    "GlLabels::addLabel(): max. nr of labels reached.");
}

TEST_F(GlLabelsTest, LabelsAreInsertedSwappedAndCutToTheirLongestText)
{
    // The places expected below are for this 400 by 300 view.
    setViewport(400, 300);
    GlLabels::addLabel(0, L"first");
    GlLabels::addLabel(1, L"last");
    // Inserting at 1 pushes last to index 2; the texts come back in index order.
    GlLabels::addLabel(1, L"middle");
    EXPECT_EQ(GlLabels::getStrings(), (std::vector<std::wstring>{L"first", L"middle", L"last"}));
    EXPECT_TRUE(GlLabels::isVisible(1));
    // New labels are visible, 20 points and unframed.
    EXPECT_EQ(GlLabels::getFontSize(1), 20);
    EXPECT_FALSE(GlLabels::getShowFrame(1));
    // first, added at index 0, sits at (200, 80); middle, inserted at index 1, sits at (200, 120).
    EXPECT_EQ(GlLabels::getPosition(0), CPoint(200, 80));
    EXPECT_EQ(GlLabels::getPosition(1), CPoint(200, 120));

    GlLabels::setVisible(2, false);
    // A swap exchanges whole labels: text, visibility and place move together, so index 0 now
    // holds the hidden last.
    GlLabels::swapLabels(0, 2);
    EXPECT_EQ(GlLabels::getString(0), L"last");
    EXPECT_FALSE(GlLabels::isVisible(0));
    EXPECT_EQ(GlLabels::getPosition(2), CPoint(200, 80)) << "places travel with the labels";

    const std::wstring long300(300, L'x');
    // Texts longer than 255 characters keep their first 255: 300 x's become 255.
    GlLabels::setString(1, long300);
    EXPECT_EQ(GlLabels::getString(1), long300.substr(0, 255));
    // Deleting index 1 closes the gap and leaves last and first.
    GlLabels::deleteLabel(1);
    EXPECT_EQ(GlLabels::getStrings(), (std::vector<std::wstring>{L"last", L"first"}));
}

// The rectangle holds the text from the line's top (the ascent above the
// baseline) and grows by half the font's pixel height, at most 20, when
// framed: 45 points are 60 pixels and 12 points 16 pixels.
TEST_F(GlLabelsTest, AFrameGrowsTheRectangleByHalfTheFontHeightUpToTwenty)
{
    // A 1000 by 1000 view leaves room, so no rectangle here reaches the view's border and gets
    // shifted.
    setViewport(1000, 1000);
    GlLabels::addLabel(0, L"Frame");
    // Each pair is a point size and the margin the frame adds on every side.
    for (auto [points, margin] : {std::pair{45, 20}, {12, 8}}) {
        SCOPED_TRACE(points);
        // The frame is switched off before the size changes, so plain is measured unframed for
        // each size.
        GlLabels::setShowFrame(0, false);
        GlLabels::setFontSize(0, points);
        const FontInfo* f = font(points);
        ASSERT_NE(f, nullptr);
        const CPoint p = GlLabels::getPosition(0);
        const CRect plain = GlLabels::getHitRect(0);
        // Left is the place's x, right adds the measured text width, and bottom is the top plus
        // the font's full height.
        EXPECT_EQ(plain, CRect(p.x, p.y - f->metrics.tmAscent, p.x + getOverlayTextWidth(f, L"Frame"),
                               p.y - f->metrics.tmAscent + f->metrics.tmHeight));
        GlLabels::setShowFrame(0, true);
        CRect framed = plain;
        // InflateRect grows all four sides, so the framed rectangle is two margins wider and
        // taller.
        framed.InflateRect(margin, margin);
        EXPECT_EQ(GlLabels::getHitRect(0), framed);
        // Framing grows the rectangle around the text without moving the label's place.
        EXPECT_EQ(GlLabels::getPosition(0), p);
    }
}

TEST_F(GlLabelsTest, LabelsStayFivePixelsInsideTheView)
{
    setViewport(300, 200);
    GlLabels::addLabel(0, L"moved");
    // Moves are offsets from the point passed to startMove: going from (150, 80) to (1000, 90)
    // asks for 850 pixels to the right.
    overlay.startMove(0, {150, 80});
    overlay.move({1000, 90});
    // The 300-pixel width less the five-pixel margin gives 295.
    EXPECT_EQ(GlLabels::getHitRect(0).right, 295);
    overlay.move({1010, 95});
    EXPECT_EQ(GlLabels::getHitRect(0).right, 295) << "pinned, not moved further";
    // (0, -500) is 150 left of and 580 above the press, past both edges, so the top-left corner
    // stops at (5, 5).
    overlay.move({0, -500});
    EXPECT_EQ(GlLabels::getHitRect(0).TopLeft(), CPoint(5, 5));
    // Ending the move also drops the selection.
    overlay.endMove();
    EXPECT_EQ(overlay.getSelection(), -1);

    // Sixty W's at 20 points are wider than the view, so both sides can't fit.
    GlLabels::addLabel(1, std::wstring(60, L'W'));
    ASSERT_GT(GlLabels::getHitRect(1).Width(), 300);
    EXPECT_EQ(GlLabels::getHitRect(1).left, 5) << "wider than the view: the left edge wins";

    GlLabels::addLabel(2, L"corner");
    GlLabels::checkBounds(2, 300, 200);
    overlay.startMove(2, {0, 0});
    // An offset of (300, 300) pushes label 2 past the right and bottom edges.
    overlay.move({300, 300});
    // With the move still open, shrinking the view to 120 by 60 pulls the rectangle back to 115
    // and 55, the new size less five pixels.
    GlLabels::onViewportResize(120, 60);
    const CRect r = GlLabels::getHitRect(2);
    EXPECT_EQ(r.right, 115);
    EXPECT_EQ(r.bottom, 55);
    EXPECT_EQ(GlLabels::getPosition(2).y - r.top, font(20)->metrics.tmAscent) << "the place moves with the rectangle";
}

TEST_F(GlLabelsTest, OnlyVisibleLabelsWithATextAreHitTheLowerIndexFirst)
{
    setViewport(400, 300);
    GlLabels::addLabel(0, L"under");
    GlLabels::addLabel(1, L"over");
    // Pressing at label 1's place and moving to label 0's shifts label 1 by the difference, so
    // both places coincide and the rectangles overlap.
    overlay.startMove(1, GlLabels::getPosition(1));
    overlay.move(GlLabels::getPosition(0));
    const CPoint inBoth = GlLabels::getHitRect(1).CenterPoint();
    ASSERT_TRUE(GlLabels::getHitRect(0).PtInRect(inBoth));
    EXPECT_EQ(GlLabels::hitTest(inBoth), 0);
    GlLabels::setVisible(0, false);
    EXPECT_EQ(GlLabels::hitTest(inBoth), 1);
    // An empty text measures as an empty rectangle, so the label can't be hit even while it is
    // visible.
    GlLabels::setString(1, L"");
    EXPECT_TRUE(GlLabels::getHitRect(1).IsRectEmpty());
    EXPECT_EQ(GlLabels::hitTest(inBoth), -1);
    EXPECT_EQ(GlLabels::hitTest({1, 1}), -1);
}

TEST_F(GlLabelsTest, DrawsVisibleLabelsWithTheirFramesAndNothingElse)
{
    GlLabels::addLabel(0, L"Ab");
    // At 12 points in yellow (full red and green, no blue), so the blue channel tells whether the
    // text took the label's colour.
    GlLabels::setFontSize(0, 12);
    GlLabels::setColor(0, {1, 1, 0});
    const CRect r = GlLabels::getHitRect(0);
    // The whole rectangle must lie inside the window so every pixel drawn can be read back.
    ASSERT_TRUE(CRect(0, 0, kWidth, kHeight).PtInRect(r.BottomRight()));

    clear();
    overlay.render();
    const std::vector<CPoint> text = litPixels();
    ASSERT_FALSE(text.empty());
    for (CPoint p : text)
        EXPECT_TRUE(r.PtInRect(p)) << p.x << "," << p.y;
    std::uint8_t rgba[4] = {};
    // litPixels flipped rows to window y; flipping back gives the GL row from which to read this
    // one pixel.
    glReadPixels(text.front().x, kHeight - 1 - text.front().y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_GT(rgba[0], 0);
    EXPECT_EQ(rgba[2], 0) << "in the label's colour";

    // The frame runs through the rectangle's edge pixels.
    GlLabels::setShowFrame(0, true);
    // Measured after the frame is switched on, so the margin is included.
    const CRect framed = GlLabels::getHitRect(0);
    clear();
    // Depth test and a 3-pixel line width are set before build, so the checks after it show that
    // build left both as they were.
    glEnable(GL_DEPTH_TEST);
    glLineWidth(3.0f);
    // build(0) draws label 0, frame included, without going through render.
    overlay.build(0);
    GLfloat lineWidth = 0;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 3.0f) << "the state of the next pass is left alone";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glDisable(GL_DEPTH_TEST);
    glLineWidth(1.0f);
    const std::vector<CPoint> withFrame = litPixels();
    // CRect's right and bottom lie one past the last pixel, so the inner bottom-right corner is
    // right - 1, bottom - 1.
    for (CPoint corner : {framed.TopLeft(), CPoint(framed.right - 1, framed.bottom - 1)})
        EXPECT_NE(std::find(withFrame.begin(), withFrame.end(), corner), withFrame.end())
            << corner.x << "," << corner.y;
    for (CPoint p : withFrame)
        EXPECT_TRUE(framed.PtInRect(p)) << p.x << "," << p.y;

    // Clears, renders the whole overlay and expects no lit pixel at all.
    const auto drawsNothing = [&](const char* why) {
        clear();
        overlay.render();
        EXPECT_TRUE(litPixels().empty()) << why;
    };
    GlLabels::setVisible(0, false);
    drawsNothing("a hidden label");
    GlLabels::setVisible(0, true);
    GlLabels::setString(0, L"");
    drawsNothing("an empty text");
    GlLabels::setString(0, L"Ab");
    // Hiding the overlay itself stops drawing, even though label 0 is visible again with a text.
    overlay.setVisible(false);
    drawsNothing("the hidden overlay");
}

// Without fonts (no pool, no context) labels measure as empty rectangles,
// are never hit and draw nothing.
TEST_F(GlLabelsTest, WithoutFontsLabelsAreEmptyAndDrawNothing)
{
    // With the context gone before the label is added, no font pool is left to measure with.
    RenderContext::destroyInstance();
    GlLabels::addLabel(0, L"no font");
    // Framing doesn't make the empty rectangle non-empty.
    GlLabels::setShowFrame(0, true);
    EXPECT_TRUE(GlLabels::getHitRect(0).IsRectEmpty());
    EXPECT_EQ(GlLabels::hitTest(GlLabels::getPosition(0)), -1);
    clear();
    overlay.render();
    EXPECT_TRUE(litPixels().empty());
}

// The registry member is constructed before SetUp runs and destroyed after TearDown, so it spans
// every settings test.
class GlLabelsSettingsTest : public GlLabelsTest {
protected:
    dravo::test::FreshRegistry registry;
};

// Saved labels come back at their places and with their looks, hidden.
TEST_F(GlLabelsSettingsTest, LabelsComeBackHiddenAtTheirPlaces)
{
    setViewport(400, 300);
    // A non-ASCII text checks that saving and loading keep wide characters.
    GlLabels::addLabel(0, L"Caf\u00e9");
    GlLabels::addLabel(1, L"second");
    GlLabels::setFontSize(1, 36);
    GlLabels::setColor(1, {0.25f, 0.5f, 1.0f});
    GlLabels::setShowFrame(1, true);
    // The offset (-40, 30) gives label 1 a place other than where addLabel put it, so a matching
    // place after loading shows it was saved.
    overlay.startMove(1, {0, 0});
    overlay.move({-40, 30});
    const CPoint place = GlLabels::getPosition(1);
    const CRect rect = GlLabels::getHitRect(1);
    GlLabels::saveSettings();

    // Deleting a label after saving shows that loading rebuilds the whole list from the registry.
    GlLabels::deleteLabel(0);
    GlLabels::loadSettings();
    ASSERT_EQ(GlLabels::getNrLabels(), 2);
    EXPECT_EQ(GlLabels::getStrings(), (std::vector<std::wstring>{L"Caf\u00e9", L"second"}));
    EXPECT_FALSE(GlLabels::isVisible(0));
    EXPECT_FALSE(GlLabels::isVisible(1));
    EXPECT_EQ(GlLabels::getFontSize(1), 36);
    EXPECT_EQ(GlLabels::getColor(1).b, 1.0f);
    EXPECT_EQ(GlLabels::getColor(1).r, 0.25f);
    EXPECT_TRUE(GlLabels::getShowFrame(1));
    EXPECT_EQ(GlLabels::getPosition(1), place);
    // The rectangle matches as well, so the loaded label is measured with the same font and frame.
    EXPECT_EQ(GlLabels::getHitRect(1), rect);
}

// Each damaged value leaves its own field at the default; a count above
// eight reads eight labels; texts are read whole.
TEST_F(GlLabelsSettingsTest, DamagedValuesGiveTheirDefaultsOneByOne)
{
    setViewport(400, 300);
    // Position_0 gets 9 bytes where two 32-bit coordinates take 8, and Color_0 gets 8 where three
    // floats take 12.
    const std::uint8_t nine[9] = {};
    const float color[3] = {0.5f, 0.5f, 0.5f};
    const float outOfRange[3] = {2.0f, 0.0f, 0.0f};
    // Twelve labels are claimed, but only eight can exist.
    writeRegistryInt(kApp, L"Labels", L"NrLabels", 12);
    writeRegistryString(kApp, L"Labels", L"String_0", std::wstring(200, L'a').c_str());
    // The font size is written as a string rather than a number, so it counts as damaged.
    writeRegistryString(kApp, L"Labels", L"FontSize_0", L"36");
    writeRegistryBinary(kApp, L"Labels", L"Color_0", color, 8);
    writeRegistryBinary(kApp, L"Labels", L"Position_0", nine, 9);
    // 2 is neither 0 nor 1, and the frame flag reads as off.
    writeRegistryInt(kApp, L"Labels", L"FrameLabel_0", 2);
    writeRegistryInt(kApp, L"Labels", L"FontSize_1", 100000);
    writeRegistryBinary(kApp, L"Labels", L"Color_1", outOfRange, 12);
    // The most extreme 32-bit coordinates must still leave the label inside the 400 by 300 view.
    const std::int32_t farAway[2] = {-2147483647 - 1, 2147483647};
    writeRegistryBinary(kApp, L"Labels", L"Position_1", farAway, 8);
    writeRegistryInt(kApp, L"Labels", L"FrameLabel_1", 1);

    GlLabels::loadSettings();
    ASSERT_EQ(GlLabels::getNrLabels(), 8);
    // 200 characters are within the 255 limit, so the text comes back whole.
    EXPECT_EQ(GlLabels::getString(0), std::wstring(200, L'a'));
    EXPECT_EQ(GlLabels::getFontSize(0), 20);
    EXPECT_EQ(GlLabels::getColor(0).g, 1.0f);
    EXPECT_EQ(GlLabels::getPosition(0).y, 80) << "where addLabel put it";
    EXPECT_FALSE(GlLabels::getShowFrame(0));
    EXPECT_EQ(GlLabels::getFontSize(1), 20);
    EXPECT_EQ(GlLabels::getColor(1).r, 1.0f);
    EXPECT_TRUE(GlLabels::getShowFrame(1));
    const CPoint p = GlLabels::getPosition(1);
    EXPECT_TRUE(CRect(0, 0, 400, 300).PtInRect(p)) << p.x << "," << p.y;
    // No String value was written for label 7, so it loads with an empty text.
    EXPECT_EQ(GlLabels::getString(7), L"");
}

class LabelsInSceneTest : public GlLabelsTest {
protected:
    void SetUp() override
    {
        GlLabelsTest::SetUp();
        // Operation and overlay interaction state are static on GlScene, so each test starts and
        // ends with both at 0 to keep tests apart.
        GlScene::setOperation(0);
        GlScene::setOverLayInteractionState(0);
        app.preferences.setAdjustRenderingQuality(false);
        // The scene is sized to the window, so its view and the pixel read-back agree.
        scene().resize(kWidth, kHeight);
        GlLabels::addLabel(0, L"Ab");
        GlLabels::setFontSize(0, 12);
    }
    void TearDown() override
    {
        GlScene::setOperation(0);
        GlScene::setOverLayInteractionState(0);
        RenderContext::getInstance()->setInteractionRunning(false);
        // The base teardown runs last: it deletes the labels and destroys the render context once
        // the scene's static state is reset.
        GlLabelsTest::TearDown();
    }
    GlScene& scene() { return app.getScene(); }

    dravo::test::FakeAppServices app;
};

// A plain press on a label drags it in the overlay phases; the labels
// are one set for every copy of the scene, and a resize keeps them in.
TEST_F(LabelsInSceneTest, APressOnALabelDragsItOverTheStoredImage)
{
    // The same drag runs for three press codes, and each must turn into operation 33.
    for (int code : {6, 9, 20}) {
        SCOPED_TRACE(code);
        const CPoint start = GlLabels::getHitRect(0).CenterPoint();
        const CPoint place = GlLabels::getPosition(0);
        int state = code;
        // onMouseDown rewrites state in place; 33 shows that the press became the label drag.
        scene().onMouseDown(state, start, CSize(kWidth, kHeight));
        EXPECT_EQ(state, 33);
        EXPECT_EQ(GlScene::getOverLayInteractionState(), 1);
        EXPECT_EQ(scene().getLabels().getSelection(), 0);
        // Hiding the interaction target hides the dragged label, and showing it again puts it back
        // for the drag.
        scene().showTargetOverlayInteraction(false);
        EXPECT_FALSE(GlLabels::isVisible(0));
        scene().showTargetOverlayInteraction(true);
        // The first move switches the overlay phase from 1 to 2 and shifts the place by the
        // pointer's offset.
        scene().onMouseMove(start + CSize(-2, -3), CSize(kWidth, kHeight));
        EXPECT_EQ(GlScene::getOverLayInteractionState(), 2);
        EXPECT_EQ(GlLabels::getPosition(0), place + CSize(-2, -3));
        clear();
        scene().renderTargetOverlayInteraction();
        EXPECT_FALSE(litPixels().empty());
        scene().onMouseUp(start);
        EXPECT_EQ(GlScene::getOperation(), 0);
        EXPECT_EQ(GlScene::getOverLayInteractionState(), 0);
        EXPECT_EQ(scene().getLabels().getSelection(), -1);
    }
    // With no operation running, rendering the overlay interaction is refused.
    expectError<std::logic_error>([&] { scene().renderTargetOverlayInteraction(); },
                                  "GlScene::renderTargetOverlayInteraction() : unexpected value for operation.");

    // A copy lists six overlays with its labels fifth, and a text set through the static calls
    // shows through the copy.
    GlScene copy(scene());
    ASSERT_EQ(copy.getOverlays().size(), 6u);
    EXPECT_EQ(copy.getOverlays()[4], &copy.getLabels());
    GlLabels::setString(0, L"shared");
    EXPECT_EQ(copy.getLabels().getString(0), L"shared");

    // A key frame applied during a drag ends it, overlay phase included, so
    // that the next frame asks no hidden overlay to draw.
    int state = 9;
    scene().onMouseDown(state, GlLabels::getHitRect(0).CenterPoint(), CSize(kWidth, kHeight));
    ASSERT_EQ(state, 33);
    // Assigning a scene over the one being dragged ends the drag and resets both static states.
    scene() = copy;
    EXPECT_EQ(GlScene::getOperation(), 0);
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 0);
    // This release arrives with no drag running.
    scene().onMouseUp({});
    // Resizing the copy to 20 by 20 pins the one shared label at left 5.
    copy.resize(20, 20);
    EXPECT_EQ(GlLabels::getHitRect(0).left, 5) << "the copy's resize moved the one label";
}

// The labels page's edit: the first text starts it, later ones run it; the
// label is hidden for the first drawing and shown again after it.
TEST_F(LabelsInSceneTest, EditingALabelsTextRunsAsAnOverlayInteraction)
{
    // Label 1 starts hidden, so the test can see the edit showing it.
    GlLabels::addLabel(1, L"other");
    GlLabels::setVisible(1, false);
    // The first edit starts operation 34 in overlay phase 1 and sets the text at once.
    scene().editLabelText(1, L"a");
    EXPECT_EQ(GlScene::getOperation(), 34);
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 1);
    EXPECT_EQ(GlLabels::getString(1), L"a");
    scene().showTargetOverlayInteraction(false);
    // After the target is hidden and shown, label 1 is visible, although it was hidden before the
    // edit.
    scene().showTargetOverlayInteraction(true);
    EXPECT_TRUE(GlLabels::isVisible(1));
    // Later edits move to phase 2 and change the label the edit started with, whatever index is
    // passed.
    scene().editLabelText(0, L"ab");
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 2);
    EXPECT_EQ(GlLabels::getString(1), L"ab") << "the index is the one the edit started with";
    EXPECT_EQ(GlLabels::getString(0), L"Ab");
    scene().endLabelEdit();
    EXPECT_EQ(GlScene::getOperation(), 0);
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 0);
    EXPECT_EQ(scene().getLabels().getSelection(), -1);

    // An index past the end throws and leaves both static states at 0.
    EXPECT_THROW(scene().editLabelText(5, L"x"), std::out_of_range);
    EXPECT_EQ(GlScene::getOperation(), 0) << "a label that does not exist starts no edit";
    EXPECT_EQ(GlScene::getOverLayInteractionState(), 0);

    int state = 1;
    // A press with code 1 starts operation 1, during which an edit is ignored.
    scene().onMouseDown(state, {1, 1}, CSize(kWidth, kHeight));
    scene().editLabelText(0, L"x");
    EXPECT_EQ(GlScene::getOperation(), 1) << "no edit while the camera turns";
    EXPECT_EQ(GlLabels::getString(0), L"Ab");
    // Releasing ends that operation before teardown.
    scene().onMouseUp({1, 1});
}

} // namespace
