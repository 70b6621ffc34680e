/*
 * Reads and writes a transfer function as a compact binary record and exports its lookup table as
 * text. read checks the two-byte magic, which tells the old form from the current one, then a mode
 * mask, a base colour for VA and one curve per set mask bit through readCurves. readInto and load
 * fill a fresh function and hand it out only on code 0, with stream exceptions turning a short
 * record into code 1. write checks every curve before writing anything and always emits the
 * current form. A single shared instance lives in g_instance.
 */
#include "TransFunctFile.h"

#include "ColourConversion.h"
#include "FileAccess.h"

#include <bit>
#include <cstring>
#include <istream>
#include <locale>
#include <memory>
#include <ostream>
#include <sstream>

static_assert(std::endian::native == std::endian::little,
              "the record's floats are stored in the machine's little-endian form");

namespace {

// Created on the first getInstance; after deleteInstance the next getInstance builds a new one.
std::unique_ptr<TransFunctFile> g_instance;

// eofbit is included so that a record cut short throws failure and read returns 1. Output errors
// need no eofbit.
constexpr std::ios_base::iostate inputErrors =
    std::ios_base::eofbit | std::ios_base::failbit | std::ios_base::badbit;
constexpr std::ios_base::iostate outputErrors = std::ios_base::failbit | std::ios_base::badbit;

unsigned char readByte(std::istream& in)
{
    char c;
    in.read(&c, 1);
    return static_cast<unsigned char>(c);
}

float readFloat(std::istream& in)
{
    char raw[4];
    in.read(raw, 4);
    float f;
    std::memcpy(&f, raw, 4);
    return f;
}

void writeByte(std::ostream& out, unsigned char b) { out.put(static_cast<char>(b)); }

void writeFloat(std::ostream& out, float f)
{
    char raw[4];
    std::memcpy(raw, &f, 4);
    out.write(raw, 4);
}

bool inUnitRange(float v) { return v >= 0.0f && v <= 1.0f; }

// What the evaluation of a curve relies on: a known model, and at least two
// knots in the unit square with x rising strictly from 0 to 1.
bool isUsableCurve(int model, const std::vector<TransFunctTransform::Knot>& knots)
{
    if (model != TransFunctTransform::polyline && model != TransFunctTransform::spline)
        return false;
    if (knots.size() < 2 || knots.front().first != 0.0f || knots.back().first != 1.0f)
        return false;
    for (std::size_t i = 0; i < knots.size(); ++i) {
        if (!inUnitRange(knots[i].first) || !inUnitRange(knots[i].second))
            return false;
        if (i > 0 && !(knots[i].first > knots[i - 1].first))
            return false;
    }
    return true;
}

} // namespace

TransFunctFile& TransFunctFile::getInstance()
{
    if (!g_instance)
        g_instance.reset(new TransFunctFile);
    return *g_instance;
}

void TransFunctFile::deleteInstance() { g_instance.reset(); }

// Any mode other than RGBA and LA gets the VA mask, matching how read maps the three masks.
unsigned char TransFunctFile::maskOf(int colorMode) const
{
    switch (colorMode) {
    case TransferFunction::RGBA: return bytes[4];
    case TransferFunction::LA: return bytes[5];
    default: return bytes[6];
    }
}

// Return codes: 2 unknown magic, 3 version other than 1, 4 a mask that matches none of the three,
// 5 base colour out of range, 6 and 7 from readCurves, 1 stream failure, 0 success.
int TransFunctFile::read(std::istream& in, TransferFunction& tf)
{
    try {
        char magic[2];
        in.read(magic, 2);
        const bool oldForm = magic[0] == static_cast<char>(bytes[0]) && magic[1] == static_cast<char>(bytes[1]);
        const bool current = magic[0] == static_cast<char>(bytes[2]) && magic[1] == static_cast<char>(bytes[3]);
        if (!oldForm && !current)
            return 2;
        if (current) {
            const unsigned char lo = readByte(in);
            const unsigned char hi = readByte(in);
            // The version is two little-endian bytes, so 01 00 is version 1.
            if (lo != 0x01 || hi != 0x00)
                return 3;
        }
        const unsigned char mask = readByte(in);
        int mode;
        if (mask == bytes[4])
            mode = TransferFunction::RGBA;
        else if (mask == bytes[5])
            mode = TransferFunction::LA;
        else if (mask == bytes[6])
            mode = TransferFunction::VA;
        else
            return 4;
        // tf is replaced before any curve is read, so on an error it holds a partial function;
        // readInto keeps that away from callers.
        tf = TransferFunction(mode);
        if (mode == TransferFunction::VA) {
            if (current) {
                // The current form stores hue in 0..6 and saturation, and takes value as 1.
                const float hue = readFloat(in);
                if (!(hue >= 0.0f && hue <= 6.0f))
                    return 5;
                const float saturation = readFloat(in);
                if (!inUnitRange(saturation))
                    return 5;
                tf.setBaseColor(RGBtoColorref(HSVtriplet(hue, saturation, 1.0f).toRGB()));
            } else {
                const COLORREF r = readByte(in);
                const COLORREF g = readByte(in);
                const COLORREF b = readByte(in);
                // The old form stores red, green and blue bytes, with red lowest: 255, 128, 0
                // becomes 0x0080FF.
                tf.setBaseColor(r | g << 8 | b << 16);
            }
        }
        return readCurves(in, mask, oldForm, tf);
    } catch (const std::ios_base::failure&) {
        return 1;
    }
}

int TransFunctFile::readCurves(std::istream& in, unsigned char mask, bool oldForm, TransferFunction& tf)
{
    // Bits 0 to 5 of the mask each select transform t. Curves are read in rising t, the order
    // write uses.
    for (int t = 0; t <= 5; ++t) {
        if (!(mask & (1u << t)))
            continue;
        const int model = static_cast<signed char>(readByte(in));
        const unsigned count = readByte(in);
        // The count byte allows up to 255, but anything above maxNrKnots is refused before the
        // vector is made.
        if (count > TransFunctTransform::maxNrKnots)
            return 6;
        std::vector<TransFunctTransform::Knot> knots(count);
        for (auto& [x, y] : knots) {
            if (oldForm) {
                // Old-form knots are bytes scaled to the unit range: 0 gives 0, 255 gives 1, and
                // 128 gives about 0.502.
                x = static_cast<float>(readByte(in)) / 255.0f;
                y = static_cast<float>(readByte(in)) / 255.0f;
            } else {
                x = readFloat(in);
                y = readFloat(in);
            }
        }
        // A bad curve stops the read, and curves already set on tf stay there; readInto discards
        // them.
        if (!isUsableCurve(model, knots))
            return 7;
        TransFunctTransform* curve = tf.getTransform(t);
        curve->setModel(model);
        curve->setKnots(knots);
    }
    return 0;
}

int TransFunctFile::readInto(std::istream& in, TransferFunction& transFunct)
{
    // Sets input exceptions on any stream it is given, so read's catch sees short input.
    in.exceptions(inputErrors);
    TransferFunction fresh(TransferFunction::VA);
    const int code = read(in, fresh);
    if (code == 0)
        transFunct = fresh;
    return code;
}

// Returns 1 with nothing written if any curve the mask selects is unusable.
int TransFunctFile::write(std::ostream& out, const TransferFunction& tf)
{
    const unsigned char mask = maskOf(tf.getColorMode());
    // Refuse before writing anything: a record no reader accepts is worse
    // than none.
    for (int t = 0; t <= 5; ++t) {
        if (!(mask & (1u << t)))
            continue;
        const TransFunctTransform* curve = tf.getTransform(t);
        if (!isUsableCurve(curve->getModel(), curve->getKnots()))
            return 1;
    }
    try {
        out.write(reinterpret_cast<const char*>(&bytes[2]), 2);
        writeByte(out, 0x01);
        writeByte(out, 0x00);
        writeByte(out, mask);
        if (tf.getColorMode() == TransferFunction::VA) {
            // Only hue and saturation are stored. The colour's value is dropped, and reading it
            // back gives value 1.
            const HSVtriplet hsv = RGBtoHSV(colorrefToRGB(tf.getBaseColor()));
            writeFloat(out, hsv.h);
            writeFloat(out, hsv.s);
        }
        for (int t = 0; t <= 5; ++t) {
            if (!(mask & (1u << t)))
                continue;
            const TransFunctTransform* curve = tf.getTransform(t);
            writeByte(out, static_cast<unsigned char>(curve->getModel()));
            // The count byte comes from getNrKnots and is followed by that many float pairs.
            writeByte(out, static_cast<unsigned char>(curve->getNrKnots()));
            for (const auto& [x, y] : curve->getKnots()) {
                writeFloat(out, x);
                writeFloat(out, y);
            }
        }
        out.flush();
        return 0;
    } catch (const std::ios_base::failure&) {
        return 1;
    }
}

int TransFunctFile::readFromBuffer(const std::uint8_t* data, std::size_t length, TransferFunction& transFunct)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), length), std::ios_base::binary);
    return readInto(in, transFunct);
}

int TransFunctFile::writeToBuffer(const TransferFunction& transFunct, std::vector<std::uint8_t>& out)
{
    std::ostringstream stream(std::ios_base::binary);
    stream.exceptions(outputErrors);
    const int code = write(stream, transFunct);
    if (code != 0)
        return code;
    const std::string record = stream.str();
    // out changes only on success; a refused function leaves it as it was.
    out.assign(record.begin(), record.end());
    return 0;
}

// Writes n on the first line, then n lines of four fixed-point numbers with six decimals, each
// followed by a space, with CRLF line ends.
int TransFunctFile::write1dt(std::ostream& out, std::uint16_t n, const TransferFunction& transFunct)
{
    try {
        const std::vector<float> table = transFunct.getFloatLookupTable(n);
        // The classic locale keeps the decimal point a period, whatever the user's locale.
        out.imbue(std::locale::classic());
        out.setf(std::ios_base::fixed, std::ios_base::floatfield);
        out.precision(6);
        out << n << "\r\n";
        for (std::size_t i = 0; i < n; ++i) {
            for (int k = 0; k < 4; ++k)
                out << table[4 * i + k] << ' ';
            out << "\r\n";
        }
        out.flush();
        return 0;
    } catch (const std::ios_base::failure&) {
        return 1;
    }
}

int TransFunctFile::load(const std::wstring& path, TransferFunction& transFunct)
{
    std::ifstream in;
    in.exceptions(inputErrors);
    dravo::data::openForReading(in, path);
    TransferFunction read(TransferFunction::VA);
    const int code = readInto(in, read);
    if (code != 0)
        return code;
    // A function read in LA mode is handed out in VA mode.
    if (read.getColorMode() == TransferFunction::LA)
        read.setColorMode(TransferFunction::VA);
    transFunct = read;
    return 0;
}

int TransFunctFile::save(const std::wstring& path, const TransferFunction& transFunct)
{
    // Output exceptions make a write failure throw inside write, which returns 1 to replaceFile.
    return dravo::data::replaceFile(path, [&](std::ostream& out) {
        out.exceptions(outputErrors);
        return write(out, transFunct);
    });
}

int TransFunctFile::save1dt(const std::wstring& path, std::uint16_t n, const TransferFunction& transFunct)
{
    return dravo::data::replaceFile(path, [&](std::ostream& out) {
        out.exceptions(outputErrors);
        return write1dt(out, n, transFunct);
    });
}
