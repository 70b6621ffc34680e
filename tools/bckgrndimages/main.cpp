// Writes the six default face images of the background box: 256 × 256
// pictures with 8 bits per pixel, each a soft ramp of one hue. The walls
// carry faint panels, the floor a tiled pattern, the ceiling a glow.
// Usage: bckgrndimages <output folder>
#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Side of every face image in pixels, and also the divisor that turns a pixel coordinate into the
// 0..1 range the patterns work in.
constexpr int kSize = 256;

enum class Pattern { wall, floor, ceiling };

// One output file: its name (with the .png extension), its pattern, and the colours that palette
// index 0 (dark) and index 255 (light) take.
struct Face {
    const char* name;
    Pattern pattern;
    QColor dark;
    QColor light;
};

// Smoothstep: for t in 0..1 it rises from 0 to 1 with zero slope at both ends; for example, t =
// 0.5 gives 0.25 × 2 = 0.5.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Brightness 0..1 of pixel (x, y), y = 0 at the top.
float shade(Pattern pattern, int x, int y)
{
    // Sampling at the pixel centre: x = 0 gives 0.5/256 and x = 255 gives 255.5/256, so u and v
    // never reach exactly 0 or 1.
    const float u = (x + 0.5f) / kSize;
    const float v = (y + 0.5f) / kSize;
    switch (pattern) {
    case Pattern::wall: {
        // Brighter towards the ceiling, with four faint panels.
        float s = 0.35f + 0.5f * smooth(1.0f - v);
        // Position within one of four columns; for example, x = 63 gives u ≈ 0.248 and pu ≈ 0.992,
        // which falls on a panel edge and is dimmed by 10%.
        const float pu = std::fmod(u * 4.0f, 1.0f);
        if (pu < 0.02f || pu > 0.98f)
            s *= 0.9f;
        return s;
    }
    case Pattern::floor: {
        const float du = u - 0.5f;
        const float dv = v - 0.5f;
        const float r = std::sqrt(du * du + dv * dv);
        // 0.7071 is the distance from the centre to a corner in unit coordinates, so brightness
        // falls from 0.55 at the centre to 0.2 at the corners.
        float s = 0.55f - 0.35f * std::min(r / 0.7071f, 1.0f);
        // Checkerboard of 32-pixel squares, 8 per side; squares whose column plus row is even are
        // 12% darker.
        if (((x / 32) + (y / 32)) % 2 == 0)
            s *= 0.88f;
        return s;
    }
    case Pattern::ceiling: {
        const float du = u - 0.5f;
        const float dv = v - 0.5f;
        const float r = std::sqrt(du * du + dv * dv);
        // Ranges from 0.95 at the centre down to 0.5 at the corners.
        return 0.95f - 0.45f * smooth(std::min(r / 0.7071f, 1.0f));
    }
    }
    // Reached only by a Pattern value outside the three listed.
    return 0.0f;
}

bool writeFace(const Face& face, const QString& folder)
{
    QImage image(kSize, kSize, QImage::Format_Indexed8);
    // 256 entries mixed linearly from dark to light; for example, a wall's red at i = 128 is 38 +
    // 138 × 0.502 ≈ 107.
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i) {
        const float t = i / 255.0f;
        auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        palette.append(qRgb(mix(face.dark.red(), face.light.red()), mix(face.dark.green(), face.light.green()),
                            mix(face.dark.blue(), face.light.blue())));
    }
    image.setColorTable(palette);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            image.setPixel(x, y, static_cast<uint>(std::clamp(std::lround(shade(face.pattern, x, y) * 255.0f), 0L, 255L)));
    return image.save(folder + "/" + face.name, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bckgrndimages <output folder>\n");
        return 2;
    }
    // The four walls share this dark end and differ only slightly in their light tint.
    const QColor wallDark(38, 44, 58);
    const QColor wallLight(176, 186, 204);
    const Face faces[] = {
        {"back.png", Pattern::wall, wallDark, wallLight},
        {"left.png", Pattern::wall, wallDark, QColor(170, 184, 200)},
        {"right.png", Pattern::wall, wallDark, QColor(180, 184, 206)},
        {"top.png", Pattern::ceiling, QColor(60, 78, 110), QColor(236, 240, 248)},
        {"bottom.png", Pattern::floor, QColor(30, 28, 26), QColor(168, 156, 140)},
        {"front.png", Pattern::wall, wallDark, QColor(172, 180, 198)},
    };
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const Face& face : faces) {
        // Stops at the first failure; faces written before it stay on disk.
        if (!writeFace(face, folder)) {
            std::fprintf(stderr, "cannot write %s\n", face.name);
            return 1;
        }
    }
    return 0;
}
