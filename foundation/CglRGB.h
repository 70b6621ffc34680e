#pragma once
// The colour of the scene objects as it is archived: light and material
// colours, legend, label and colour-bar colours. The conversion functions
// work on RGBtriplet; callers copy the components across.

#include <boost/serialization/nvp.hpp>

template <class T>
struct CglRGB {
    T r;
    T g;
    T b;

    CglRGB(T red, T green, T blue) : r(red), g(green), b(blue) {}

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/) {
        archive& boost::serialization::make_nvp("r", r);
        archive& boost::serialization::make_nvp("g", g);
        archive& boost::serialization::make_nvp("b", b);
    }
};

// The default colour that components copy.
inline const CglRGB<float> cglWhite(1.0f, 1.0f, 1.0f);
