#pragma once
// Maps a channel's normalised data value to a colour and an opacity through
// two to four curves and, in colour mode VA, a base colour. Builds the
// lookup tables of the renderer, the table file and the editor's previews.

#include "TransFunctTransform.h"
#include "WinTypes.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TransferFunction {
public:
    // Colour modes.
    enum ColorMode : int { RGBA = 0, LA = 1, VA = 2 };
    // Transform types; also the bit positions of the file format's mode masks.
    enum TransformType : int { R = 0, G = 1, B = 2, RGB = 3, Opacity = 4, L = 5 };

    static constexpr COLORREF white = 0xFFFFFF;

    // Modes other than RGBA, LA and VA throw std::logic_error.
    explicit TransferFunction(int colorMode);
    // For archive loading: curves L and Opacity, white base, mode VA.
    TransferFunction();
    TransferFunction(const TransferFunction& other);
    TransferFunction& operator=(const TransferFunction& other);
    ~TransferFunction();

    int getColorMode() const { return type; }
    // Converts the curves to the mode; an unknown mode throws
    // std::logic_error and changes nothing.
    void setColorMode(int mode);

    // Null for a type of 0 to 5 that the mode does not own; std::logic_error
    // for any other type.
    TransFunctTransform* getTransform(int transformType);
    const TransFunctTransform* getTransform(int transformType) const;
    std::set<int> getTransformTypes() const;
    // What the editor draws: only the opacity unless blendMode is 0.
    std::set<int> getDrawOrder(int blendMode) const;
    static std::wstring getTransformName(int transformType);

    // 1 when the mode does not own the type, else resets it and gives 0.
    int resetTransform(int transformType);
    void resetAllTransforms();

    COLORREF getBaseColor() const { return baseColorVA; }
    // Black is never a base colour: 0 stores white.
    void setBaseColor(COLORREF color);

    // LA: true; RGBA: the three colour curves are equal; VA: the base colour
    // is a grey (so the colours are greys).
    bool isGreyscale() const;

    // R, G, B, A at x, each rounded to a byte.
    void getRgb(float x, BYTE rgba[4]) const;
    // n RGBA entries over [0, 1]: 4n bytes or 4n floats.
    std::vector<std::uint8_t> getLookupTable(std::uint32_t n) const;
    std::vector<float> getFloatLookupTable(std::uint32_t n) const;
    // n colours 0xFFRRGGBB over [from, to] clamped to [0, 1].
    std::vector<std::uint32_t> getPreviewColors(std::uint32_t n, float from, float to) const;
    // The same with R, G and B multiplied by the opacity.
    std::vector<std::uint32_t> getAssocPreviewColors(std::uint32_t n, float from, float to) const;

    // The archive form, defined in TransferFunctionArchive.h.
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
    template <class Archive>
    void save(Archive& archive, const unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, const unsigned int version);

private:
    using CurvePtr = std::unique_ptr<TransFunctTransform>;

    // Hue and saturation of the base colour; hue 0 for a grey.
    struct Hue {
        float h;
        float s;
    };
    Hue baseHue() const;
    // Bytes R, G, B of the colour-mode curves over the grid, 3 × n.
    void sampleColorBytes(std::uint32_t n, float from, float to, std::vector<std::uint8_t>& rgb) const;
    CurvePtr& slot(int transformType);
    static CurvePtr copyOf(const CurvePtr& curve);
    static CurvePtr identity();

    int type;
    CurvePtr rTransform;
    CurvePtr gTransform;
    CurvePtr bTransform;
    CurvePtr lTransform;
    CurvePtr vTransform;
    CurvePtr aTransform;
    COLORREF baseColorVA;
};

// The byte tables of two functions blended with weight t (0 gives the first
// exactly, 1 the second); 4n bytes.
std::vector<std::uint8_t> blendLookupTables(std::uint32_t n, const TransferFunction& first,
                                            const TransferFunction& second, float t);
