#pragma once
// The legend: the labels of the shown volume channels, one per line, each
// in its channel's colour or all in one colour, optionally framed. The user
// drags it with the mouse; the legend page of the annotations window sets
// its font size, colour, colour matching, frame and visibility; the
// application re-lays it out whenever the channels change.
//
// Its settings are class-wide, shared by the application's scene and every
// key-frame copy. Places and rectangles are window pixels, origin top-left,
// y downward.

#include "CglRGB.h"
#include "GlObject.h"
#include "WinGeometry.h"

#include <string>
#include <vector>

class VolChannelMngr;

class GlLegend : public GlObject {
public:
    GlLegend();

    bool isVisible() const override { return shown; }
    void setVisible(bool visible) override { shown = visible; }

    static int getFontSize() { return fontSize; }
    // Re-lays out on a change.
    static void setFontSize(int size);
    static CglRGB<float> getColor() { return color; }
    static void setColor(const CglRGB<float>& newColor) { color = newColor; }
    static bool getMatchBaseColor() { return matchBaseColor; }
    static void setMatchBaseColor(bool match) { matchBaseColor = match; }
    static bool getShowFrame() { return showFrame; }
    // Re-lays out, also when unchanged.
    static void setShowFrame(bool show);
    static CPoint getPosition() { return position; }
    static CRect getRect() { return rect; }

    // The labels listed: of every active channel with a label, in single-
    // index order; empty without an application.
    static std::vector<std::wstring> getEntries();
    // The single indexes of the channels listed.
    static std::vector<int> getEntryChannels(const VolChannelMngr& mngr);

    // Re-lays out after the channels, their labels or their active flags
    // changed.
    static void update();
    static bool hitTest(CPoint point);
    void startMove(CPoint point) { lastPoint = point; }
    void move(CPoint point);
    void endMove() {}
    static void onViewportResize(int width, int height);
    static void updateRect();
    static void checkBounds(CSize viewport);
    static void releaseGlResources() {}

    static void loadSettings();
    static void saveSettings();

    void render() override;
    void applyTransform() override {}
    void translate(CPoint point, bool alongViewAxis) override;
    void build() override;

private:
    CPoint lastPoint{0, 0};

    static bool shown;
    static int fontSize;
    static CglRGB<float> color;
    static bool matchBaseColor;
    static bool showFrame;
    static CPoint position;
    static CRect rect;
};
