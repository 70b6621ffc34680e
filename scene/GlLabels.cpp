/*
 * Keeps one class-wide list of text labels, changes it through index-checked static setters, and
 * draws it over the scene in window pixels. Any change to a text, font size or frame remeasures
 * the label's hit rectangle with updateHitRect and then pulls it back into the viewport with
 * checkBounds. The order matters because the bounds check reads the rectangle. Moving and editing
 * go through an object's m_selection, which startMove or startEdit set and endMove or endEdit
 * clear. loadSettings rebuilds the list from the settings section "Labels", one value per field
 * with names such as "String_2", and saveSettings writes the same names back.
 */
#include "GlLabels.h"

#include "OverlayFontPool.h"
#include "OverlayText.h"
#include "RenderContext.h"
#include "SceneRegistry.h"
#include "SettingsRegistry.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

// Class-wide, so every GlLabels object reads and changes the same labels. The order of this vector
// is the index order that every method, hitTest and the settings names use.
std::vector<LabelInfo> GlLabels::labels;

namespace {

constexpr const wchar_t* kSection = L"Labels";
// The margin that keeps every overlay inside the viewport.
constexpr int kBorder = 5;
// A stored place is pulled into this range before anything adds to it, so
// that a damaged value cannot overflow the rectangle arithmetic; the bounds
// check then brings it into the view.
constexpr int kMaxStoredCoordinate = 1 << 20;

// Null when the render context has no overlay font pool; callers then measure an empty rectangle
// or skip drawing.
FontInfo* fontOf(const LabelInfo& label)
{
    OverlayFontPool* pool = RenderContext::getInstance()->getOverlayFont();
    return pool ? pool->getFont(label.fontSize) : nullptr;
}

SIZE viewportSize() { return RenderContext::getInstance()->getViewportSize(); }

// Moves the anchor and the hit rectangle together, so a shifted label stays measured without
// calling updateHitRect again.
void offset(LabelInfo& label, int dx, int dy)
{
    label.position.Offset(dx, dy);
    label.hitRect.OffsetRect(dx, dy);
}

// Builds a per-label settings name; for example, "FontSize" and 3 give "FontSize_3".
std::wstring valueName(const wchar_t* word, int idx) { return word + (L"_" + std::to_wstring(idx)); }

// The negated test also rejects NaN, which fails both comparisons.
bool isUnitColor(const CglRGB<float>& c)
{
    for (float v : {c.r, c.g, c.b})
        if (!(v >= 0.0f && v <= 1.0f))
            return false;
    return true;
}

bool isOfferedFontSize(int size)
{
    return std::find(GlLabels::labelFontSizes.begin(), GlLabels::labelFontSizes.end(), size) !=
           GlLabels::labelFontSizes.end();
}

} // namespace

GlLabels::GlLabels() : GlObject(true, false) {}

// Every per-label accessor goes through here, so an index outside 0 to the count minus one throws
// out_of_range naming the calling operation instead of touching the vector.
LabelInfo& GlLabels::label(int labelIdx, const char* operation)
{
    if (labelIdx < 0 || labelIdx >= getNrLabels())
        throw std::out_of_range(std::string("GlLabels::") + operation + "(): labelIdx is out of range.");
    return labels[static_cast<std::size_t>(labelIdx)];
}

int GlLabels::getNrLabels() { return static_cast<int>(labels.size()); }

void GlLabels::addLabel(int idx, const std::wstring& text)
{
    // idx may equal the count, which appends the label.
    if (idx < 0 || idx > getNrLabels())
        throw std::out_of_range("GlLabels::addLabel(): idx is out of range.");
    // Reaching maxNrLabels throws, so the list never holds more than that many labels.
    if (getNrLabels() == maxNrLabels)
        throw std::runtime_error("GlLabels::addLabel(): max. nr of labels reached.");
    const SIZE viewport = viewportSize();
    LabelInfo info;
    info.string = text.substr(0, maxStringLength);
    // Stacks new labels 40 pixels apart starting from y = 80, so idx 2 goes to y = 160, with x at
    // the viewport's middle.
    info.position = CPoint(viewport.cx / 2, 40 * idx + 80);
    labels.insert(labels.begin() + idx, info);
    // The rectangle must be measured before checkBounds, which reads it.
    updateHitRect(idx);
    checkBounds(idx, viewport.cx, viewport.cy);
}

void GlLabels::deleteLabel(int idx)
{
    if (idx < 0 || idx >= getNrLabels())
        throw std::out_of_range("GlLabels::deleteLabel(): idx is out of range.");
    labels.erase(labels.begin() + idx);
}

void GlLabels::swapLabels(int idx1, int idx2)
{
    if (idx1 < 0 || idx1 >= getNrLabels())
        throw std::out_of_range("GlLabels::swapLabels(): idx1 is out of range.");
    if (idx2 < 0 || idx2 >= getNrLabels())
        throw std::out_of_range("GlLabels::swapLabels(): idx2 is out of range.");
    // Swapping a label with itself is treated as a caller error, not a no-op.
    if (idx1 == idx2)
        throw std::logic_error("GlLabels::idx1 and idx2 are equal.");
    std::swap(labels[static_cast<std::size_t>(idx1)], labels[static_cast<std::size_t>(idx2)]);
}

bool GlLabels::isVisible(int labelIdx) { return label(labelIdx, "isVisible").visible; }

void GlLabels::setVisible(int labelIdx, bool visible) { label(labelIdx, "setVisible").visible = visible; }

std::wstring GlLabels::getString(int labelIdx) { return label(labelIdx, "getString").string; }

void GlLabels::setString(int labelIdx, const std::wstring& text)
{
    label(labelIdx, "setString").string = text.substr(0, maxStringLength);
    updateHitRect(labelIdx);
    const SIZE viewport = viewportSize();
    checkBounds(labelIdx, viewport.cx, viewport.cy);
}

int GlLabels::getFontSize(int labelIdx) { return label(labelIdx, "getFontSize").fontSize; }

void GlLabels::setFontSize(int labelIdx, int fontSize)
{
    LabelInfo& info = label(labelIdx, "setFontSize");
    // An unchanged size returns early and skips the remeasure.
    if (info.fontSize == fontSize)
        return;
    info.fontSize = fontSize;
    updateHitRect(labelIdx);
    const SIZE viewport = viewportSize();
    checkBounds(labelIdx, viewport.cx, viewport.cy);
}

CglRGB<float> GlLabels::getColor(int labelIdx) { return label(labelIdx, "getColor").color; }

void GlLabels::setColor(int labelIdx, const CglRGB<float>& color) { label(labelIdx, "setColor").color = color; }

bool GlLabels::getShowFrame(int labelIdx) { return label(labelIdx, "getShowFrame").showFrame; }

void GlLabels::setShowFrame(int labelIdx, bool showFrame)
{
    label(labelIdx, "setShowFrame").showFrame = showFrame;
    // Turning the frame on or off adds or removes the margin, so the rectangle is remeasured and
    // may need to move back inside.
    updateHitRect(labelIdx);
    const SIZE viewport = viewportSize();
    checkBounds(labelIdx, viewport.cx, viewport.cy);
}

CPoint GlLabels::getPosition(int labelIdx) { return label(labelIdx, "getPosition").position; }

CRect GlLabels::getHitRect(int labelIdx) { return label(labelIdx, "getHitRect").hitRect; }

void GlLabels::updateHitRect(int labelIdx)
{
    LabelInfo& info = label(labelIdx, "updateHitRect");
    const FontInfo* font = fontOf(info);
    const int ascent = font ? font->metrics.tmAscent : 0;
    // The position is the baseline start, so the top edge sits one font ascent above it in y-down
    // window pixels. Without a font, the ascent and the margin are both zero.
    const CPoint topLeft(info.position.x, info.position.y - ascent);
    info.hitRect = CRect(topLeft, CSize(getOverlayTextWidth(font, info.string), getOverlayLineHeight(font)));
    if (info.showFrame && !info.string.empty() && font) {
        // The frame margin is half the font's pixel height, capped at 20: a 30-pixel font gets 15
        // on each side, a 60-pixel font gets 20.
        const int margin = std::min(20, font->pixelHeight / 2);
        info.hitRect.InflateRect(margin, margin);
    }
}

void GlLabels::checkBounds(int labelIdx, int width, int height)
{
    LabelInfo& info = label(labelIdx, "checkBounds");
    // The first step pulls back a rectangle that runs past the right or bottom edge; a right edge
    // of 810 in an 800-wide view moves by 800 - 810 - 5 = -15. The second step then pushes the
    // left and top edges to at least 5, so it wins when the rectangle is larger than the viewport.
    offset(info, std::min(0, width - info.hitRect.right - kBorder),
           std::min(0, height - info.hitRect.bottom - kBorder));
    offset(info, std::max(0, kBorder - info.hitRect.left), std::max(0, kBorder - info.hitRect.top));
}

std::vector<std::wstring> GlLabels::getStrings()
{
    std::vector<std::wstring> strings;
    for (const LabelInfo& info : labels)
        strings.push_back(info.string);
    return strings;
}

int GlLabels::hitTest(CPoint point)
{
    for (int i = 0; i < getNrLabels(); ++i) {
        const LabelInfo& info = labels[static_cast<std::size_t>(i)];
        if (info.visible && !info.string.empty() && info.hitRect.PtInRect(point))
            return i;
    }
    return -1;
}

void GlLabels::startMove(int labelIdx, CPoint point)
{
    // Called only for its range check, so an invalid index throws before the selection changes.
    label(labelIdx, "startMove");
    m_selection = labelIdx;
    lastPoint = point;
}

void GlLabels::move(CPoint point)
{
    // Moves by the mouse's step since the previous call, not from the start point, so each call
    // relies on lastPoint from startMove or from the last move.
    const CSize delta = point - lastPoint;
    lastPoint = point;
    // Throws if no label is selected, for example after endMove.
    LabelInfo& info = label(m_selection, "move");
    offset(info, delta.cx, delta.cy);
    const SIZE viewport = viewportSize();
    checkBounds(m_selection, viewport.cx, viewport.cy);
}

void GlLabels::startEdit(int labelIdx, const std::wstring& text)
{
    label(labelIdx, "startEdit");
    m_selection = labelIdx;
    // Goes through setString, so the text is cut to maxStringLength and the label is remeasured
    // and kept in bounds.
    setString(labelIdx, text);
}

void GlLabels::updateEdit(const std::wstring& text) { setString(m_selection, text); }

void GlLabels::checkSelection(const char* operation) const
{
    if (m_selection < 0 || m_selection >= getNrLabels())
        throw std::logic_error(std::string("GlLabels::") + operation + "(): unexpected value for m_selection.");
}

void GlLabels::setSelectionVisible(bool visible)
{
    checkSelection("setSelectionVisible");
    labels[static_cast<std::size_t>(m_selection)].visible = visible;
}

void GlLabels::renderSelection()
{
    checkSelection("renderSelection");
    // This is the overlay's own visibility, not the label's flag; build still skips a hidden
    // label.
    if (GlObject::isVisible())
        build(m_selection);
}

void GlLabels::onViewportResize(int width, int height)
{
    // Only shifts the labels; their sizes do not depend on the viewport, so no remeasure is
    // needed.
    for (int i = 0; i < getNrLabels(); ++i)
        checkBounds(i, width, height);
}

void GlLabels::render()
{
    if (GlObject::isVisible())
        build(-1);
}

void GlLabels::translate(CPoint, bool)
{
    // Labels move only through startMove and move in window pixels; this override throws
    // logic_error whenever it is called.
    throw std::logic_error("GlLabels::translate(): execution shouldn't reach this point.");
}

void GlLabels::build(int labelIdx)
{
    // -1 selects every label; any other value must be a valid index.
    if (labelIdx < -1 || labelIdx >= getNrLabels())
        throw std::logic_error("GlLabels::build() : unexpected value for labelIdx.");
    const SIZE viewport = viewportSize();
    const int w = viewport.cx, h = viewport.cy;

    // The attributes and both matrices are saved here and restored at the end, so the scene's
    // colour, line width, depth test and transforms are left as they were.
    glPushAttrib(GL_CURRENT_BIT | GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // A pixel projection with its origin at the bottom left, so window y values are flipped as h -
    // y below.
    gluOrtho2D(0, w, 0, h);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);

    const int first = labelIdx == -1 ? 0 : labelIdx;
    const int last = labelIdx == -1 ? getNrLabels() - 1 : labelIdx;
    for (int i = first; i <= last; ++i) {
        const LabelInfo& info = labels[static_cast<std::size_t>(i)];
        // A hidden label, an empty text or a missing font draws nothing for that label.
        const FontInfo* font = info.visible && !info.string.empty() ? fontOf(info) : nullptr;
        if (!font)
            continue;
        const float rgb[3] = {info.color.r, info.color.g, info.color.b};
        glColor3fv(rgb);
        drawOverlayText(font, info.position.x, info.position.y, info.string);
        if (info.showFrame) {
            // Through the centres of the rectangle's outermost pixels: window
            // row y is the OpenGL row h - 1 - y, whose centre is h - y - 0.5.
            const CRect& r = info.hitRect;
            const float l = static_cast<float>(r.left) + 0.5f, rt = static_cast<float>(r.right) - 0.5f;
            // For example, with h = 600 and a rectangle top of 100, the top line runs at y =
            // 499.5.
            const float top = static_cast<float>(h - r.top) - 0.5f;
            const float bottom = static_cast<float>(h - r.bottom) + 0.5f;
            glBegin(GL_LINE_LOOP);
            glVertex2f(l, top);
            glVertex2f(l, bottom);
            glVertex2f(rt, bottom);
            glVertex2f(rt, top);
            glEnd();
        }
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// A stored count above the most labels there can be reads the first
// maxNrLabels of them. A value of the wrong size, a colour outside 0 to 1
// and a point size the labels page does not offer leave that field at its
// default; texts are read whole and cut like any other text.
void GlLabels::loadSettings()
{
    // Clearing first lets addLabel insert from index 0 onward without hitting maxNrLabels because
    // of labels already present.
    labels.clear();
    const SIZE viewport = viewportSize();
    const int count = std::clamp(readSettingsInt(kSection, L"NrLabels", 0), 0, maxNrLabels);
    for (int n = 0; n < count; ++n) {
        // addLabel supplies the defaults and the staggered place, which stand when a value is
        // absent or rejected.
        addLabel(n, std::wstring());
        LabelInfo& info = labels[static_cast<std::size_t>(n)];
        // Loaded labels start hidden.
        info.visible = false;
        info.string = readSettingsText(kSection, valueName(L"String", n).c_str(), std::wstring())
                          .substr(0, maxStringLength);
        const int fontSize = readSettingsInt(kSection, valueName(L"FontSize", n).c_str(), info.fontSize);
        if (isOfferedFontSize(fontSize))
            info.fontSize = fontSize;
        if (std::optional<CglRGB<float>> color = readExactSceneColor(kSection, valueName(L"Color", n).c_str());
            color && isUnitColor(*color))
            info.color = *color;
        // Any stored value other than 1 reads as no frame.
        info.showFrame = readSettingsInt(kSection, valueName(L"FrameLabel", n).c_str(), 0) == 1;
        if (std::optional<CPoint> position = readScenePoint(kSection, valueName(L"Position", n).c_str()))
            info.position = CPoint(std::clamp<int>(position->x, -kMaxStoredCoordinate, kMaxStoredCoordinate),
                                   std::clamp<int>(position->y, -kMaxStoredCoordinate, kMaxStoredCoordinate));
        // Remeasured with the loaded text, size and frame, then moved into the current viewport.
        updateHitRect(n);
        checkBounds(n, viewport.cx, viewport.cy);
    }
}

void GlLabels::saveSettings()
{
    // The count and the indexed names are the ones loadSettings reads back; showFrame is written
    // as 1 or 0 to match its == 1 test.
    writeSettingsInt(kSection, L"NrLabels", getNrLabels());
    for (int n = 0; n < getNrLabels(); ++n) {
        const LabelInfo& info = labels[static_cast<std::size_t>(n)];
        writeSettingsText(kSection, valueName(L"String", n).c_str(), info.string);
        writeSettingsInt(kSection, valueName(L"FontSize", n).c_str(), info.fontSize);
        writeSceneColor(kSection, valueName(L"Color", n).c_str(), info.color);
        writeSettingsInt(kSection, valueName(L"FrameLabel", n).c_str(), info.showFrame ? 1 : 0);
        writeScenePoint(kSection, valueName(L"Position", n).c_str(), info.position);
    }
}
