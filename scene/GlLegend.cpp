/*
 * Lays out and draws the legend from class-wide state. updateRect measures a rectangle from the
 * current channel labels and font, checkBounds keeps it 5 pixels inside the viewport, and build
 * draws one line per listed channel from the same position. Size-changing setters, channel
 * changes, drags and resizes all end in checkBounds, and every size change passes through
 * updateRect first. loadSettings and saveSettings keep the settings under the section "Legend".
 */
#include "GlLegend.h"

#include "AppServices.h"
#include "GlLabels.h"
#include "OverlayFontPool.h"
#include "OverlayText.h"
#include "RenderContext.h"
#include "SceneRegistry.h"
#include "SettingsRegistry.h"
#include "VolChannelMngr.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <stdexcept>

bool GlLegend::shown = false;
int GlLegend::fontSize = 20;
CglRGB<float> GlLegend::color{1.0f, 1.0f, 1.0f};
bool GlLegend::matchBaseColor = true;
bool GlLegend::showFrame = false;
CPoint GlLegend::position{0, 0};
CRect GlLegend::rect{0, 0, 0, 0};

namespace {

constexpr const wchar_t* kSection = L"Legend";
constexpr int kBorder = 5;
// A stored place is clamped to this range before any rectangle arithmetic uses it.
constexpr int kMaxStoredCoordinate = 1 << 20;

CSize viewportSize()
{
    const SIZE size = RenderContext::getInstance()->getViewportSize();
    return CSize(size.cx, size.cy);
}

FontInfo* legendFont(int pointSize)
{
    OverlayFontPool* pool = RenderContext::getInstance()->getOverlayFont();
    return pool ? pool->getFont(pointSize) : nullptr;
}

bool isUnitColor(const CglRGB<float>& c)
{
    for (float v : {c.r, c.g, c.b})
        if (!(v >= 0.0f && v <= 1.0f))
            return false;
    return true;
}

// The colour of a line when the names match their channels: the base
// colour of a transfer function in colour mode VA, else white.
CglRGB<float> channelColor(const VolChannel& channel)
{
    const TransferFunction& tf = channel.getTransFunct();
    if (tf.getColorMode() != TransferFunction::VA)
        return CglRGB<float>(1.0f, 1.0f, 1.0f);
    // A COLORREF holds red in the low byte, then green, then blue; for example, 0x0000FF gives
    // pure red.
    const COLORREF c = tf.getBaseColor();
    return CglRGB<float>(static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                         static_cast<float>((c >> 16) & 0xFF) / 255.0f);
}

} // namespace

GlLegend::GlLegend() : GlObject(false, false) {}

std::vector<int> GlLegend::getEntryChannels(const VolChannelMngr& mngr)
{
    std::vector<int> channels;
    // Channels are taken in single-index order; an inactive channel or one with an empty label is
    // left out.
    for (int i = 0; i < mngr.getNrVolChannels(); ++i) {
        const VolChannel& channel = mngr.getVolChannel(i);
        if (channel.isActive() && !channel.getLabel().empty())
            channels.push_back(i);
    }
    return channels;
}

std::vector<std::wstring> GlLegend::getEntries()
{
    std::vector<std::wstring> entries;
    // Without application services there are no channels, so the legend lists nothing.
    if (!hasAppServices())
        return entries;
    const VolChannelMngr& mngr = appServices().getVolChannelMngr();
    for (int i : getEntryChannels(mngr))
        entries.push_back(mngr.getVolChannel(i).getLabel());
    return entries;
}

void GlLegend::setFontSize(int size)
{
    if (size == fontSize)
        return;
    fontSize = size;
    update();
}

void GlLegend::setShowFrame(bool show)
{
    showFrame = show;
    update();
}

void GlLegend::update()
{
    updateRect();
    checkBounds(viewportSize());
}

void GlLegend::updateRect()
{
    const std::vector<std::wstring> entries = getEntries();
    const FontInfo* font = legendFont(fontSize);
    // With nothing to list or no font, the rectangle collapses to zero size at the position; it
    // holds no point, so hitTest misses it.
    if (entries.empty() || !font) {
        rect = CRect(position, CSize(0, 0));
        return;
    }
    int width = 0;
    for (const std::wstring& entry : entries)
        width = std::max(width, getOverlayTextWidth(font, entry));
    const int n = static_cast<int>(entries.size());
    // n lines of tmHeight with the external leading between them: 3 entries with height 24 and
    // leading 2 give 3 × 24 + 2 × 2 = 76, matching the step that build moves down by.
    const int height = n * font->metrics.tmHeight + (n - 1) * font->metrics.tmExternalLeading;
    // The position is the first line's baseline start, so the top edge is one ascent above it.
    rect = CRect(CPoint(position.x, position.y - font->metrics.tmAscent), CSize(width, height));
    if (showFrame) {
        // The frame margin is half the font's pixel height, at most 20.
        const int margin = std::min(20, font->pixelHeight / 2);
        rect.InflateRect(margin, margin);
    }
}

void GlLegend::checkBounds(CSize viewport)
{
    const auto shift = [](int dx, int dy) {
        position.Offset(dx, dy);
        rect.OffsetRect(dx, dy);
    };
    // Pulls back from the right and bottom first, then pushes in from the left and top, so an
    // oversized rectangle keeps its left and top edges 5 pixels in.
    shift(std::min(0, viewport.cx - rect.right - kBorder), std::min(0, viewport.cy - rect.bottom - kBorder));
    shift(std::max(0, kBorder - rect.left), std::max(0, kBorder - rect.top));
}

// While hidden, the legend takes no clicks.
bool GlLegend::hitTest(CPoint point) { return shown && rect.PtInRect(point); }

void GlLegend::move(CPoint point)
{
    const CSize delta = point - lastPoint;
    lastPoint = point;
    // Position and rectangle move together by the mouse step since the last call, so no remeasure
    // is needed.
    position.Offset(delta);
    rect.OffsetRect(delta);
    checkBounds(viewportSize());
}

void GlLegend::onViewportResize(int width, int height) { checkBounds(CSize(width, height)); }

void GlLegend::render()
{
    if (shown)
        build();
}

void GlLegend::translate(CPoint, bool)
{
    throw std::logic_error("GlLegend::translate(): execution shouldn't reach this point.");
}

void GlLegend::build()
{
    if (!hasAppServices())
        return;
    const VolChannelMngr& mngr = appServices().getVolChannelMngr();
    const std::vector<int> channels = getEntryChannels(mngr);
    const FontInfo* font = legendFont(fontSize);
    if (channels.empty() || !font)
        return;
    const CSize viewport = viewportSize();
    const int h = viewport.cy;

    glPushAttrib(GL_CURRENT_BIT | GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, viewport.cx, 0, h);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(1.0f);

    const float rgb[3] = {color.r, color.g, color.b};
    glColor3fv(rgb);
    // Each line's baseline is one line height below the previous one, the same step updateRect
    // uses for the rectangle's height.
    const int lineHeight = font->metrics.tmHeight + font->metrics.tmExternalLeading;
    int y = position.y;
    for (int i : channels) {
        const VolChannel& channel = mngr.getVolChannel(i);
        // With matching on, each line takes its channel's colour; otherwise all lines keep the
        // legend colour set above.
        if (matchBaseColor) {
            const CglRGB<float> c = channelColor(channel);
            glColor3f(c.r, c.g, c.b);
        }
        drawOverlayText(legendFont(fontSize), position.x, y, channel.getLabel());
        y += lineHeight;
    }
    if (showFrame) {
        // The legend colour is set again because matching may have left the last channel's colour
        // current.
        glColor3fv(rgb);
        const float l = static_cast<float>(rect.left) + 0.5f, r = static_cast<float>(rect.right) - 0.5f;
        const float top = static_cast<float>(h - rect.top) - 0.5f;
        const float bottom = static_cast<float>(h - rect.bottom) + 0.5f;
        glBegin(GL_LINE_LOOP);
        glVertex2f(l, top);
        glVertex2f(l, bottom);
        glVertex2f(r, bottom);
        glVertex2f(r, top);
        glEnd();
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// A point size the legend page does not offer and a colour outside 0 to 1
// give their defaults, as values of the wrong size do; a stored place is
// pulled into a range that no rectangle arithmetic can overflow.
void GlLegend::loadSettings()
{
    const CSize viewport = viewportSize();
    const int storedSize = readSettingsInt(kSection, L"FontSize", 20);
    fontSize = std::find(GlLabels::labelFontSizes.begin(), GlLabels::labelFontSizes.end(), storedSize) !=
                       GlLabels::labelFontSizes.end()
                   ? storedSize
                   : 20;
    const std::optional<CglRGB<float>> storedColor = readExactSceneColor(kSection, L"Color");
    color = storedColor && isUnitColor(*storedColor) ? *storedColor : CglRGB<float>(1.0f, 1.0f, 1.0f);
    matchBaseColor = readSettingsInt(kSection, L"MatchBaseColor", 1) == 1;
    showFrame = readSettingsInt(kSection, L"FrameLegend", 0) == 1;
    // This default place, the middle of the viewport 75 pixels down, stands when no position is
    // stored.
    position = CPoint(viewport.cx / 2, 75);
    if (std::optional<CPoint> stored = readScenePoint(kSection, L"Position"))
        position = CPoint(std::clamp<int>(stored->x, -kMaxStoredCoordinate, kMaxStoredCoordinate),
                          std::clamp<int>(stored->y, -kMaxStoredCoordinate, kMaxStoredCoordinate));
    // Measured and bounded only after all fields are read, since size, frame and position all feed
    // the rectangle.
    updateRect();
    checkBounds(viewport);
}

void GlLegend::saveSettings()
{
    writeSettingsInt(kSection, L"FontSize", fontSize);
    writeSceneColor(kSection, L"Color", color);
    writeSettingsInt(kSection, L"MatchBaseColor", matchBaseColor ? 1 : 0);
    writeSettingsInt(kSection, L"FrameLegend", showFrame ? 1 : 0);
    writeScenePoint(kSection, L"Position", position);
}
