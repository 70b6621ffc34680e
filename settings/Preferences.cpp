/*
 * Holds the global preferences and their registry round trip: the constructor seeds defaults and
 * loads, and the destructor saves. Two static tables list the selectable sizes. One lists video
 * memory sizes, each with a label and a largest volume edge; the other lists texture sizes. Load
 * snaps stored sizes onto these lists. getMaxVolSize takes the largest volume edge either from the
 * memory table or from the fixed texture size, depending on the method.
 */
#include "Preferences.h"

#include "SettingsRegistry.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr wchar_t kSection[] = L"Preferences";

constexpr int kDefaultMouseWheelMode = 0;
constexpr bool kDefaultAdjustRenderingQuality = false;
constexpr int kDefaultJpegQualityFactor = 75;
constexpr int kDefaultVideoFramerate = 12;
// The frame rates the preferences dialog offers.
constexpr int kMinVideoFramerate = 1;
constexpr int kMaxVideoFramerate = 25;
constexpr float kDefaultStereoAngle = -2.0f;
constexpr wchar_t kDefaultStereoAngleText[] = L"-2.0";
constexpr bool kDefaultDefaultResize = false;
constexpr int kDefaultDefaultResizeFactor = 2;
constexpr COLORREF kDefaultClippingBoxColor = 0xBF00BF;
constexpr COLORREF kDefaultCuttingShapeColor = 0xBFBF00;
constexpr int kDefaultTickStyle = 0;
constexpr int kDefaultMaxVolSizeMethod = 0;
constexpr int kDefaultVideoMemSize = 1024;
constexpr int kDefaultMaxTexSize = 900;

// One selectable video memory size: the megabytes as stored, the label shown for it, and the
// largest volume edge it allows.
struct VideoMemEntry {
    int megabytes;
    const wchar_t* text;
    int maxVolTexSize;
};

// Ascending by megabytes. The first entry is shared memory, and getMaxVolSize passes on its edge
// of 0 unchanged.
constexpr std::array<VideoMemEntry, 16> kVideoMem{{
    {0, L"Shared", 0},
    {256, L"256MB", 500},
    {512, L"512MB", 700},
    {1024, L"1GB", 900},
    {1536, L"1.5GB", 1100},
    {2048, L"2GB", 1200},
    {3072, L"3GB", 1400},
    {4096, L"4GB", 1500},
    {5120, L"5GB", 1600},
    {6144, L"6GB", 1800},
    {8192, L"8GB", 1900},
    {10240, L"10GB", 2000},
    {12288, L"12GB", 2200},
    {16384, L"16GB", 2400},
    {24576, L"24GB", 2800},
    {32768, L"32GB", 3100},
}};

// Holds the same values as the edge column of kVideoMem, without the shared entry's 0. They are
// ascending, as toSelectableSize requires.
constexpr std::array<int, 15> kVolTexSizes{500, 700, 900, 1100, 1200, 1400, 1500, 1600,
                                           1800, 1900, 2000, 2200, 2400, 2800, 3100};

// Matches exact sizes only. An unlisted size gives null, which the conversions below turn into a
// logic_error.
const VideoMemEntry* findVideoMem(int megabytes) {
    const auto entry = std::find_if(kVideoMem.begin(), kVideoMem.end(),
                                    [megabytes](const VideoMemEntry& e) { return e.megabytes == megabytes; });
    return entry == kVideoMem.end() ? nullptr : &*entry;
}

// A stored size that is not selectable becomes the largest selectable size
// below it, or the smallest when it lies below them all.
int toSelectableSize(int size, const std::vector<int>& ascending) {
    // The list must be non-empty for front(). Example with the texture sizes: for 1000 the first
    // larger value is 1100, so the result is 900. For 300 the first larger value is at the start,
    // so it becomes 500. 1100 stays 1100.
    const auto above = std::upper_bound(ascending.begin(), ascending.end(), size);
    return above == ascending.begin() ? ascending.front() : *(above - 1);
}

int readInt(const wchar_t* name, int defaultValue) { return readSettingsInt(kSection, name, defaultValue); }

void writeInt(const wchar_t* name, int value) { writeSettingsInt(kSection, name, value); }

} // namespace

Preferences::Preferences()
    : m_mouseWheelMode(kDefaultMouseWheelMode), m_adjustRenderingQuality(kDefaultAdjustRenderingQuality),
      m_jpegQualityFactor(kDefaultJpegQualityFactor), m_videoFramerate(kDefaultVideoFramerate),
      m_stereoAngle(kDefaultStereoAngle), m_defaultResize(kDefaultDefaultResize),
      m_defaultResizeFactor(kDefaultDefaultResizeFactor), m_clippingBoxColor(kDefaultClippingBoxColor),
      m_cuttingShapeColor(kDefaultCuttingShapeColor), m_tickStyle(kDefaultTickStyle),
      m_maxVolSizeMethod(kDefaultMaxVolSizeMethod), m_videoMemSize(kDefaultVideoMemSize),
      m_maxTexSize(kDefaultMaxTexSize) {
    load();
}

Preferences::~Preferences() { save(); }

void Preferences::load() {
    m_mouseWheelMode = readInt(L"MouseWheelMode", kDefaultMouseWheelMode);
    // Booleans are kept as DWORDs, with nonzero meaning true; save writes 1 or 0.
    m_adjustRenderingQuality = readInt(L"AdjustRenderingQuality", kDefaultAdjustRenderingQuality) != 0;
    m_jpegQualityFactor = readInt(L"JpegQualityFactor", kDefaultJpegQualityFactor);
    // Movies divide by the frame rate and the loader switches on the
    // method, so neither may leave its range.
    m_videoFramerate =
        std::clamp(readInt(L"VideoFramerate", kDefaultVideoFramerate), kMinVideoFramerate, kMaxVideoFramerate);

    // A text that is not wholly a number keeps the default angle.
    m_stereoAngle = kDefaultStereoAngle;
    readSettingsFloat(kSection, L"StereoAngle", kDefaultStereoAngleText, m_stereoAngle);

    m_defaultResize = readInt(L"DefaultResize", kDefaultDefaultResize) != 0;
    m_defaultResizeFactor = readInt(L"DefaultResizeFactor", kDefaultDefaultResizeFactor);
    // Colours pass through int to fit the DWORD reader and writer. The bits are kept, so save and
    // load round-trip them.
    m_clippingBoxColor =
        static_cast<COLORREF>(readInt(L"ClippingBoxColor", static_cast<int>(kDefaultClippingBoxColor)));
    m_cuttingShapeColor =
        static_cast<COLORREF>(readInt(L"CuttingShapeColor", static_cast<int>(kDefaultCuttingShapeColor)));
    m_tickStyle = readInt(L"TickStyle", kDefaultTickStyle);
    // Clamped because getMaxVolSize throws for any method other than 0 and 1.
    m_maxVolSizeMethod = std::clamp(readInt(L"MaxVolSizeMethod", kDefaultMaxVolSizeMethod), 0, 1);
    // Example: a stored 700 MB has 1024 as the first larger size, so it becomes 512. A negative
    // value becomes 0, shared memory.
    m_videoMemSize = toSelectableSize(readInt(L"VideoMemSize", kDefaultVideoMemSize), getVideoMemSizes());
    m_maxTexSize = toSelectableSize(readInt(L"MaxTexSize", kDefaultMaxTexSize), getVolTexSizes());
}

// Writes every field unchecked. Values set outside their ranges are stored as they are, and the
// next load corrects only those it clamps or snaps.
void Preferences::save() const {
    writeInt(L"MouseWheelMode", m_mouseWheelMode);
    writeInt(L"AdjustRenderingQuality", m_adjustRenderingQuality ? 1 : 0);
    writeInt(L"JpegQualityFactor", m_jpegQualityFactor);
    writeInt(L"VideoFramerate", m_videoFramerate);
    writeSettingsFloat(kSection, L"StereoAngle", m_stereoAngle);
    writeInt(L"DefaultResize", m_defaultResize ? 1 : 0);
    writeInt(L"DefaultResizeFactor", m_defaultResizeFactor);
    writeInt(L"ClippingBoxColor", static_cast<int>(m_clippingBoxColor));
    writeInt(L"CuttingShapeColor", static_cast<int>(m_cuttingShapeColor));
    writeInt(L"TickStyle", m_tickStyle);
    writeInt(L"MaxVolSizeMethod", m_maxVolSizeMethod);
    writeInt(L"VideoMemSize", m_videoMemSize);
    writeInt(L"MaxTexSize", m_maxTexSize);
}

// Method 0 maps the memory size through the table: 1024 MB gives 900 and shared memory gives 0,
// while an unlisted size throws there. Method 1 returns the stored texture size directly.
int Preferences::getMaxVolSize() const {
    switch (m_maxVolSizeMethod) {
    case 0:
        return videoMemSizeToMaxVolTexSize(m_videoMemSize);
    case 1:
        return m_maxTexSize;
    default:
        // Load clamps the method, so only a setter can lead to this case.
        throw std::logic_error("Preferences::getMaxVolSize(): unexpected value for m_maxVolSizeMethod.");
    }
}

std::vector<int> Preferences::getVideoMemSizes() {
    // Built once, on the first call, from the table's megabyte column in table order. Each call
    // returns a copy.
    static const std::vector<int> sizes = [] {
        std::vector<int> list;
        for (const VideoMemEntry& entry : kVideoMem)
            list.push_back(entry.megabytes);
        return list;
    }();
    return sizes;
}

std::vector<int> Preferences::getVolTexSizes() {
    static const std::vector<int> sizes(kVolTexSizes.begin(), kVolTexSizes.end());
    return sizes;
}

std::wstring Preferences::videoMemSizeToString(int videoMemSize) {
    const VideoMemEntry* entry = findVideoMem(videoMemSize);
    if (!entry)
        throw std::logic_error("Preferences::videoMemSizeToString() : unexpected video memory size.");
    return entry->text;
}

int Preferences::videoMemSizeToMaxVolTexSize(int videoMemSize) {
    const VideoMemEntry* entry = findVideoMem(videoMemSize);
    if (!entry)
        throw std::logic_error("Preferences::videoMemSizeToMaxVolTexSize() : unexpected video memory size.");
    return entry->maxVolTexSize;
}

std::wstring Preferences::volTexSizeToString(int volTexSize) {
    // Only listed sizes convert. The text is the plain number, for example 1100 gives 1100.
    if (std::find(kVolTexSizes.begin(), kVolTexSizes.end(), volTexSize) == kVolTexSizes.end())
        throw std::logic_error("Preferences::volTexSizeToString() : unexpected volume texture size.");
    return std::to_wstring(volTexSize);
}
