#include "LightingFiles.h"

#include "AppConstants.h"
#include "AtomicFile.h"
#include "Paths.h"
#include "RegistryStore.h"
#include "SettingsRegistry.h"
#include "XmlTagScanner.h"

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

const wchar_t kContextSection[] = L"LightingContext";
const wchar_t kContextValue[] = L"LastActive";
// Far above what a lighting file holds (about 2 kB).
constexpr std::size_t kMaxFileBytes = 1 << 20;
// How a binary archive begins: the signature's length as a std::size_t,
// then the signature.
constexpr std::string_view kBinarySignature = "serialization::archive";

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

template <class T>
bool saveXml(const std::wstring& path, const char* root, const T& value, std::string* error)
{
    // The archive is written in memory first, so that a failing disk meets
    // only the plain bytes of the file.
    try {
        std::ostringstream text;
        {
            boost::archive::xml_oarchive out(text);
            out << boost::serialization::make_nvp(root, value);
        }
        if (!text) {
            setError(error, "the file cannot be written");
            return false;
        }
        if (const int failure = platform::replaceFileContents(platform::toNativePath(path), text.view())) {
            setError(error, std::strerror(failure));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        setError(error, e.what());
        return false;
    }
}

// The element names of an XML archive in document order, "+name" where an
// element opens and "-name" where it closes; false when a tag is not closed.
bool elementSequence(std::string_view xml, std::vector<std::string>& sequence)
{
    XmlTagScanner scanner(xml);
    XmlTagScanner::Tag tag;
    while (scanner.next(tag)) {
        sequence.push_back((tag.kind == XmlTagScanner::End ? "-" : "+") + std::string(tag.name));
        if (tag.kind == XmlTagScanner::Empty)
            sequence.push_back("-" + std::string(tag.name));
    }
    return !scanner.unterminated();
}

// Reads a file of at most kMaxFileBytes.
bool readWholeFile(const std::wstring& path, std::string& bytes, std::string* error)
{
    std::ifstream in(platform::toNativePath(path), std::ios_base::in | std::ios_base::binary);
    if (!in) {
        setError(error, "the file cannot be opened");
        return false;
    }
    bytes.assign(kMaxFileBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad() || bytes.size() > kMaxFileBytes) {
        setError(error, in.bad() ? "the file cannot be read" : "the file is too large");
        return false;
    }
    return true;
}

// The archive library checks an element's name only where the element
// ends, and compares it with the expected one past the expected name's end
// when the stored name is longer. So a file is handed to it only when its
// elements are exactly those that a save of the same class writes.
template <class T>
bool loadXml(const std::wstring& path, const char* root, T& value, std::string* error)
{
    std::string bytes;
    if (!readWholeFile(path, bytes, error))
        return false;
    try {
        std::ostringstream reference;
        {
            boost::archive::xml_oarchive out(reference);
            const T defaults;
            out << boost::serialization::make_nvp(root, defaults);
        }
        std::vector<std::string> expected;
        std::vector<std::string> found;
        elementSequence(reference.str(), expected);
        if (!elementSequence(bytes, found) || found != expected) {
            setError(error, std::string("the file holds no ") + root);
            return false;
        }
        std::istringstream in(bytes);
        boost::archive::xml_iarchive archive(in);
        archive >> boost::serialization::make_nvp(root, value);
        return true;
    } catch (const std::exception& e) {
        setError(error, e.what());
        return false;
    }
}

} // namespace

bool saveLightingSettingsFile(const std::wstring& path, const LightingSettings& settings, std::string* error)
{
    return saveXml(path, "lightingSettings", settings, error);
}

bool loadLightingSettingsFile(const std::wstring& path, LightingSettings& settings, std::string* error)
{
    LightingSettings loaded;
    if (!loadXml(path, "lightingSettings", loaded, error))
        return false;
    settings.setLightColor(loaded.getLightColor());
    settings.setShadowIntensity(loaded.getShadowIntensity());
    settings.getMaterialProperties() = loaded.getMaterialProperties();
    return true;
}

bool saveMaterialPropertiesFile(const std::wstring& path, const LightingMaterialProperties& material,
                                std::string* error)
{
    return saveXml(path, "materialProperties", material, error);
}

bool loadMaterialPropertiesFile(const std::wstring& path, LightingMaterialProperties& material, std::string* error)
{
    LightingMaterialProperties loaded;
    if (!loadXml(path, "materialProperties", loaded, error))
        return false;
    material = loaded;
    return true;
}

std::string lightingContextToBytes(const LightingContext& context)
{
    std::ostringstream stream(std::ios_base::out | std::ios_base::binary);
    {
        boost::archive::binary_oarchive out(stream);
        out << boost::serialization::make_nvp("lightingContext", context);
    }
    return stream.str();
}

bool lightingContextFromBytes(std::string_view bytes, LightingContext& context)
{
    // The archive library allocates the signature's length as stored before
    // it checks it, so a damaged length is refused here first.
    std::size_t signatureLength = 0;
    if (bytes.size() < sizeof signatureLength + kBinarySignature.size())
        return false;
    std::memcpy(&signatureLength, bytes.data(), sizeof signatureLength);
    if (signatureLength != kBinarySignature.size() ||
        bytes.substr(sizeof signatureLength, kBinarySignature.size()) != kBinarySignature)
        return false;
    try {
        std::istringstream stream(std::string(bytes), std::ios_base::in | std::ios_base::binary);
        LightingContext loaded;
        {
            boost::archive::binary_iarchive in(stream);
            in >> boost::serialization::make_nvp("lightingContext", loaded);
        }
        context = loaded;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool saveLastActiveLightingContext(const LightingContext& context)
{
    std::string bytes;
    try {
        bytes = lightingContextToBytes(context);
    } catch (const std::exception&) {
        return false;
    }
    return writeRegistryBinary(AppConstants::applicationKey, kContextSection, kContextValue, bytes.data(),
                               static_cast<UINT>(bytes.size())) != FALSE;
}

bool loadLastActiveLightingContext(std::optional<LightingContext>& context)
{
    const std::string bytes = readSettingsBinary(kContextSection, kContextValue);
    if (bytes.empty())
        return false;
    LightingContext loaded;
    if (!lightingContextFromBytes(bytes, loaded))
        return false;
    context = loaded;
    return true;
}
