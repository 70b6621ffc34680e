#pragma once
// The colour bar: a strip over the rendered image that shows the transfer
// function of one volume channel as colours, with a border, tick marks and
// numeric tick labels. The user moves it, resizes it by its edges and turns
// it between four orientations by dragging a corner around its centre. The
// annotations window's colour-bar page chooses the channel, the colours and
// the tick-label options; the transfer-function editor and the application
// ask it to regenerate its tick labels when the range or the channel
// changes.
//
// Its settings are class-wide, shared by the application's scene and every
// key-frame copy. Rectangles are window pixels, origin top-left, y
// downward, right and bottom exclusive.

#include "CglRGB.h"
#include "GlObject.h"
#include "WinGeometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The direction in which the shown values increase.
enum PreviewBarOrientation : int {
    rightward = 0, // horizontal
    upward = 1,    // vertical
    leftward = 2,  // horizontal
    downward = 3,  // vertical
};

// The part of the bar under a window point.
enum PreviewBarElement : int {
    noElement = 0,
    topEdge = 1,
    bottomEdge = 2,
    leftEdge = 3,
    rightEdge = 4,
    topLeftCorner = 5,
    topRightCorner = 6,
    bottomLeftCorner = 7,
    bottomRightCorner = 8,
    barBody = 9,
    tickLabel = 10,
};

struct TickLabel {
    // 0 at the start of the shown range, 1 at its end.
    float position = 0.0f;
    std::wstring text;
};

// Kept whole in the registry as a 28-byte little-endian record.
struct TickLabelsSettings {
    bool showTickLabels = true;
    // 0 above a horizontal bar or left of a vertical one, 1 below or right.
    std::int32_t position = 1;
    std::int32_t fontSize = 12;
    // Values in the channel's calibrated units.
    bool applyDataMapping = false;
    bool showUnit = false;
    // The first and last labels show the exact ends of the range.
    bool includeRangeLimits = false;
    // Requested number of ticks, -1 automatic.
    std::int32_t nrTickLabels = -1;
    // The nearest requests that give fewer and more labels: 1 and 51 when
    // there are none, -1 before the first generation.
    std::int32_t nextSmallerNr = -1;
    std::int32_t nextLargerNr = -1;

    static constexpr std::size_t recordSize = 28;
    std::string toBytes() const;
    // False for a record of another size or with a value out of range.
    static bool fromBytes(const std::string& bytes, TickLabelsSettings& settings);
};

class GlTransFunctPreviewBar : public GlObject {
public:
    static constexpr CSize defaultSize{30, 300};
    // A negative coordinate counts from the right or bottom edge.
    static constexpr CPoint defaultTopLeft{-90, 60};
    static constexpr int tickLength = 8;
    static constexpr int hitTolerance = 3;
    // The point sizes the colour-bar page offers.
    static constexpr std::array<int, 9> tickFontSizes = {10, 12, 14, 16, 18, 20, 24, 28, 32};

    GlTransFunctPreviewBar();

    bool isVisible() const override { return shown; }
    void setVisible(bool visible) override { shown = visible; }

    static int getVolChannelIdx() { return volChannelIdx; }
    // -1 or an active channel of the application's channel manager;
    // std::out_of_range for an unknown index, std::logic_error for an
    // inactive channel.
    static void setVolChannelIdx(int idx);
    static CglRGB<float> getBorderColor() { return borderColor; }
    static void setBorderColor(const CglRGB<float>& color) { borderColor = color; }
    static int getOrientation() { return orientation; }
    // Turns the bar about its centre and tells the main window.
    static void setOrientation(int newOrientation);
    // The next orientation, 3 followed by 0.
    static void rotateOrientation();
    static bool getUseAssocColors() { return useAssocColors; }
    static void setUseAssocColors(bool use) { useAssocColors = use; }
    static bool getApplyTransFunctRange() { return applyTransFunctRange; }
    static void setApplyTransFunctRange(bool apply);
    static bool getApplyDataMapping() { return tickSettings.applyDataMapping; }
    static void setApplyDataMapping(bool apply);
    static bool getShowUnit() { return tickSettings.showUnit; }
    static void setShowUnit(bool show);
    static bool getIncludeRangeLimits() { return tickSettings.includeRangeLimits; }
    static void setIncludeRangeLimits(bool include);
    static bool getShowTickLabels() { return tickSettings.showTickLabels; }
    static void setShowTickLabels(bool show);
    static int getTickLabelsPosition() { return tickSettings.position; }
    static void setTickLabelsPosition(int position);
    static int getTickLabelsFontSize() { return tickSettings.fontSize; }
    static void setTickLabelsFontSize(int fontSize);
    static const TickLabelsSettings& getTickLabelsSettings() { return tickSettings; }
    static void resetNrTickLabels();
    static bool canIncreaseNrTickLabels();
    static bool canDecreaseNrTickLabels();
    static void increaseNrTickLabels();
    static void decreaseNrTickLabels();
    // Regenerates and re-lays out the tick labels.
    static void updateTickLabels();

    static CRect getRect() { return rect; }
    static CRect getBoundingRect() { return boundingRect; }
    static const std::vector<TickLabel>& getTickLabels() { return tickLabels; }
    static const std::vector<CRect>& getTickRects() { return tickRects; }
    // Places the bar, keeping it inside the current viewport.
    static void setRect(const CRect& newRect);

    static PreviewBarElement hitTest(CPoint point);
    void startMove(CPoint point) { lastPoint = point; }
    void move(CPoint point);
    void endMove() {}
    // element is 1 to 4, an edge.
    void startResize(int element) { elementResize = element; }
    void resize(CPoint point);
    void endResize() { elementResize = 0; }
    void startRotate(CPoint point);
    void rotate(CPoint point);
    void endRotate() {}
    static void setHiddenForInteraction(bool hidden) { hiddenForInteraction = hidden; }
    static bool isHiddenForInteraction() { return hiddenForInteraction; }
    static void onViewportResize(int width, int height);
    static void releaseGlResources() {}

    // The nice-numbers labels of the values from to to for a request of n
    // ticks, positions relative to the range.
    static std::vector<TickLabel> computeTickLabels(float from, float to, int n, bool includeRangeLimits);

    static void loadSettings();
    static void saveSettings();

    // Drawn when shown, with a channel, and not kept out of a drag's stored
    // image.
    void render() override;
    void applyTransform() override {}
    void translate(CPoint point, bool alongViewAxis) override;
    void build() override;

private:
    static void generateTickLabels();
    static void updateRectsTickLabels();
    static void updateBoundingRect();
    static void offsetBy(CSize delta);
    static bool checkBounds(CSize viewport);
    static void relayout();
    static float angleTo(CPoint point);

    int elementResize = 0;
    CPoint lastPoint{0, 0};
    float rotationRef = 0.0f;

    static bool shown;
    static bool hiddenForInteraction;
    static int volChannelIdx;
    static int orientation;
    static CRect rect;
    static bool useAssocColors;
    static bool applyTransFunctRange;
    static TickLabelsSettings tickSettings;
    static CglRGB<float> borderColor;
    static std::vector<TickLabel> tickLabels;
    static std::vector<CRect> tickRects;
    static CRect boundingRect;
};
