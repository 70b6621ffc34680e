#pragma once
// The scale bar: one line of text over the view, "> 2.5 mm <", that tells
// the length of one scale-marker step of the clipping box. The clipping box
// hands the step to it in millimetres; the bar picks a metric unit and
// formats the value. The user drags the text with the mouse; its place is
// kept in the registry. It is drawn only while switched on and while the
// clipping box is shown.
//
// Everything but the anchor of a drag is class-wide: the application's
// scene and every key-frame copy show the same bar. Places and rectangles
// are window pixels, origin top-left, y downward.

#include "GlObject.h"
#include "WinGeometry.h"

#include <string>

class GlScaleBar : public GlObject {
public:
    GlScaleBar();

    bool isVisible() const override { return visible; }
    void setVisible(bool isVisible) override { visible = isVisible; }

    // Draws when switched on, the scene's clipping box is shown and no
    // overlay drag keeps the bar out of the stored image.
    void render() override;
    void applyTransform() override {}
    void translate(CPoint point, bool alongViewAxis) override;
    void build() override;

    // The text for a marker step of spacing millimetres; a negative step
    // (no physical scale) clears it, a step outside 1 nm to 1000 m keeps the
    // previous text.
    static void setSpacing(float spacing);
    static const std::wstring& getText() { return text; }
    static CPoint getPosition() { return position; }
    static CRect getRect() { return rect; }

    // Whether the shown, non-empty bar holds the point; the drag's hiding
    // does not count.
    bool hitTest(CPoint point) const;
    void startMove(CPoint point) { anchor = point; }
    void move(CPoint point);
    void endMove() {}
    static void setHiddenForInteraction(bool hidden) { hiddenForInteraction = hidden; }
    static bool isHiddenForInteraction() { return hiddenForInteraction; }
    static void onViewportResize(int width, int height);

    // The text's box at the current place, measured with the large overlay
    // font.
    static void updateRect();
    // Moves the bar so that its box lies at least 5 pixels inside the
    // viewport; the left and top edges win for a box larger than it.
    static void checkBounds(CSize viewport);

    // Reads the place, (-100, -50) from the right and bottom edges when none
    // is stored, and keeps the bar inside the viewport.
    static void loadSettings();
    static void saveSettings();

private:
    bool clipBoxShown() const;

    CPoint anchor{0, 0};

    static bool visible;
    static bool hiddenForInteraction;
    static CPoint position;
    static std::wstring text;
    static CRect rect;
};
