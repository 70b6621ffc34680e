/*
 * Draws a transfer-function preview bar as a 2D overlay in window pixels, with optional tick marks
 * and labels, and lets the mouse move, resize and rotate it. All of its state is static and
 * shared. Setting changes flow through updateTickLabels, which picks the labels, then relayout,
 * which places their rectangles, takes the bounding rectangle over bar and labels, and pushes that
 * back inside the viewport. That order matters: rects depend on labels and bounds on rects.
 * Orientation 0 runs low to high left to right, 1 bottom to top, 2 right to left, 3 top to bottom.
 * loadSettings and saveSettings persist rectangle, orientation, flags, tick record and border
 * colour.
 */
#include "GlTransFunctPreviewBar.h"

#include "AppMessages.h"
#include "AppServices.h"
#include "ByteOrder.h"
#include "GlVolumeData.h"
#include "OverlayFontPool.h"
#include "OverlayText.h"
#include "RenderContext.h"
#include "SceneRegistry.h"
#include "SettingsRegistry.h"
#include "ShaderSetup.h"
#include "VolChannelMngr.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <stdexcept>

bool GlTransFunctPreviewBar::shown = false;
bool GlTransFunctPreviewBar::hiddenForInteraction = false;
// -1 means no channel: render draws nothing and no labels are made.
int GlTransFunctPreviewBar::volChannelIdx = -1;
int GlTransFunctPreviewBar::orientation = 1;
CRect GlTransFunctPreviewBar::rect{0, 0, 0, 0};
bool GlTransFunctPreviewBar::useAssocColors = false;
bool GlTransFunctPreviewBar::applyTransFunctRange = false;
TickLabelsSettings GlTransFunctPreviewBar::tickSettings;
CglRGB<float> GlTransFunctPreviewBar::borderColor{1.0f, 1.0f, 1.0f};
std::vector<TickLabel> GlTransFunctPreviewBar::tickLabels;
std::vector<CRect> GlTransFunctPreviewBar::tickRects;
CRect GlTransFunctPreviewBar::boundingRect{0, 0, 0, 0};

namespace {

constexpr const wchar_t* kSection = L"TransFunctPreviewBar";
// Minimum gap in pixels kept between the bounding rectangle and the viewport edges.
constexpr int kBorder = 5;
// Highest label count a user may request. nextLargerNr = kMaxRequest + 1 and nextSmallerNr = 1
// serve as "no further step" markers.
constexpr int kMaxRequest = 50;
// Most labels one request may actually produce; generateTickLabels lowers the request until it
// fits.
constexpr int kMaxLabels = 30;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

struct SizeLimits {
    int minWidth, maxWidth, minHeight, maxHeight;
};

bool isVertical(int o) { return o == 1 || o == 3; }

// Vertical bars may be 20 to 200 pixels wide and 50 to 1000 tall; horizontal bars swap the two.
SizeLimits limitsFor(int o) { return isVertical(o) ? SizeLimits{20, 200, 50, 1000} : SizeLimits{50, 1000, 20, 200}; }

CSize viewportSize()
{
    const SIZE size = RenderContext::getInstance()->getViewportSize();
    return CSize(size.cx, size.cy);
}

// Halves away from zero.
int nearestInt(float x) { return static_cast<int>(std::lround(x)); }

// Rounds x to 1, 2, 5 or 10 times a power of ten, to the nearest when nearest is set and up
// otherwise. x must be positive for log10. Example: x = 23 gives p = 10, f = 2.3, so 20 nearest
// and 50 rounded up.
float niceNumber(float x, bool nearest)
{
    const float e = std::floor(std::log10(x));
    const float p = std::pow(10.0f, e);
    const float f = x / p;
    float nice;
    if (nearest)
        nice = f < 1.5f ? 1.0f : f < 3.0f ? 2.0f : f < 7.0f ? 5.0f : 10.0f;
    else
        nice = f <= 1.0f ? 1.0f : f <= 2.0f ? 2.0f : f <= 5.0f ? 5.0f : 10.0f;
    return nice * p;
}

std::wstring fixedText(float value, int decimals)
{
    std::wostringstream out;
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

// Wraps into [0, 2π), so a negative remainder from fmod gets 2π added.
float normalizeAngle(float a)
{
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

FontInfo* tickFont()
{
    OverlayFontPool* pool = RenderContext::getInstance()->getOverlayFont();
    return pool ? pool->getFont(GlTransFunctPreviewBar::getTickLabelsSettings().fontSize) : nullptr;
}

// The channel shown, or null when the index names none of the manager's.
const VolChannel* shownChannel(int idx, int* bytesPerVoxel = nullptr)
{
    if (idx < 0 || !hasAppServices())
        return nullptr;
    const VolChannelMngr& mngr = appServices().getVolChannelMngr();
    if (idx >= mngr.getNrVolChannels())
        return nullptr;
    if (bytesPerVoxel)
        *bytesPerVoxel = mngr.getSetForVolChannel(idx).getVolumeGeometryInfo().bytesPerVoxel;
    return &mngr.getVolChannel(idx);
}

// The shown part of the channel's normalised range.
void shownRange(int idx, bool applyRange, float& lo, float& hi)
{
    lo = 0.0f;
    hi = 1.0f;
    if (applyRange)
        appServices().getTransFunctPreviewXRange(idx, lo, hi);
}

// Written as a negated test so that NaN also fails.
bool isUnitColor(const CglRGB<float>& c)
{
    for (float v : {c.r, c.g, c.b})
        if (!(v >= 0.0f && v <= 1.0f))
            return false;
    return true;
}

bool isTickFontSize(int size)
{
    const auto& sizes = GlTransFunctPreviewBar::tickFontSizes;
    return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

} // namespace

// Layout, 28 bytes: byte 0 showTickLabels, bytes 1 to 3 zero; position at 4 and fontSize at 8 as
// LE32; bytes 12 to 14 the three other flags, 15 zero; the three counts at 16, 20 and 24.
// fromBytes reads the same offsets and only accepts recordSize bytes, so the two must agree.
std::string TickLabelsSettings::toBytes() const
{
    std::string bytes;
    const auto flags = [&bytes](bool a, bool b, bool c, bool d) {
        for (bool v : {a, b, c, d})
            bytes.push_back(static_cast<char>(v ? 1 : 0));
    };
    flags(showTickLabels, false, false, false);
    platform::appendLE32(bytes, static_cast<std::uint32_t>(position));
    platform::appendLE32(bytes, static_cast<std::uint32_t>(fontSize));
    flags(applyDataMapping, showUnit, includeRangeLimits, false);
    platform::appendLE32(bytes, static_cast<std::uint32_t>(nrTickLabels));
    platform::appendLE32(bytes, static_cast<std::uint32_t>(nextSmallerNr));
    platform::appendLE32(bytes, static_cast<std::uint32_t>(nextLargerNr));
    return bytes;
}

// Parses into a local copy and assigns only when every check passes, so settings is untouched on
// failure. Flag bytes must be 0 or 1; the padding bytes are not checked. Each count may be -1
// (unset) or lie in the range its sentinels allow: 2 to 50, 1 to 49 and 3 to 51.
bool TickLabelsSettings::fromBytes(const std::string& bytes, TickLabelsSettings& settings)
{
    if (bytes.size() != recordSize)
        return false;
    const auto int32At = [&bytes](std::size_t offset) {
        return static_cast<std::int32_t>(platform::readLE32(bytes.data() + offset));
    };
    const auto flagAt = [&bytes](std::size_t offset, bool& flag) {
        const auto v = static_cast<unsigned char>(bytes[offset]);
        flag = v == 1;
        return v <= 1;
    };
    TickLabelsSettings s;
    s.position = int32At(4);
    s.fontSize = int32At(8);
    s.nrTickLabels = int32At(16);
    s.nextSmallerNr = int32At(20);
    s.nextLargerNr = int32At(24);
    const bool flagsOk = flagAt(0, s.showTickLabels) && flagAt(12, s.applyDataMapping) &&
                         flagAt(13, s.showUnit) && flagAt(14, s.includeRangeLimits);
    const auto requestOk = [](std::int32_t n, int low, int high) { return n == -1 || (n >= low && n <= high); };
    if (!flagsOk || (s.position != 0 && s.position != 1) || !isTickFontSize(s.fontSize) ||
        !requestOk(s.nrTickLabels, 2, kMaxRequest) || !requestOk(s.nextSmallerNr, 1, kMaxRequest - 1) ||
        !requestOk(s.nextLargerNr, 3, kMaxRequest + 1))
        return false;
    settings = s;
    return true;
}

GlTransFunctPreviewBar::GlTransFunctPreviewBar() : GlObject(false, false) {}

// -1 clears the channel; any other index must name an active channel. Bad values throw before
// anything changes.
void GlTransFunctPreviewBar::setVolChannelIdx(int idx)
{
    const int n = hasAppServices() ? appServices().getVolChannelMngr().getNrVolChannels() : 0;
    if (idx < -1 || idx >= n)
        throw std::out_of_range("GlTransFunctPreviewBar::setVolChannelIdx(): unexpected value for volChannelIdx.");
    if (idx != -1 && !appServices().getVolChannelMngr().getVolChannel(idx).isActive())
        throw std::logic_error(
            "GlTransFunctPreviewBar::setVolChannelIdx(): the specified volChannelIdx should be active.");
    volChannelIdx = idx;
    updateTickLabels();
}

void GlTransFunctPreviewBar::setApplyTransFunctRange(bool apply)
{
    // Each setter returns early when nothing changes, so label generation and layout run only on a
    // real change.
    if (apply == applyTransFunctRange)
        return;
    applyTransFunctRange = apply;
    updateTickLabels();
}

void GlTransFunctPreviewBar::setApplyDataMapping(bool apply)
{
    if (apply == tickSettings.applyDataMapping)
        return;
    tickSettings.applyDataMapping = apply;
    updateTickLabels();
}

void GlTransFunctPreviewBar::setShowUnit(bool show)
{
    if (show == tickSettings.showUnit)
        return;
    tickSettings.showUnit = show;
    updateTickLabels();
}

void GlTransFunctPreviewBar::setIncludeRangeLimits(bool include)
{
    if (include == tickSettings.includeRangeLimits)
        return;
    tickSettings.includeRangeLimits = include;
    updateTickLabels();
}

void GlTransFunctPreviewBar::setShowTickLabels(bool show)
{
    if (show == tickSettings.showTickLabels)
        return;
    tickSettings.showTickLabels = show;
    // Labels and their rects stay as they are; only the bounding rectangle gains or drops them,
    // and then the bar is kept in view.
    updateBoundingRect();
    checkBounds(viewportSize());
}

void GlTransFunctPreviewBar::setTickLabelsPosition(int position)
{
    if (position == tickSettings.position)
        return;
    tickSettings.position = position;
    // Position and font size change where labels sit, not which labels exist, so only the layout
    // is redone.
    relayout();
}

void GlTransFunctPreviewBar::setTickLabelsFontSize(int fontSize)
{
    if (fontSize == tickSettings.fontSize)
        return;
    tickSettings.fontSize = fontSize;
    relayout();
}

void GlTransFunctPreviewBar::relayout()
{
    updateRectsTickLabels();
    updateBoundingRect();
    checkBounds(viewportSize());
}

void GlTransFunctPreviewBar::resetNrTickLabels()
{
    // -1 makes generateTickLabels start again from its default of 5.
    tickSettings.nrTickLabels = tickSettings.nextSmallerNr = tickSettings.nextLargerNr = -1;
    updateTickLabels();
}

bool GlTransFunctPreviewBar::canIncreaseNrTickLabels()
{
    // False at the sentinel kMaxRequest + 1, set when no larger request adds labels.
    return tickSettings.nextLargerNr >= 3 && tickSettings.nextLargerNr <= kMaxRequest;
}

bool GlTransFunctPreviewBar::canDecreaseNrTickLabels()
{
    // False at the sentinel 1, set when no smaller request removes labels while keeping at least
    // 2.
    return tickSettings.nextSmallerNr >= 2 && tickSettings.nextSmallerNr <= kMaxRequest - 1;
}

void GlTransFunctPreviewBar::increaseNrTickLabels()
{
    if (!canIncreaseNrTickLabels())
        return;
    tickSettings.nrTickLabels = tickSettings.nextLargerNr;
    updateTickLabels();
}

void GlTransFunctPreviewBar::decreaseNrTickLabels()
{
    if (!canDecreaseNrTickLabels())
        return;
    tickSettings.nrTickLabels = tickSettings.nextSmallerNr;
    updateTickLabels();
}

void GlTransFunctPreviewBar::updateTickLabels()
{
    generateTickLabels();
    relayout();
}

// Positions are fractions from from to to, so a reversed range still puts each value at its own
// place. Example: 0 to 255 with n = 5 gives range 500, step 100, no decimals, and ticks 0, 100,
// 200 and 300. With range limits the ends become 0 and 255 (positions 0 and 1), giving 0, 100,
// 200, 255. Without them 300 lies past 255 and is dropped, giving 0, 100, 200.
std::vector<TickLabel> GlTransFunctPreviewBar::computeTickLabels(float from, float to, int n,
                                                                 bool includeRangeLimits)
{
    std::vector<TickLabel> labels;
    const float lo = std::min(from, to), hi = std::max(from, to);
    // An empty or broken range has no ticks.
    if (!(hi - lo > 0.0f) || !std::isfinite(hi - lo) || n < 2)
        return labels;
    const float range = niceNumber(hi - lo, false);
    const float d = niceNumber(range / static_cast<float>(n - 1), true);
    // Enough decimals to show the step: d = 0.05 has floor(log10) = -2, so two decimals.
    const int decimals = std::max(static_cast<int>(-std::floor(std::log10(d))), 0);
    const float first = std::floor(lo / d) * d, last = std::ceil(hi / d) * d;
    // A step too small to change x at that magnitude would never end the
    // walk; no sensible range needs more than a few hundred ticks.
    for (float x = first; x < last + 0.5f * d && labels.size() < 1000; x += d)
        labels.push_back({(x - from) / (to - from), fixedText(x, decimals)});
    if (labels.size() < 2)
        return labels;
    // The limit labels sit exactly at position 0 or 1, whichever end lo or hi falls on.
    const TickLabel minLabel{static_cast<float>(nearestInt((lo - from) / (to - from))), fixedText(lo, decimals)};
    const TickLabel maxLabel{static_cast<float>(nearestInt((hi - from) / (to - from))), fixedText(hi, decimals)};
    if (includeRangeLimits) {
        // The first tick is at or below lo. When the second tick already reads as lo, the first is
        // dropped rather than doubled; otherwise it is replaced by lo. The last tick is handled
        // the same way against hi.
        if (labels[1].text == minLabel.text)
            labels.erase(labels.begin());
        else
            labels.front() = minLabel;
        if (labels.size() >= 2 && labels[labels.size() - 2].text == maxLabel.text)
            labels.pop_back();
        else
            labels.back() = maxLabel;
    } else {
        // Ticks that fall outside the range at either end are removed unless their text matches
        // the limit.
        if (labels.front().text != minLabel.text)
            labels.erase(labels.begin());
        if (!labels.empty() && labels.back().text != maxLabel.text)
            labels.pop_back();
    }
    return labels;
}

void GlTransFunctPreviewBar::generateTickLabels()
{
    tickLabels.clear();
    // Stays 1 when no channel is found; the early return follows anyway.
    int bytesPerVoxel = 1;
    const VolChannel* channel = shownChannel(volChannelIdx, &bytesPerVoxel);
    if (!channel)
        return;
    float lo = 0.0f, hi = 1.0f;
    shownRange(volChannelIdx, applyTransFunctRange, lo, hi);
    float a, b;
    std::wstring unit;
    if (tickSettings.applyDataMapping) {
        a = channel->getDataMapping().map(lo);
        b = channel->getDataMapping().map(hi);
        if (tickSettings.showUnit)
            unit = channel->getDataMapping().getUnit();
    } else {
        // Without a data mapping, labels show raw voxel values: 0 to 255 for one byte and 0 to
        // 65535 for two.
        const float s = bytesPerVoxel == 2 ? 65535.0f : 255.0f;
        a = lo * s;
        b = hi * s;
    }
    if (tickSettings.nrTickLabels == -1)
        tickSettings.nrTickLabels = 5;

    const auto count = [&](int n) {
        return static_cast<int>(computeTickLabels(a, b, n, tickSettings.includeRangeLimits).size());
    };
    // An empty range, or one that is not a number, has no ticks to settle
    // on: it shows none rather than failing.
    if (!(std::isfinite(a) && std::isfinite(b)) || a == b) {
        // Tick labels were cleared above, and both sentinels disable the count buttons.
        tickSettings.nextSmallerNr = 1;
        tickSettings.nextLargerNr = kMaxRequest + 1;
        return;
    }
    std::vector<TickLabel> labels;
    // Steps the request up while it gives fewer than 2 labels and down while it gives more than
    // kMaxLabels. It throws if it reaches 50 or 2 without settling. Each count keeps its value
    // once reached.
    for (;;) {
        labels = computeTickLabels(a, b, tickSettings.nrTickLabels, tickSettings.includeRangeLimits);
        const int c = static_cast<int>(labels.size());
        if (c < 2) {
            if (tickSettings.nrTickLabels >= kMaxRequest)
                throw std::logic_error("GlTransFunctPreviewBar::generateTickLabels(): algorithm can't settle!");
            ++tickSettings.nrTickLabels;
        } else if (c > kMaxLabels) {
            if (tickSettings.nrTickLabels <= 2)
                throw std::logic_error("GlTransFunctPreviewBar::generateTickLabels(): algorithm can't settle!");
            --tickSettings.nrTickLabels;
        } else {
            break;
        }
    }
    // The unit is appended after counting, so it never affects how many labels fit.
    if (!unit.empty())
        for (TickLabel& label : labels)
            label.text += unit;
    tickLabels = labels;

    const int c = static_cast<int>(labels.size());
    // Many requests round to the same step, so this searches for the smallest request that really
    // adds labels. If that adds more than kMaxLabels, or nothing up to kMaxRequest does, the
    // sentinel stays.
    tickSettings.nextLargerNr = kMaxRequest + 1;
    for (int n = tickSettings.nrTickLabels + 1; n <= kMaxRequest; ++n) {
        const int k = count(n);
        if (k > c) {
            tickSettings.nextLargerNr = k > kMaxLabels ? kMaxRequest + 1 : n;
            break;
        }
    }
    // Likewise finds the largest smaller request that gives fewer labels. If that leaves fewer
    // than 2, the sentinel 1 stays.
    tickSettings.nextSmallerNr = 1;
    for (int n = tickSettings.nrTickLabels - 1; n >= 2; --n) {
        const int k = count(n);
        if (k < c) {
            tickSettings.nextSmallerNr = k < 2 ? 1 : n;
            break;
        }
    }
}

void GlTransFunctPreviewBar::updateRectsTickLabels()
{
    tickRects.clear();
    if (tickLabels.empty())
        return;
    // r1 and b1 are the last pixel inside the bar, so len is the pixel span that positions 0 to 1
    // cover.
    const int l = rect.left, t = rect.top, r1 = rect.right - 1, b1 = rect.bottom - 1;
    if (orientation < 0 || orientation > 3)
        throw std::logic_error(
            "GlTransFunctPreviewBar::updateRectsTickLabels(): unexpected value for orientation.");
    const int len = isVertical(orientation) ? b1 - t : r1 - l;
    // The gap between bar and label scales with font size: 12 gives 10 pixels, 16 gives 13.
    const int gap = nearestInt(10.0f * static_cast<float>(tickSettings.fontSize) / 12.0f);
    const FontInfo* font = tickFont();
    const int h = getOverlayLineHeight(font);
    // Position 1 puts labels below a horizontal bar or right of a vertical one; 0 puts them above
    // or to the left. build draws its ticks on the matching edge.
    const bool after = tickSettings.position == 1;
    for (const TickLabel& label : tickLabels) {
        const int w = getOverlayTextWidth(font, label.text);
        const int k = nearestInt(label.position * static_cast<float>(len));
        int x = 0, y = 0;
        switch (orientation) {
        case 0:
        case 2:
            // Horizontal labels are centred on their tick. Orientation 2 counts from the right
            // edge because its low end is on the right.
            x = orientation == 0 ? l + k - w / 2 : r1 - k - w / 2;
            y = after ? b1 + gap : t - gap - h;
            break;
        default:
            // Vertical labels are centred on their tick. Orientation 1 counts up from the bottom,
            // orientation 3 down from the top.
            y = orientation == 1 ? b1 - k - h / 2 : t + k - h / 2;
            x = after ? r1 + gap : l - gap - w;
            break;
        }
        tickRects.emplace_back(CPoint(x, y), CSize(w, h));
    }
}

void GlTransFunctPreviewBar::updateBoundingRect()
{
    // Hidden labels keep their rects but do not widen the bounds, so hiding them lets the bar sit
    // closer to the viewport edge.
    boundingRect = rect;
    if (!tickSettings.showTickLabels)
        return;
    for (const CRect& r : tickRects) {
        boundingRect.left = std::min(boundingRect.left, r.left);
        boundingRect.top = std::min(boundingRect.top, r.top);
        boundingRect.right = std::max(boundingRect.right, r.right);
        boundingRect.bottom = std::max(boundingRect.bottom, r.bottom);
    }
}

void GlTransFunctPreviewBar::offsetBy(CSize delta)
{
    // Bar, bounds and label rects move together so the layout stays valid without recomputing it.
    boundingRect.OffsetRect(delta);
    rect.OffsetRect(delta);
    for (CRect& r : tickRects)
        r.OffsetRect(delta);
}

// Shifts left and up first so the bounds end kBorder inside the right and bottom edges, then right
// and down so they start kBorder from the left and top. If the bounds are larger than the
// viewport, the left and top edges win. Example: viewport width 800, right 810, gives a shift of
// 800 - 810 - 5 = -15. Returns whether anything moved.
bool GlTransFunctPreviewBar::checkBounds(CSize viewport)
{
    const CSize first(std::min(0, viewport.cx - boundingRect.right - kBorder),
                      std::min(0, viewport.cy - boundingRect.bottom - kBorder));
    offsetBy(first);
    const CSize second(std::max(0, kBorder - boundingRect.left), std::max(0, kBorder - boundingRect.top));
    offsetBy(second);
    return first != CSize(0, 0) || second != CSize(0, 0);
}

void GlTransFunctPreviewBar::setRect(const CRect& newRect)
{
    rect = newRect;
    relayout();
}

void GlTransFunctPreviewBar::onViewportResize(int width, int height) { checkBounds(CSize(width, height)); }

PreviewBarElement GlTransFunctPreviewBar::hitTest(CPoint point)
{
    if (!shown)
        return noElement;
    // A band of hitTolerance around each edge counts as that edge; where two bands meet it is a
    // corner. The bar is tested before the labels, so it wins where they overlap.
    const int x = point.x, y = point.y, tol = hitTolerance;
    if (x >= rect.left - tol && x <= rect.right + tol && y >= rect.top - tol && y <= rect.bottom + tol) {
        const int column = x <= rect.left + tol ? 0 : x >= rect.right - tol ? 2 : 1;
        const int row = y <= rect.top + tol ? 0 : y >= rect.bottom - tol ? 2 : 1;
        static constexpr PreviewBarElement table[3][3] = {
            {topLeftCorner, leftEdge, bottomLeftCorner},
            {topEdge, barBody, bottomEdge},
            {topRightCorner, rightEdge, bottomRightCorner},
        };
        // Indexed by column, then row.
        return table[column][row];
    }
    if (tickSettings.showTickLabels)
        for (const CRect& r : tickRects)
            if (r.PtInRect(point))
                return tickLabel;
    return noElement;
}

void GlTransFunctPreviewBar::move(CPoint point)
{
    // Only the step since lastPoint is applied, and lastPoint is then updated, so each call moves
    // the bar by the mouse's latest movement.
    const CSize delta = point - lastPoint;
    lastPoint = point;
    offsetBy(delta);
    checkBounds(viewportSize());
}

// Only edges resize; a corner or any other element throws. dl, dt, dr and db are how far the
// labels stick out past the bar on each side. The dragged edge is first limited so those labels
// stay kBorder inside the viewport, then the size is clamped while the opposite edge stays fixed.
// Example: bottom edge, top 100, viewport height 600, db 0, pointer at y 700: min(700, 595) - 100
// = 495, within 50 to 1000, so the bottom becomes 595.
void GlTransFunctPreviewBar::resize(CPoint point)
{
    const SizeLimits limits = limitsFor(orientation);
    const int dl = rect.left - boundingRect.left, dt = rect.top - boundingRect.top;
    const int dr = boundingRect.right - rect.right, db = boundingRect.bottom - rect.bottom;
    const CSize viewport = viewportSize();
    const auto clampHeight = [&](int height) { return std::max(std::min(limits.maxHeight, height), limits.minHeight); };
    const auto clampWidth = [&](int width) { return std::max(std::min(limits.maxWidth, width), limits.minWidth); };
    switch (elementResize) {
    case topEdge:
        rect.top = rect.bottom - clampHeight(rect.bottom - std::max<int>(point.y, dt + kBorder));
        break;
    case bottomEdge:
        rect.bottom = rect.top + clampHeight(std::min<int>(point.y, viewport.cy - kBorder - db) - rect.top);
        break;
    case leftEdge:
        rect.left = rect.right - clampWidth(rect.right - std::max<int>(point.x, dl + kBorder));
        break;
    case rightEdge:
        rect.right = rect.left + clampWidth(std::min<int>(point.x, viewport.cx - kBorder - dr) - rect.left);
        break;
    default:
        throw std::logic_error("GlTransFunctPreviewBar::resize() : unexpected value for elementResize.");
    }
    updateRectsTickLabels();
    updateBoundingRect();
}

float GlTransFunctPreviewBar::angleTo(CPoint point)
{
    // Screen y grows downward, so the angle grows clockwise on screen. A point straight above or
    // below the centre is taken as one pixel to its right.
    const CPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    int vx = point.x - centre.x;
    const int vy = point.y - centre.y;
    if (vx == 0)
        vx = 1;
    return normalizeAngle(std::atan2(static_cast<float>(vy), static_cast<float>(vx)));
}

void GlTransFunctPreviewBar::startRotate(CPoint point)
{
    constexpr float pi = std::numbers::pi_v<float>;
    float offset;
    switch (orientation) {
    case 0:
        offset = 0.0f;
        break;
    case 1:
        offset = 1.5f * pi;
        break;
    case 2:
        offset = pi;
        break;
    case 3:
        offset = 0.5f * pi;
        break;
    default:
        throw std::logic_error("GlTransFunctPreviewBar::startRotate() : unexpected value for orientation.");
    }
    // Subtracting the current orientation's offset makes rotate's angle start at that offset: 0
    // for 0, 1.5π for 1, π for 2, 0.5π for 3.
    rotationRef = angleTo(point) - offset;
}

void GlTransFunctPreviewBar::rotate(CPoint point)
{
    // The sectors are within 0.2π of 0 for orientation 0, 0.3π to 0.7π for 3, 0.8π to 1.2π for 2
    // and 1.3π to 1.7π for 1. The gaps between them keep the current orientation, so the bar does
    // not flicker at a boundary. Example: from orientation 0, a quarter turn clockwise gives 0.5π,
    // which is orientation 3.
    const float b = normalizeAngle(angleTo(point) - rotationRef);
    int result = orientation;
    if (b > 5.654867f || b < 0.62831855f)
        result = 0;
    else if (b > 0.9424778f && b < 2.1991148f)
        result = 3;
    else if (b > 2.5132742f && b < 3.7699113f)
        result = 2;
    else if (b > 4.08407f && b < 5.340708f)
        result = 1;
    if (result != orientation)
        setOrientation(result);
}

void GlTransFunctPreviewBar::setOrientation(int newOrientation)
{
    if (newOrientation == orientation)
        return;
    // Between a vertical and a horizontal orientation, width and height swap about the centre, so
    // the size limits of the new orientation still hold. Within one axis the rect stays as it is.
    if (isVertical(newOrientation) != isVertical(orientation)) {
        const CPoint centre = rect.CenterPoint();
        const int w = rect.Height(), h = rect.Width();
        rect = CRect(CPoint(centre.x - w / 2, centre.y - h / 2), CSize(w, h));
    }
    orientation = newOrientation;
    relayout();
    postToMainWindow(UWM_TRANS_FUNCT_PREVIEW_BAR_MOVED, 0, 0);
}

// Cycles 0, 1, 2, 3, then back to 0.
void GlTransFunctPreviewBar::rotateOrientation() { setOrientation(orientation == 3 ? 0 : orientation + 1); }

void GlTransFunctPreviewBar::render()
{
    if (shown && !hiddenForInteraction && volChannelIdx >= 0)
        build();
}

void GlTransFunctPreviewBar::translate(CPoint, bool)
{
    // The bar is dragged with move, never through the GlObject translate path; a call here throws.
    throw std::logic_error("GlTransFunctPreviewBar::translate(): execution shouldn't reach this point.");
}

void GlTransFunctPreviewBar::build()
{
    int bytesPerVoxel = 1;
    if (!shownChannel(volChannelIdx, &bytesPerVoxel))
        return;
    const CSize viewport = viewportSize();
    const int H = viewport.cy;
    const float L = static_cast<float>(rect.left), R = static_cast<float>(rect.right);
    // Converts window rows, which count down from the top, to GL rows, which count up from the
    // bottom: with height 600, top 100 becomes T = 499.
    const float T = static_cast<float>(H - 1 - rect.top), B = static_cast<float>(H - 1 - rect.bottom);
    float lo = 0.0f, hi = 1.0f;
    shownRange(volChannelIdx, applyTransFunctRange, lo, hi);
    // Texture coordinates of the corners (L, T), (L, B), (R, B), (R, T).
    float tc[4];
    switch (orientation) {
    case 0:
        tc[0] = lo, tc[1] = lo, tc[2] = hi, tc[3] = hi;
        break;
    case 1:
        tc[0] = hi, tc[1] = lo, tc[2] = lo, tc[3] = hi;
        break;
    case 2:
        tc[0] = hi, tc[1] = hi, tc[2] = lo, tc[3] = lo;
        break;
    case 3:
        tc[0] = lo, tc[1] = hi, tc[2] = hi, tc[3] = lo;
        break;
    default:
        throw std::logic_error("GlTransFunctPreviewBar::build(): unexpected value for orientation.");
    }

    // Everything changed below is restored at the end. Depth testing is off so the bar draws over
    // the scene.
    glPushAttrib(GL_CURRENT_BIT | GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, viewport.cx, 0, H);

    ShaderSetup& shaders = RenderContext::getInstance()->getShaderSetup();
    shaders.setProgramType(ShaderProgramType::trans_funct_preview_bar);
    shaders.useProgram();
    // The shader reads the channel's transfer function from the byte or word texture, chosen by
    // voxel size, at each texture coordinate from lo to hi.
    const ShaderSetup::UnbindCallback unbind =
        shaders.bindTransFunctTexture(bytesPerVoxel == 1 ? GlVolumeData::transFunctTexByte : GlVolumeData::transFunctTexWord);
    shaders.setVolChanIdx(volChannelIdx);
    shaders.setPreviewAssocColors(useAssocColors);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_QUADS);
    glTexCoord1f(tc[0]);
    glVertex2f(L, T);
    glTexCoord1f(tc[1]);
    glVertex2f(L, B);
    glTexCoord1f(tc[2]);
    glVertex2f(R, B);
    glTexCoord1f(tc[3]);
    glVertex2f(R, T);
    glEnd();
    shaders.unuseProgram();
    if (unbind)
        unbind();

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const float border[3] = {borderColor.r, borderColor.g, borderColor.b};
    glColor3fv(border);
    glLineWidth(1.0f);
    if (tickSettings.showTickLabels && !tickLabels.empty()) {
        // T - B - 1 equals bottom - 1 - top, the same len updateRectsTickLabels uses, so each tick
        // lines up with its label.
        const int len = isVertical(orientation) ? static_cast<int>(T - B) - 1 : static_cast<int>(R - L) - 1;
        glBegin(GL_LINES);
        for (const TickLabel& label : tickLabels) {
            const int k = nearestInt(label.position * static_cast<float>(len));
            // A position that falls off the bar gets no tick mark; its label is still drawn.
            if (k < 0 || k > len)
                continue;
            const bool atStart = tickSettings.position == 0;
            // Ticks and outline use half-pixel offsets so 1-pixel lines land on pixel centres.
            const float m = static_cast<float>(tickLength) + 0.5f;
            if (!isVertical(orientation)) {
                const float x = orientation == 0 ? L + 0.5f + static_cast<float>(k) : R - 0.5f - static_cast<float>(k);
                glVertex2f(x, atStart ? T - 0.5f : B + 0.5f);
                glVertex2f(x, atStart ? T - m : B + m);
            } else {
                const float y = orientation == 1 ? B + 0.5f + static_cast<float>(k) : T - 0.5f - static_cast<float>(k);
                glVertex2f(atStart ? L + 0.5f : R - 0.5f, y);
                glVertex2f(atStart ? L + m : R - m, y);
            }
        }
        glEnd();
        const FontInfo* font = tickFont();
        for (std::size_t i = 0; i < tickLabels.size() && i < tickRects.size(); ++i)
            drawOverlayText(font, tickRects[i].left, tickRects[i].top + (font ? font->metrics.tmAscent : 0),
                            tickLabels[i].text);
    }
    glBegin(GL_LINE_LOOP);
    glVertex2f(L + 0.5f, T - 0.5f);
    glVertex2f(L + 0.5f, B + 0.5f);
    glVertex2f(R - 0.5f, B + 0.5f);
    glVertex2f(R - 0.5f, T - 0.5f);
    glEnd();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// A rectangle whose size breaks the orientation's limits, an orientation
// outside 0 to 3, a tick record of another size or with a value out of
// range and a colour outside 0 to 1 give their defaults.
void GlTransFunctPreviewBar::loadSettings()
{
    // The default rect is placed by adding defaultTopLeft.x to the viewport width; its size is
    // defaultSize for vertical and swapped for horizontal.
    const CSize viewport = viewportSize();
    const std::string rectBytes = readSettingsBinary(kSection, L"Rect");
    const int storedOrientation = readSettingsInt(kSection, L"Orientation", 1);
    orientation = storedOrientation >= 0 && storedOrientation <= 3 ? storedOrientation : 1;
    CSize size = isVertical(orientation) ? defaultSize : CSize(defaultSize.cy, defaultSize.cx);
    rect = CRect(CPoint(viewport.cx + defaultTopLeft.x, defaultTopLeft.y), size);
    // The record holds left, top, right and bottom as LE32. The top-left must lie within 2^20 of
    // the origin. Width and height are taken in long long so the subtraction of two int32 values
    // cannot overflow.
    if (rectBytes.size() == 16) {
        constexpr int kMaxCoordinate = 1 << 20;
        int v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = static_cast<std::int32_t>(platform::readLE32(rectBytes.data() + 4 * i));
        const SizeLimits limits = limitsFor(orientation);
        const bool placeOk = std::abs(v[0]) <= kMaxCoordinate && std::abs(v[1]) <= kMaxCoordinate;
        const long long w = static_cast<long long>(v[2]) - v[0], h = static_cast<long long>(v[3]) - v[1];
        if (placeOk && w >= limits.minWidth && w <= limits.maxWidth && h >= limits.minHeight && h <= limits.maxHeight)
            rect = CRect(v[0], v[1], v[2], v[3]);
    }
    useAssocColors = readSettingsInt(kSection, L"UseAssocColors", 0) == 1;
    applyTransFunctRange = readSettingsInt(kSection, L"ApplyTransFunctRange", 0) == 1;
    TickLabelsSettings stored;
    tickSettings = TickLabelsSettings::fromBytes(readSettingsBinary(kSection, L"TickLabelsSettings"), stored)
                       ? stored
                       : TickLabelsSettings();
    const std::optional<CglRGB<float>> color = readExactSceneColor(kSection, L"BorderColor");
    borderColor = color && isUnitColor(*color) ? *color : CglRGB<float>(1.0f, 1.0f, 1.0f);
    // Rebuilds labels and layout from the loaded state, which also keeps the bar within the
    // viewport.
    updateTickLabels();
}

void GlTransFunctPreviewBar::saveSettings()
{
    std::string rectBytes;
    // Same 16-byte layout loadSettings reads back.
    for (int v : {rect.left, rect.top, rect.right, rect.bottom})
        platform::appendLE32(rectBytes, static_cast<std::uint32_t>(v));
    writeSceneBinary(kSection, L"Rect", rectBytes);
    writeSettingsInt(kSection, L"Orientation", orientation);
    writeSettingsInt(kSection, L"UseAssocColors", useAssocColors ? 1 : 0);
    writeSettingsInt(kSection, L"ApplyTransFunctRange", applyTransFunctRange ? 1 : 0);
    writeSceneBinary(kSection, L"TickLabelsSettings", tickSettings.toBytes());
    writeSceneColor(kSection, L"BorderColor", borderColor);
}
