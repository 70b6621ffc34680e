#pragma once
// The colour of the scene objects as it is archived: light and material
// colours, legend, label and colour-bar colours. The colour conversions are
// written once, on RGBtriplet; the float colour converts to and from it
// implicitly, so that colorrefToRGB, RGBtoColorref, RGBtoHSV and
// HSVtriplet::toRGB take and give either type.

#include "RGBtriplet.h"

#include <boost/serialization/nvp.hpp>

#include <concepts>
#include <type_traits>

template <class T>
struct CglRGB {
    T r;
    T g;
    T b;

    CglRGB(T red, T green, T blue) : r(red), g(green), b(blue) {}

    CglRGB(const RGBtriplet& t)
        requires std::same_as<T, float>
        : r(t.r), g(t.g), b(t.b) {}

    operator RGBtriplet() const
        requires std::same_as<T, float>
    {
        return RGBtriplet(r, g, b);
    }

    // The colour of the same hue at full saturation and value; a grey
    // becomes white.
    void toPureHue()
        requires std::same_as<T, float>
    {
        RGBtriplet t = *this;
        t.toPureHue();
        *this = t;
    }

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/) {
        archive& boost::serialization::make_nvp("r", r);
        archive& boost::serialization::make_nvp("g", g);
        archive& boost::serialization::make_nvp("b", b);
    }
};

// Stored as a 12-byte registry value by copying its bytes.
static_assert(sizeof(CglRGB<float>) == 12 && std::is_trivially_copyable_v<CglRGB<float>>);

// a·(1 − t) + b·t per component; t = 0 gives a exactly.
template <class T>
CglRGB<T> lerp(const CglRGB<T>& a, const CglRGB<T>& b, std::type_identity_t<T> t) {
    return CglRGB<T>(a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t, a.b * (1 - t) + b.b * t);
}

// The default colour that components copy.
inline const CglRGB<float> cglWhite(1.0f, 1.0f, 1.0f);
