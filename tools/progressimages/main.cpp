// Writes the pictures of the progress windows:
// - cancel.bmp: the Cancel button, 21 x 21 pixels with 4 bits per pixel, a
//   red disc with a white cross on the tool bar's transparent light grey;
// - job.png: the 16 x 16 icon of the status bar's text pane while a job
//   runs, an hourglass;
// - busy.avi: the busy clip of the progress dialog, twelve 24 x 24 frames of
//   a dot running round a ring, uncompressed with 8 bits per pixel, padded
//   to 10240 bytes.
// Usage: progressimages <output folder>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, low byte first; only the low 16 bits of v are kept.
void put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// For example, 0x12345678 becomes the bytes 78 56 34 12.
void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Copies exactly four characters with no terminator, so every tag must be four characters long, as
// in "AVI " with its trailing space.
void putTag(Bytes& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// Overwrites, in little-endian order, four bytes that were reserved earlier as zero; at + 3 must
// already lie inside out.
void set32(Bytes& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// True only if the file opens and the whole buffer is written.
bool save(const QString& path, const Bytes& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// The sixteen colours both pictures draw with: the usual 16-colour set,
// whose light grey is the tool bar's transparent colour.
constexpr std::array<QRgb, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
    0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff};
// Indexes into kPalette used by the drawing code.
constexpr std::uint8_t kBlack = 0, kDarkRed = 1, kTeal = 6, kGrey = 7, kDarkGrey = 8, kRed = 9, kWhite = 15;

// Each colour-table entry is blue, green, red and a reserved zero byte, so 16 colours take 64
// bytes.
void putPalette(Bytes& out) {
    for (QRgb c : kPalette) {
        out.push_back(static_cast<std::uint8_t>(qBlue(c)));
        out.push_back(static_cast<std::uint8_t>(qGreen(c)));
        out.push_back(static_cast<std::uint8_t>(qRed(c)));
        out.push_back(0);
    }
}

// The 40-byte bitmap info header. A positive height means rows are stored bottom-up, and the last
// two fields declare 16 colours used and important.
void putInfoHeader(Bytes& out, int width, int height, int bits, std::uint32_t imageBytes) {
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bits));
    put32(out, 0);  // BI_RGB
    put32(out, imageBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 16);
    put32(out, 16);
}

// Palette indexes of the Cancel button, top row first.
std::vector<std::uint8_t> cancelPixels(int size) {
    // Everything starts as the tool bar's transparent grey.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size), kGrey);
    // For size 21, c = 10, so the disc is centred on pixel (10, 10).
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x - c, dy = y - c;
            const double r = std::sqrt(dx * dx + dy * dy);
            std::uint8_t& p = pixels[static_cast<std::size_t>(y * size + x)];
            // Pixels beyond radius 9.6 stay grey; the band from 8.4 to 9.6 forms the dark red rim.
            if (r > 9.6)
                continue;
            p = r > 8.4 ? kDarkRed : kRed;
            // Points whose |dx| and |dy| differ by less than 1.3 lie near the diagonals: (3, −3)
            // gives 0 and turns white, while (3, 1) gives 2 and stays red.
            const bool onCross = std::abs(std::abs(dx) - std::abs(dy)) < 1.3 && r < 6.0;
            if (onCross)
                p = kWhite;
        }
    }
    return pixels;
}

Bytes cancelBitmap() {
    constexpr int kSize = 21;
    const auto pixels = cancelPixels(kSize);
    // Rows are padded to whole 4-byte words: 21 × 4 = 84 bits, (84 + 31) / 32 = 3 words, 12 bytes.
    const int stride = ((kSize * 4 + 31) / 32) * 4;
    Bytes image;
    for (int y = kSize - 1; y >= 0; --y) {  // bottom-up rows
        Bytes row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < kSize; ++x) {
            const std::uint8_t p = pixels[static_cast<std::size_t>(y * kSize + x)];
            // Two pixels per byte, with the even x in the high nibble; x = 20 leaves the low
            // nibble of byte 10 at zero.
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 ? p : p << 4);
        }
        image.insert(image.end(), row.begin(), row.end());
    }
    Bytes out;
    // 14-byte file header + 40-byte info header + 64-byte palette = 118.
    const std::uint32_t offset = 14 + 40 + 16 * 4;
    out.push_back('B');
    out.push_back('M');
    // 118 + 21 rows × 12 bytes = 370.
    put32(out, offset + static_cast<std::uint32_t>(image.size()));
    put32(out, 0);
    put32(out, offset);
    putInfoHeader(out, kSize, kSize, 4, static_cast<std::uint32_t>(image.size()));
    putPalette(out);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

// Unlike the bitmap, drawn with Qt in ARGB with antialiasing and saved as a PNG.
QImage jobIcon() {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor frame(90, 60, 30);
    p.fillRect(3, 1, 10, 2, frame);
    p.fillRect(3, 13, 10, 2, frame);
    const QPointF glass[] = {{4, 3}, {12, 3}, {8.5, 8}, {12, 13}, {4, 13}, {7.5, 8}};
    p.setPen(QPen(QColor(40, 40, 40), 0.8));
    p.setBrush(QColor(220, 235, 245));
    p.drawPolygon(glass, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 180, 60));
    const QPointF sandTop[] = {{6, 5.5}, {10, 5.5}, {8, 7.8}};
    const QPointF sandBottom[] = {{5, 12.5}, {11, 12.5}, {8, 9.5}};
    p.drawPolygon(sandTop, 3);
    p.drawPolygon(sandBottom, 3);
    return icon;
}

// One frame of the busy clip, bottom-up rows of palette indexes: a ring of
// eight dots, the lit one at `step` with a fading tail.
Bytes busyFrame(int size, int step) {
    // Rows are stored bottom-up, so y is flipped when a pixel is written.
    Bytes frame(static_cast<std::size_t>(size * size), kGrey);
    const double c = (size - 1) / 2.0;
    for (int dot = 0; dot < 8; ++dot) {
        // Dots sit every 45° on a radius of 8 around the centre 11.5. Dot 0 is at the top, and the
        // order runs clockwise on screen because y grows downward.
        const double angle = dot * M_PI / 4.0;
        const double cx = c + 8.0 * std::sin(angle), cy = c - 8.0 * std::cos(angle);
        // Number of steps since the dot was lit. At step 1, dot 0 has age 1 (dark grey) and dot 2
        // has age 7 (white). Each dot is a disc with squared radius at most 4.
        const int age = (step - dot + 8) % 8;
        const std::uint8_t colour = age == 0 ? kTeal : age == 1 ? kDarkGrey : age == 2 ? kBlack : kWhite;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 4.0)
                    frame[static_cast<std::size_t>((size - 1 - y) * size + x)] = colour;
    }
    return frame;
}

Bytes busyClip() {
    constexpr int kSize = 24;  // rows of 24 bytes need no padding
    constexpr int kFrames = 12;
    constexpr std::uint32_t kFileSize = 10240;
    // 24 × 24 = 576 bytes, one byte per pixel.
    constexpr std::uint32_t kFrameBytes = kSize * kSize;
    Bytes out;
    putTag(out, "RIFF");
    // The RIFF size is patched at the very end, once the padding is in place.
    put32(out, 0);  // set at the end
    putTag(out, "AVI ");

    putTag(out, "LIST");
    // Remembers where the list size goes so set32 can fill it in afterwards.
    const std::size_t hdrlSize = out.size();
    put32(out, 0);
    putTag(out, "hdrl");
    putTag(out, "avih");
    put32(out, 56);
    // Microseconds per frame.
    put32(out, 100000);  // 10 frames a second
    put32(out, kFrameBytes * 10);
    put32(out, 0);
    put32(out, 0x10);  // AVIF_HASINDEX
    put32(out, kFrames);
    put32(out, 0);
    put32(out, 1);
    put32(out, kFrameBytes);
    put32(out, kSize);
    put32(out, kSize);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);

    putTag(out, "LIST");
    const std::size_t strlSize = out.size();
    put32(out, 0);
    putTag(out, "strl");
    putTag(out, "strh");
    put32(out, 56);
    putTag(out, "vids");
    putTag(out, "DIB ");
    put32(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, 1);   // scale
    put32(out, 10);  // rate
    put32(out, 0);
    put32(out, kFrames);
    put32(out, kFrameBytes);
    put32(out, 0xffffffff);
    put32(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, kSize);
    put16(out, kSize);
    putTag(out, "strf");
    put32(out, 40 + 16 * 4);
    putInfoHeader(out, kSize, kSize, 8, kFrameBytes);
    putPalette(out);
    // A list's size counts everything after its size field, type tag included, so it can only be
    // written once the contents exist.
    set32(out, strlSize, static_cast<std::uint32_t>(out.size() - strlSize - 4));
    set32(out, hdrlSize, static_cast<std::uint32_t>(out.size() - hdrlSize - 4));

    putTag(out, "LIST");
    const std::size_t moviSize = out.size();
    put32(out, 0);
    putTag(out, "movi");
    // Points at the "movi" tag; idx1 offsets are measured from it, so the first frame's offset is
    // 4.
    const std::size_t moviStart = out.size() - 4;
    std::vector<std::uint32_t> offsets;
    for (int step = 0; step < kFrames; ++step) {
        offsets.push_back(static_cast<std::uint32_t>(out.size() - moviStart));
        putTag(out, "00db");
        put32(out, kFrameBytes);
        // Twelve frames over an eight-step cycle: frames 8 to 11 repeat steps 0 to 3.
        const Bytes frame = busyFrame(kSize, step % 8);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    set32(out, moviSize, static_cast<std::uint32_t>(out.size() - moviSize - 4));

    putTag(out, "idx1");
    // 16 bytes per index entry: 12 × 16 = 192.
    put32(out, static_cast<std::uint32_t>(offsets.size() * 16));
    for (std::uint32_t offset : offsets) {
        putTag(out, "00db");
        put32(out, 0x10);  // AVIIF_KEYFRAME
        put32(out, offset);
        put32(out, kFrameBytes);
    }

    putTag(out, "JUNK");
    // The JUNK chunk's size is whatever remains after its own size field; the resize fills it with
    // zeros up to exactly 10240 bytes.
    const std::uint32_t junk = kFileSize - static_cast<std::uint32_t>(out.size()) - 4;
    put32(out, junk);
    out.resize(kFileSize, 0);
    // The RIFF size excludes the 8 bytes of the "RIFF" tag and the size field itself.
    set32(out, 4, kFileSize - 8);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: progressimages <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Short-circuits, so the files after a failed one are not written.
    const bool ok = save(dir + "/cancel.bmp", cancelBitmap()) && jobIcon().save(dir + "/job.png", "PNG") &&
                    save(dir + "/busy.avi", busyClip());
    if (!ok) {
        std::fprintf(stderr, "progressimages: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
