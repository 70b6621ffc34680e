/*
 * Owns an opacity curve plus the colour curves its mode needs: red, green and blue for RGBA, one
 * grey curve for LA, one value curve and a base colour for VA; the constructor and setColorMode
 * leave the curves of other modes null. slot maps transform types onto these pointers, and each
 * sampling method switches on the mode to pick its curves. In VA a coloured base turns each
 * sampled value into RGB through HSV with the base hue and saturation. setColorMode converts the
 * curves, creating those the new mode owns and freeing the rest.
 */
#include "TransferFunction.h"

#include "ColourConversion.h"
#include "StringConversion.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

std::uint32_t packArgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Alpha is forced to 0xFF; red 0x12, green 0x34, blue 0x56 give 0xFF123456.
    return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
}

std::uint32_t packArgb(COLORREF c)
{
    // A COLORREF keeps red in its low byte, so 0x00563412 unpacks to red 0x12 and packs to
    // 0xFF123456.
    return packArgb(static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
                    static_cast<std::uint8_t>((c >> 16) & 0xFF));
}

} // namespace

namespace {

// Every operation picks its curves by the mode, so a function in any other
// mode would reach for curves it does not have.
int checkedColorMode(int colorMode, const char* operation)
{
    if (colorMode < TransferFunction::RGBA || colorMode > TransferFunction::VA)
        throw std::logic_error(std::string("TransferFunction::") + operation
                               + "() : unexpected value for colorMode.");
    return colorMode;
}

} // namespace

TransferFunction::TransferFunction(int colorMode)
    : type(checkedColorMode(colorMode, "TransferFunction")), baseColorVA(white)
{
    switch (colorMode) {
    case RGBA:
        rTransform = identity();
        gTransform = identity();
        bTransform = identity();
        break;
    case LA:
        lTransform = identity();
        break;
    default:
        vTransform = identity();
        break;
    }
    aTransform = identity();
}

TransferFunction::TransferFunction() : TransferFunction(VA) {}

TransferFunction::TransferFunction(const TransferFunction& other)
    : type(other.type), rTransform(copyOf(other.rTransform)), gTransform(copyOf(other.gTransform)),
      bTransform(copyOf(other.bTransform)), lTransform(copyOf(other.lTransform)),
      vTransform(copyOf(other.vTransform)), aTransform(copyOf(other.aTransform)),
      baseColorVA(other.baseColorVA)
{
}

TransferFunction& TransferFunction::operator=(const TransferFunction& other)
{
    // The deep copy is built first, so if allocating it throws this object is unchanged; the old
    // curves leave with copy's destructor.
    if (this != &other) {
        TransferFunction copy(other);
        std::swap(type, copy.type);
        std::swap(rTransform, copy.rTransform);
        std::swap(gTransform, copy.gTransform);
        std::swap(bTransform, copy.bTransform);
        std::swap(lTransform, copy.lTransform);
        std::swap(vTransform, copy.vTransform);
        std::swap(aTransform, copy.aTransform);
        std::swap(baseColorVA, copy.baseColorVA);
    }
    return *this;
}

TransferFunction::~TransferFunction() = default;

TransferFunction::CurvePtr TransferFunction::copyOf(const CurvePtr& curve)
{
    // A deep copy, so two functions never share a curve; a null slot stays null.
    return curve ? std::make_unique<TransFunctTransform>(*curve) : nullptr;
}

TransferFunction::CurvePtr TransferFunction::identity()
{
    // A spline with only the knots (0, 0) and (1, 1), which evaluates to y = x.
    return std::make_unique<TransFunctTransform>(TransFunctTransform::spline);
}

TransferFunction::CurvePtr& TransferFunction::slot(int transformType)
{
    switch (transformType) {
    case R: return rTransform;
    case G: return gTransform;
    case B: return bTransform;
    case RGB: return lTransform;
    case Opacity: return aTransform;
    case L: return vTransform;
    // RGB selects the curve LA uses and L the one VA uses, matching getTransformTypes.
    default: throw std::logic_error("TransferFunction::getTransform(): unexpected flow path reached.");
    }
}

TransFunctTransform* TransferFunction::getTransform(int transformType)
{
    return slot(transformType).get();
}

const TransFunctTransform* TransferFunction::getTransform(int transformType) const
{
    return const_cast<TransferFunction*>(this)->slot(transformType).get();
}

std::set<int> TransferFunction::getTransformTypes() const
{
    switch (type) {
    case RGBA: return {R, G, B, Opacity};
    case LA: return {RGB, Opacity};
    default: return {Opacity, L};
    }
}

std::set<int> TransferFunction::getDrawOrder(int blendMode) const
{
    if (blendMode != 0)
        return {Opacity};
    return getTransformTypes();
}

std::wstring TransferFunction::getTransformName(int transformType)
{
    static const wchar_t* const names[] = {L"R", L"G", L"B", L"RGB", L"Opacity", L"L"};
    if (transformType < 0 || transformType > 5)
        return {};
    return names[transformType];
}

int TransferFunction::resetTransform(int transformType)
{
    // The range is checked first because slot throws outside 0 to 5; a type in range that the mode
    // does not own has a null slot and gives 1.
    if (transformType < 0 || transformType > 5 || !slot(transformType))
        return 1;
    slot(transformType)->reset();
    return 0;
}

void TransferFunction::resetAllTransforms()
{
    // Relies on each type of the current mode holding a curve, which the constructor and
    // setColorMode provide.
    for (int t : getTransformTypes())
        slot(t)->reset();
}

void TransferFunction::setBaseColor(COLORREF color) { baseColorVA = color == 0 ? white : color; }

bool TransferFunction::isGreyscale() const
{
    switch (type) {
    case RGBA: return *rTransform == *gTransform && *rTransform == *bTransform;
    case LA: return true;
    default: return baseHue().h == 0.0f;
    }
}

TransferFunction::Hue TransferFunction::baseHue() const
{
    // Only hue and saturation are kept, since the value comes from the curve.
    const HSVtriplet hsv = RGBtoHSV(colorrefToRGB(baseColorVA));
    return {hsv.h, hsv.s};
}

void TransferFunction::setColorMode(int mode)
{
    checkedColorMode(mode, "setColorMode");
    if (mode == type)
        return;
    // Decided before the switch, while the mode is still RGBA and the three colour curves still
    // exist.
    const bool grey = type == RGBA && isGreyscale();
    switch (type) {
    case RGBA: {
        // Only a greyscale RGBA function maps onto one curve without loss; otherwise the colour
        // curves are dropped and the new curve starts as the identity.
        CurvePtr colour = grey ? copyOf(rTransform) : identity();
        if (mode == VA) {
            baseColorVA = white;
            vTransform = std::move(colour);
        } else {
            lTransform = std::move(colour);
        }
        rTransform.reset();
        gTransform.reset();
        bTransform.reset();
        break;
    }
    case LA:
        if (mode == RGBA) {
            rTransform = copyOf(lTransform);
            gTransform = copyOf(lTransform);
            bTransform = copyOf(lTransform);
        } else {
            // A white base keeps the VA colours the greys the LA curve gave.
            vTransform = copyOf(lTransform);
            baseColorVA = white;
        }
        lTransform.reset();
        break;
    default:
        if (mode == RGBA) {
            rTransform = copyOf(vTransform);
            gTransform = copyOf(vTransform);
            bTransform = copyOf(vTransform);
            // With a coloured base each knot's value is turned into the base colour's RGB at that
            // value, so the three curves match the VA colour at the knots and interpolate in RGB
            // between them; with a grey base the three copies are already right.
            const Hue hue = baseHue();
            if (hue.h != 0.0f) {
                std::vector<TransFunctTransform::Knot> r = vTransform->getKnots();
                std::vector<TransFunctTransform::Knot> g = r;
                std::vector<TransFunctTransform::Knot> b = r;
                for (std::size_t i = 0; i < r.size(); ++i) {
                    const RGBtriplet c = HSVtriplet(hue.h, hue.s, r[i].second).toRGB();
                    r[i].second = c.r;
                    g[i].second = c.g;
                    b[i].second = c.b;
                }
                rTransform->setKnots(r);
                gTransform->setKnots(g);
                bTransform->setKnots(b);
            }
        } else {
            // Only the value curve survives; the base colour's hue is lost when the base is reset
            // to white below.
            lTransform = copyOf(vTransform);
        }
        baseColorVA = white;
        vTransform.reset();
        break;
    }
    // Stored last because isGreyscale and the switch above read the old mode.
    type = mode;
}

void TransferFunction::sampleColorBytes(std::uint32_t n, float from, float to,
                                        std::vector<std::uint8_t>& rgb) const
{
    // Planar layout: red in [0, n), green in [n, 2n), blue in [2n, 3n); for n = 2 the bytes are r0
    // r1 g0 g1 b0 b1.
    rgb.assign(3 * static_cast<std::size_t>(n), 0);
    std::uint8_t* r = rgb.data();
    std::uint8_t* g = r + n;
    std::uint8_t* b = g + n;
    switch (type) {
    case RGBA:
        rTransform->sampleBytes(n, r, from, to);
        gTransform->sampleBytes(n, g, from, to);
        bTransform->sampleBytes(n, b, from, to);
        return;
    case LA:
        lTransform->sampleBytes(n, r, from, to);
        std::copy(r, r + n, g);
        std::copy(r, r + n, b);
        return;
    default:
        break;
    }
    const Hue hue = baseHue();
    // A grey base gives three equal channels straight from the value curve; the HSV path below is
    // needed only for a coloured base.
    if (hue.h == 0.0f) {
        vTransform->sampleBytes(n, r, from, to);
        std::copy(r, r + n, g);
        std::copy(r, r + n, b);
        return;
    }
    std::vector<float> value(n);
    vTransform->sample(n, value.data(), from, to);
    for (std::uint32_t i = 0; i < n; ++i) {
        const COLORREF c = RGBtoColorref(HSVtriplet(hue.h, hue.s, value[i]).toRGB());
        r[i] = static_cast<std::uint8_t>(c & 0xFF);
        g[i] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
        b[i] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
    }
}

void TransferFunction::getRgb(float x, BYTE rgba[4]) const
{
    switch (type) {
    case RGBA:
        rgba[0] = TransFunctTransform::toByte(rTransform->getY(x));
        rgba[1] = TransFunctTransform::toByte(gTransform->getY(x));
        rgba[2] = TransFunctTransform::toByte(bTransform->getY(x));
        break;
    case LA:
        rgba[0] = rgba[1] = rgba[2] = TransFunctTransform::toByte(lTransform->getY(x));
        break;
    default: {
        const Hue hue = baseHue();
        const float v = vTransform->getY(x);
        if (hue.h == 0.0f) {
            rgba[0] = rgba[1] = rgba[2] = TransFunctTransform::toByte(v);
        } else {
            const RGBtriplet c = HSVtriplet(hue.h, hue.s, v).toRGB();
            rgba[0] = TransFunctTransform::toByte(c.r);
            rgba[1] = TransFunctTransform::toByte(c.g);
            rgba[2] = TransFunctTransform::toByte(c.b);
        }
        break;
    }
    }
    rgba[3] = TransFunctTransform::toByte(aTransform->getY(x));
}

std::vector<std::uint8_t> TransferFunction::getLookupTable(std::uint32_t n) const
{
    std::vector<std::uint8_t> rgb;
    sampleColorBytes(n, 0.0f, 1.0f, rgb);
    std::vector<std::uint8_t> alpha(n);
    aTransform->sampleBytes(n, alpha.data(), 0.0f, 1.0f);
    std::vector<std::uint8_t> table(4 * static_cast<std::size_t>(n));
    // Interleaves the planar bytes: entry i takes rgb[i], rgb[n + i], rgb[2n + i] and alpha[i].
    for (std::uint32_t i = 0; i < n; ++i) {
        table[4 * i] = rgb[i];
        table[4 * i + 1] = rgb[n + i];
        table[4 * i + 2] = rgb[2 * std::size_t{n} + i];
        table[4 * i + 3] = alpha[i];
    }
    return table;
}

std::vector<float> TransferFunction::getFloatLookupTable(std::uint32_t n) const
{
    std::vector<float> r(n), g(n), b(n), a(n);
    switch (type) {
    case RGBA:
        rTransform->sample(n, r.data(), 0.0f, 1.0f);
        gTransform->sample(n, g.data(), 0.0f, 1.0f);
        bTransform->sample(n, b.data(), 0.0f, 1.0f);
        break;
    case LA:
        lTransform->sample(n, r.data(), 0.0f, 1.0f);
        g = b = r;
        break;
    default: {
        vTransform->sample(n, r.data(), 0.0f, 1.0f);
        const Hue hue = baseHue();
        if (hue.h == 0.0f) {
            g = b = r;
            break;
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            const RGBtriplet c = HSVtriplet(hue.h, hue.s, r[i]).toRGB();
            r[i] = c.r;
            g[i] = c.g;
            b[i] = c.b;
        }
        break;
    }
    }
    aTransform->sample(n, a.data(), 0.0f, 1.0f);
    std::vector<float> table(4 * static_cast<std::size_t>(n));
    for (std::uint32_t i = 0; i < n; ++i) {
        table[4 * i] = r[i];
        table[4 * i + 1] = g[i];
        table[4 * i + 2] = b[i];
        table[4 * i + 3] = a[i];
    }
    return table;
}

std::vector<std::uint32_t> TransferFunction::getPreviewColors(std::uint32_t n, float from,
                                                              float to) const
{
    std::vector<std::uint8_t> rgb;
    sampleColorBytes(n, from, to, rgb);
    std::vector<std::uint32_t> colors(n);
    for (std::uint32_t i = 0; i < n; ++i)
        colors[i] = packArgb(rgb[i], rgb[n + i], rgb[2 * std::size_t{n} + i]);
    return colors;
}

std::vector<std::uint32_t> TransferFunction::getAssocPreviewColors(std::uint32_t n, float from,
                                                                   float to) const
{
    std::vector<float> alpha(n);
    // Sampled first because each colour path below weights by it.
    aTransform->sample(n, alpha.data(), from, to);
    std::vector<std::uint32_t> colors(n);
    std::vector<std::uint8_t> r(n), g(n), b(n);
    switch (type) {
    case RGBA:
        rTransform->sampleWeightedBytes(n, alpha.data(), r.data(), from, to);
        gTransform->sampleWeightedBytes(n, alpha.data(), g.data(), from, to);
        bTransform->sampleWeightedBytes(n, alpha.data(), b.data(), from, to);
        break;
    case LA:
        lTransform->sampleWeightedBytes(n, alpha.data(), r.data(), from, to);
        g = b = r;
        break;
    default: {
        const Hue hue = baseHue();
        if (hue.h == 0.0f) {
            vTransform->sampleWeightedBytes(n, alpha.data(), r.data(), from, to);
            g = b = r;
            break;
        }
        std::vector<float> value(n);
        vTransform->sample(n, value.data(), from, to);
        for (std::uint32_t i = 0; i < n; ++i) {
            RGBtriplet c = HSVtriplet(hue.h, hue.s, value[i]).toRGB();
            // The RGB triple is scaled by the opacity before conversion; colors is filled here,
            // hence the early return past the packing loop.
            c *= alpha[i];
            colors[i] = packArgb(RGBtoColorref(c));
        }
        return colors;
    }
    }
    for (std::uint32_t i = 0; i < n; ++i)
        colors[i] = packArgb(r[i], g[i], b[i]);
    return colors;
}

std::vector<std::uint8_t> blendLookupTables(std::uint32_t n, const TransferFunction& first,
                                            const TransferFunction& second, float t)
{
    // Both tables hold 4n bytes, so they pair up entry by entry.
    const std::vector<std::uint8_t> a = first.getLookupTable(n);
    const std::vector<std::uint8_t> b = second.getLookupTable(n);
    std::vector<std::uint8_t> out(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        // Example t = 0.25, bytes 100 and 200: v = 125. With t = 2 the same bytes give 300, stored
        // as 255; t = -1 gives 0.
        const float v = (1.0f - t) * static_cast<float>(a[k]) + t * static_cast<float>(b[k]);
        // A weight outside [0, 1] must not push a value past the byte range.
        if (!(v > 0.0f))
            out[k] = 0;
        else if (v >= 255.0f)
            out[k] = 255;
        else
            out[k] = static_cast<std::uint8_t>(roundToInt(v));
    }
    return out;
}
