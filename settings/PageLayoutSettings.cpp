/*
 * Stores the print layout in the registry section PageLayout. The constructor seeds defaults and
 * then loads, so a missing value keeps its default. The destructor saves, so every record, copies
 * included, writes its values back when it ends.
 */
#include "PageLayoutSettings.h"

#include "SettingsRegistry.h"

namespace {

constexpr wchar_t kSection[] = L"PageLayout";
constexpr int kDefaultLeftMargin = 25;
constexpr int kDefaultTopMargin = 25;
constexpr int kDefaultImageSize = 140;

} // namespace

PageLayoutSettings::PageLayoutSettings()
    : m_leftMargin(kDefaultLeftMargin), m_topMargin(kDefaultTopMargin), m_imageSize(kDefaultImageSize) {
    load();
}

PageLayoutSettings::~PageLayoutSettings() { save(); }

void PageLayoutSettings::load() {
    m_leftMargin = readSettingsInt(kSection, L"LeftMargin", kDefaultLeftMargin);
    m_topMargin = readSettingsInt(kSection, L"TopMargin", kDefaultTopMargin);
    m_imageSize = readSettingsInt(kSection, L"ImageSize", kDefaultImageSize);
}

void PageLayoutSettings::save() const {
    writeSettingsInt(kSection, L"LeftMargin", m_leftMargin);
    writeSettingsInt(kSection, L"TopMargin", m_topMargin);
    writeSettingsInt(kSection, L"ImageSize", m_imageSize);
}
