#pragma once
// The free text labels drawn over the rendered image: up to 8 single-line
// texts, each with its own point size, colour, optional frame and place in
// window pixels (origin top-left, y downward, like mouse points). The
// labels themselves are class-wide, so the application's scene and every
// key-frame copy of it show the same ones; an object only holds the
// overlay's visibility and the label being moved or edited.
//
// Measuring and drawing use the render context's overlay font pool; with no
// pool or no current OpenGL context a label measures as an empty rectangle
// at its baseline start and draws nothing.

#include "CglRGB.h"
#include "GlObject.h"
#include "WinGeometry.h"

#include <array>
#include <string>
#include <vector>

struct LabelInfo {
    bool visible = true;
    // At most maxStringLength characters.
    std::wstring string;
    int fontSize = 20;
    CglRGB<float> color{1.0f, 1.0f, 1.0f};
    bool showFrame = false;
    // Window position of the start of the text's baseline.
    CPoint position{0, 0};
    // The text's window rectangle, with the frame margin when framed.
    CRect hitRect;
};

class GlLabels : public GlObject {
public:
    static constexpr int maxNrLabels = 8;
    static constexpr std::size_t maxStringLength = 255;
    // The point sizes the labels and the legend offer.
    static constexpr std::array<int, 12> labelFontSizes = {12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 60, 72};

    GlLabels();

    // The overlay's own visibility; the labels have one each.
    using GlObject::isVisible;
    using GlObject::setVisible;

    static int getNrLabels();
    // Inserts a default label with the text at idx (0 to the number of
    // labels), placed at (W / 2, 40 * idx + 80) in the current viewport.
    static void addLabel(int idx, const std::wstring& text);
    static void deleteLabel(int idx);
    // Exchanges two whole labels, places included.
    static void swapLabels(int idx1, int idx2);
    static bool isVisible(int labelIdx);
    static void setVisible(int labelIdx, bool visible);
    static std::wstring getString(int labelIdx);
    // Keeps the first maxStringLength characters.
    static void setString(int labelIdx, const std::wstring& text);
    static int getFontSize(int labelIdx);
    static void setFontSize(int labelIdx, int fontSize);
    static CglRGB<float> getColor(int labelIdx);
    static void setColor(int labelIdx, const CglRGB<float>& color);
    static bool getShowFrame(int labelIdx);
    static void setShowFrame(int labelIdx, bool showFrame);
    static CPoint getPosition(int labelIdx);
    static CRect getHitRect(int labelIdx);
    // Measures the label's rectangle from its position, text, font and frame.
    static void updateHitRect(int labelIdx);
    // Moves the label so that its rectangle lies at least 5 pixels inside a
    // viewport of width × height; a rectangle larger than the viewport keeps
    // its left and top edges 5 pixels in.
    static void checkBounds(int labelIdx, int width, int height);
    static std::vector<std::wstring> getStrings();

    // The first label, in index order, that is visible, has a text and
    // whose rectangle holds the point; -1 for none.
    static int hitTest(CPoint point);
    void startMove(int labelIdx, CPoint point);
    void move(CPoint point);
    void endMove() { m_selection = -1; }
    // Editing from the labels page: the selected label takes each new text.
    void startEdit(int labelIdx, const std::wstring& text);
    void updateEdit(const std::wstring& text);
    void endEdit() { m_selection = -1; }
    int getSelection() const { return m_selection; }
    // Hides or shows the label being moved or edited.
    void setSelectionVisible(bool visible);
    // Draws the label being moved or edited alone, when the overlay is shown.
    void renderSelection();
    static void onViewportResize(int width, int height);

    // Draws the label labelIdx, or every label for -1, in window pixels.
    void build(int labelIdx);
    static void releaseGlResources() {}

    // Restores the labels saved at the last exit, hidden.
    static void loadSettings();
    static void saveSettings();

    void render() override;
    void applyTransform() override {}
    void translate(CPoint point, bool alongViewAxis) override;
    void build() override { build(-1); }

private:
    static LabelInfo& label(int labelIdx, const char* operation);
    void checkSelection(const char* operation) const;

    static std::vector<LabelInfo> labels;
    int m_selection = -1;
    CPoint lastPoint{0, 0};
};
