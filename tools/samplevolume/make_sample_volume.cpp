// Writes the bundled sample dataset: a synthetic micro-CT scan of a piece of
// bone, 224 x 224 pixels x 208 slices of 8-bit TIFF, in two forms:
// - FOLDER/boneNNNN.tif: the bone alone, one channel (what the program
//   opens when started without a file: every rendering mode applies to it);
// - FOLDER/two-channel/bone~#0002~NNNN.tif (channel 0, the bone) and
//   FOLDER/two-channel/bone~#0102~NNNN.tif (channel 1, a stained
//   soft-tissue channel).
//
// Channel 0: a cylinder of dense cortical shell around a trabecular interior
// (a thickened gyroid, bent by low-frequency warping so that the struts look
// grown rather than drawn), marrow between the struts and scanner noise.
// Channel 1: blood vessels that wind along the cylinder's axis through the
// marrow, and a faint marrow signal.
//
// Usage: make_sample_volume FOLDER
#include "SliceFiles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace dravo::slicefiles;

namespace {

constexpr int kSide = 224;
constexpr int kSlices = 208;
constexpr double kPi = 3.14159265358979323846;

// A small deterministic generator, so that every build writes the same data.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    // Uniform in [-1, 1).
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state;
};

struct Vessel {
    double x, y;         // centre at z = 0, in [-1, 1]
    double amplitude;    // how far it winds
    double phase;
    double radius;
};

const Vessel kVessels[] = {
    {-0.30, 0.10, 0.12, 0.0, 0.045},
    {0.25, -0.20, 0.10, 1.7, 0.040},
    {0.05, 0.35, 0.08, 3.1, 0.035},
    {-0.10, -0.40, 0.09, 4.4, 0.030},
};

BYTE clampToByte(double v) {
    return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v));
}

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::fmin(1.0, std::fmax(0.0, (x - edge0) / (edge1 - edge0)));
    return t * t * (3 - 2 * t);
}

void writeSlice(const fs::path& path, const std::vector<BYTE>& pixels) {
    TiffSpec spec;
    spec.width = spec.height = kSide;
    spec.bitsPerSample = 8;
    spec.rowsPerStrip = 32;
    spec.pixels = pixels;
    const std::string bytes = makeTiff(spec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string sliceName(int channel, int slice) {
    char name[64];
    std::snprintf(name, sizeof name, "bone~#%02d02~%04d.tif", channel, slice);
    return name;
}

std::string singleChannelName(int slice) {
    char name[64];
    std::snprintf(name, sizeof name, "bone%04d.tif", slice);
    return name;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_volume FOLDER\n");
        return 2;
    }
    try {
        const fs::path folder = argv[1];
        const fs::path twoChannels = folder / "two-channel";
        fs::create_directories(twoChannels);
        // Earlier builds wrote the two channels beside the single one.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename().string().starts_with("bone~#"))
                fs::remove(entry.path());
        Noise noise(0x5eedb07e);
        std::vector<BYTE> bone(kSide * kSide), tissue(kSide * kSide);
        for (int z = 0; z < kSlices; ++z) {
            const double w = (2.0 * z - kSlices) / kSlices; // -1 .. 1 along the axis
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const double u = (2.0 * x + 1 - kSide) / kSide;
                    const double v = (2.0 * y + 1 - kSide) / kSide;
                    const double r = std::hypot(u, v);
                    double b = 12, t = 6; // air
                    if (r < 0.92) {
                        // Warped gyroid: struts where |g| is small.
                        const double f = 17.0;
                        const double wu = u + 0.04 * std::sin(3.1 * v + 2.3 * w);
                        const double wv = v + 0.04 * std::sin(2.7 * w + 1.9 * u);
                        const double ww = w + 0.04 * std::sin(2.9 * u + 3.3 * v);
                        const double g = std::sin(f * wu) * std::cos(f * wv) + std::sin(f * wv) * std::cos(f * ww) +
                                         std::sin(f * ww) * std::cos(f * wu);
                        const double strut = 1.0 - smoothstep(0.30, 0.55, std::fabs(g));
                        const double shell = smoothstep(0.80, 0.83, r);
                        const double solid = std::fmax(strut * 0.8, shell);
                        b = 70 + 160 * solid;
                        t = 40 * (1.0 - solid);
                        for (const Vessel& vessel : kVessels) {
                            const double cx = vessel.x + vessel.amplitude * std::sin(kPi * w + vessel.phase);
                            const double cy = vessel.y + vessel.amplitude * std::cos(0.8 * kPi * w + vessel.phase);
                            const double d = std::hypot(u - cx, v - cy);
                            const double inside = 1.0 - smoothstep(vessel.radius * 0.7, vessel.radius, d);
                            t = std::fmax(t, 230 * inside);
                            b = b * (1.0 - inside) + 55 * inside;
                        }
                        // The outer surface fades into the air over two pixels.
                        const double edge = smoothstep(0.92, 0.90, r);
                        b = 12 + (b - 12) * edge;
                        t = 6 + (t - 6) * edge;
                    }
                    bone[y * kSide + x] = clampToByte(b + 9 * noise.next());
                    tissue[y * kSide + x] = clampToByte(t + 5 * noise.next());
                }
            }
            writeSlice(folder / singleChannelName(z + 1), bone);
            writeSlice(twoChannels / sliceName(0, z + 1), bone);
            writeSlice(twoChannels / sliceName(1, z + 1), tissue);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample_volume: %s\n", e.what());
        return 1;
    }
    return 0;
}
