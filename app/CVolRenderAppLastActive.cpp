// The state the program keeps between runs beyond its settings records:
// the last-active transfer function and lighting context, and the record
// of the last launch.

#include "CVolRenderApp.h"

#include "AppConstants.h"
#include "GlScene.h"
#include "LightingFiles.h"
#include "RegistryStore.h"
#include "SettingsRegistry.h"
#include "TransFunctFile.h"
#include "TransferFunction.h"
#include "VersionInfo.h"

#include <ctime>
#include <cwchar>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// Section and value names under which the state is kept in the settings.
constexpr wchar_t kTransFunctSection[] = L"TransferFunction";
constexpr wchar_t kLastActive[] = L"LastActive";
constexpr wchar_t kLastLaunch[] = L"LastLaunch";
// Version 1.0: what a program that never launched before compares with.
constexpr DWORD kFirstVersionMS = 0x10000;

} // namespace

void CVolRenderApp::saveLastActiveState()
{
    // Only a single-channel dataset is saved; with none or several loaded, the stored state stays
    // as it was.
    if (m_volChannelMngr.getNrVolChannels() != 1)
        return;
    saveLastActiveTransFunct(m_volChannelMngr.getVolChannel(0).getTransFunct());
    saveLastActiveLightingContext(m_scene->getLightingContext());
}

void CVolRenderApp::saveLastActiveTransFunct(const TransferFunction& transFunct)
{
    std::vector<std::uint8_t> bytes;
    // A result of 0 means the function was written to the buffer; otherwise nothing is stored.
    if (TransFunctFile::getInstance().writeToBuffer(transFunct, bytes) == 0)
        writeRegistryBinary(AppConstants::applicationKey, kTransFunctSection, kLastActive, bytes.data(),
                            static_cast<UINT>(bytes.size()));
}

bool CVolRenderApp::loadLastActiveTransFunct(TransferFunction& transFunct)
{
    // Read whole: the largest function the format holds is longer than a
    // fixed buffer of 1024 bytes would take.
    const std::string bytes = readSettingsBinary(kTransFunctSection, kLastActive);
    // With no stored bytes the result is false, and transFunct is left as it was.
    if (bytes.empty())
        return false;
    return TransFunctFile::getInstance().readFromBuffer(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                        bytes.size(), transFunct)
        == 0;
}

// The leading :: calls the free function of that name; without it the call would recurse into this
// member.
void CVolRenderApp::saveLastActiveLightingContext(const LightingContext& context)
{
    ::saveLastActiveLightingContext(context);
}

bool CVolRenderApp::loadLastActiveLightingContext(LightingContext& context)
{
    std::optional<LightingContext> loaded;
    // context is assigned only when loading succeeds.
    if (!::loadLastActiveLightingContext(loaded))
        return false;
    context = *loaded;
    return true;
}

void CVolRenderApp::readHighestVersion(DWORD& versionMS, DWORD& versionLS)
{
    // The values are read as int and cast back to DWORD, the same way writeLastLaunch stores them.
    versionMS = static_cast<DWORD>(readSettingsInt(kLastLaunch, L"HighestVersionMS", static_cast<int>(kFirstVersionMS)));
    versionLS = static_cast<DWORD>(readSettingsInt(kLastLaunch, L"HighestVersionLS", 0));
}

void CVolRenderApp::writeLastLaunch()
{
    const std::time_t now = std::time(nullptr);
    wchar_t text[256] = L"";
    // The time is written only when localtime succeeds and the %c text fits in 256 characters;
    // otherwise the old value stays.
    if (const std::tm* local = std::localtime(&now); local && std::wcsftime(text, std::size(text), L"%c", local) > 0)
        writeSettingsText(kLastLaunch, L"Time", text);

    VersionInfo info{};
    // The running program's product version replaces the stored one; if the version info cannot be
    // read, the stored values stay.
    if (readVersionInfo(info, nullptr)) {
        writeSettingsInt(kLastLaunch, L"HighestVersionMS", static_cast<int>(info.fixedFileInfo.dwProductVersionMS));
        writeSettingsInt(kLastLaunch, L"HighestVersionLS", static_cast<int>(info.fixedFileInfo.dwProductVersionLS));
    }
}
