/*
 * Keeps one class-wide scale bar: its text, baseline place and screen box are statics shared by
 * every scene, and only the drag anchor belongs to an instance. setSpacing turns a millimetre step
 * into "> value unit <" text, then updateRect measures that text with the large overlay font, and
 * checkBounds pushes place and box back inside the viewport. Anything that changes the text or the
 * place must refresh rect before checkBounds runs, because checkBounds reads rect. render draws
 * the text only while the bar is switched on, the clipping box is shown and no overlay drag hides
 * it.
 */
#include "GlScaleBar.h"

#include "AppServices.h"
#include "ColourConversion.h"
#include "GlScene.h"
#include "OverlayFontPool.h"
#include "OverlayText.h"
#include "Preferences.h"
#include "RenderContext.h"
#include "SceneRegistry.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

bool GlScaleBar::visible = false;
bool GlScaleBar::hiddenForInteraction = false;
CPoint GlScaleBar::position{0, 0};
std::wstring GlScaleBar::text;
CRect GlScaleBar::rect{0, 0, 0, 0};

namespace {

constexpr const wchar_t* kSection = L"ScaleBar";
constexpr int kBorder = 5;
// A negative coordinate counts from the right or bottom edge.
const CPoint kDefaultPosition{-100, -50};
// Stored coordinates are clamped to plus or minus 1048576, so the sums in updateRect and
// checkBounds stay far from int overflow.
constexpr int kMaxStoredCoordinate = 1 << 20;

// Units by the power of a thousand of a millimetre.
const std::map<int, const wchar_t*>& units()
{
    // Keys are the exponent of 1000 mm: 1 is metres (1000 mm), -2 is nanometres. Any other power
    // finds no unit.
    static const std::map<int, const wchar_t*> table = {{1, L"m"}, {0, L"mm"}, {-1, L"um"}, {-2, L"nm"}};
    return table;
}

CSize viewportSize()
{
    const SIZE size = RenderContext::getInstance()->getViewportSize();
    return CSize(size.cx, size.cy);
}

// floor(e / 3) for either sign.
int thousands(int e) { return e >= 0 ? e / 3 : (e + 1) / 3 - 1; }

} // namespace

GlScaleBar::GlScaleBar() : GlObject(false, false) {}

bool GlScaleBar::clipBoxShown() const { return scene && scene->getClipPlanes().isVisible(); }

void GlScaleBar::render()
{
    if (visible && clipBoxShown() && !hiddenForInteraction)
        build();
}

void GlScaleBar::translate(CPoint, bool)
{
    throw std::logic_error("GlScaleBar::translate(): execution shouldn't reach this point.");
}

void GlScaleBar::setSpacing(float spacing)
{
    if (spacing < 0.0f) {
        text.clear();
        return;
    }
    // Zero, infinity and NaN have no unit: the text stays.
    if (!(spacing > 0.0f) || !std::isfinite(spacing))
        return;
    // Worked example: 2500 gives e = 3, g = 1 and "> 2.5 m <". 0.0025 gives e = -3, g = -1, value
    // 0.0025 / 0.001 and "> 2.5 um <".
    const int e = static_cast<int>(std::floor(std::log10(spacing)));
    const int g = thousands(e);
    const auto unit = units().find(g);
    // A step below 1 nm or of 1000 m and up returns here, so the old text, box and place all stay.
    if (unit == units().end())
        return;
    const float value = static_cast<float>(static_cast<double>(spacing) / std::pow(10.0, 3 * g));
    std::wostringstream out;
    out << L"> " << value << L" " << unit->second << L" <";
    text = out.str();
    // The box must match the new text before the bounds check reads it.
    updateRect();
    checkBounds(viewportSize());
}

void GlScaleBar::updateRect()
{
    const FontInfo* font = RenderContext::getInstance()->getOverlayFontLarge();
    const int ascent = font ? font->metrics.tmAscent : 0;
    // The box's top lies ascent pixels above position.y, the y given to drawOverlayText. Without a
    // font the ascent is 0.
    rect = CRect(CPoint(position.x, position.y - ascent),
                 CSize(getOverlayTextWidth(font, text), getOverlayLineHeight(font)));
}

void GlScaleBar::checkBounds(CSize viewport)
{
    const auto shift = [](int dx, int dy) {
        position.Offset(dx, dy);
        rect.OffsetRect(dx, dy);
    };
    // The right and bottom pull comes first, so the left and top push wins. Example: viewport 800
    // wide, rect.right 820 gives dx = -25; a left edge then at 2 gives dx = 3.
    shift(std::min(0, viewport.cx - rect.right - kBorder), std::min(0, viewport.cy - rect.bottom - kBorder));
    shift(std::max(0, kBorder - rect.left), std::max(0, kBorder - rect.top));
}

bool GlScaleBar::hitTest(CPoint point) const
{
    return visible && clipBoxShown() && !text.empty() && rect.PtInRect(point);
}

void GlScaleBar::move(CPoint point)
{
    // The anchor is per instance, but position and rect are shared, so the move shows in every
    // scene.
    const CSize delta = point - anchor;
    anchor = point;
    position.Offset(delta);
    rect.OffsetRect(delta);
    checkBounds(viewportSize());
}

void GlScaleBar::onViewportResize(int width, int height) { checkBounds(CSize(width, height)); }

void GlScaleBar::build()
{
    if (text.empty())
        return;
    const FontInfo* font = RenderContext::getInstance()->getOverlayFontLarge();
    // Saves the colour and depth-test state so that the pop undoes both the colour choice and the
    // disabled depth test.
    glPushAttrib(GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    if (GlView::isStereoMode()) {
        glColor3f(0.75f, 0.0f, 0.75f);
    } else {
        const RGBtriplet c = colorrefToRGB(appServices().getPreferences().getClippingBoxColor());
        glColor3f(c.r, c.g, c.b);
    }
    drawOverlayText(font, position.x, position.y, text);
    glPopAttrib();
}

// A stored place is pulled into a range that no rectangle arithmetic can
// overflow before the bounds check brings it into the view.
void GlScaleBar::loadSettings()
{
    const CSize viewport = viewportSize();
    // The default sits 100 pixels from the right and 50 from the bottom, e.g. (700, 550) in an 800
    // × 600 view.
    position = CPoint(viewport.cx + kDefaultPosition.x, viewport.cy + kDefaultPosition.y);
    if (std::optional<CPoint> stored = readScenePoint(kSection, L"Position"))
        position = CPoint(std::clamp<int>(stored->x, -kMaxStoredCoordinate, kMaxStoredCoordinate),
                          std::clamp<int>(stored->y, -kMaxStoredCoordinate, kMaxStoredCoordinate));
    updateRect();
    // The rect is rebuilt before the check, so even a far stored place is moved into view.
    checkBounds(viewport);
}

void GlScaleBar::saveSettings() { writeScenePoint(kSection, L"Position", position); }
