#include "StoryboardArchive.h"

#include "ArchiveCollection.h"
#include "ArchiveOwnership.h"
#include "SceneArchive.h"
#include "TransferFunctionArchive.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/version.hpp>

#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

BOOST_CLASS_VERSION(KeyFrame, 2)
BOOST_CLASS_VERSION(VolChannelKeyFrame, 1)

namespace {

// One channel entry per channel the program can hold.
constexpr std::size_t kMaxChannels = 12;

// Every element name a storyboard holds.
constexpr std::string_view kElementNames[] = {
    "boost_serialization", "storyboard", "keyFrames", "count", "item_version", "item", "glScene",
    "volChannels", "view", "fovAngle", "ballController", "quaternion", "Quaternion", "s", "v", "vec",
    "translation", "lightingSettings", "lightColor", "r", "g", "b", "shadowIntensity",
    "materialProperties", "color", "shininess", "kEmission", "kAmbient", "kDiffuse", "kSpecular",
    "lightSource", "GlObject", "isVisible", "isPickable", "isActive", "isSpotLight", "distance", "volume",
    "illumMode", "string", "blendMode", "clipPlanes", "boundingBox", "lbf", "rtb", "x", "y", "z",
    "areTicksVisible", "cuttingShape", "GlCuttingShape", "cuttingMode", "box", "radius", "zBase", "zTop",
    "wedge", "frontBottom", "constraint", "bckgrndBox", "volumeAxes", "GlMiniAxes", "scaleBar",
    "transFunctPreviewBar", "labels", "logo", "legend", "weight", "transFunct", "type", "rTransform",
    "gTransform", "bTransform", "lTransform", "vTransform", "aTransform", "model", "knotsX", "knotsY",
    "baseColorVA"};

bool isElementName(std::string_view name)
{
    for (std::string_view known : kElementNames) {
        if (name == known)
            return true;
    }
    return false;
}

// The archive library checks an element's name only where it ends, and
// reads the expected name past its end when the stored one is longer. So
// the library is told not to check, and the file is checked here instead:
// its elements nest properly, each ends with its own name, and every name
// is one that storyboards use.
void checkElements(std::string_view xml)
{
    std::vector<std::string_view> open;
    std::size_t pos = 0;
    while ((pos = xml.find('<', pos)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(pos);
        std::string_view closer = ">";
        if (rest.starts_with("<?"))
            closer = "?>";
        else if (rest.starts_with("<!--"))
            closer = "-->";
        const std::size_t end = xml.find(closer, pos);
        if (end == std::string_view::npos)
            throw std::runtime_error("readStoryboard() : unterminated tag.");
        const std::string_view tag = xml.substr(pos + 1, end - pos - 1);
        pos = end + closer.size();
        if (tag.empty() || tag[0] == '?' || tag[0] == '!')
            continue;
        const bool closing = tag[0] == '/';
        const std::string_view body = closing ? tag.substr(1) : tag;
        const std::string_view name = body.substr(0, body.find_first_of(" \t\r\n/"));
        if (!isElementName(name))
            throw std::runtime_error("readStoryboard() : unexpected element.");
        if (closing) {
            if (open.empty() || open.back() != name)
                throw std::runtime_error("readStoryboard() : unbalanced element.");
            open.pop_back();
        } else if (tag.back() != '/') {
            open.push_back(name);
        }
    }
    if (!open.empty())
        throw std::runtime_error("readStoryboard() : unbalanced element.");
}

void checkCuttingMode(int mode, const char* error)
{
    if (mode < cuttingNone || mode > cuttingClip)
        throw std::runtime_error(error);
}

} // namespace

namespace boost::serialization {

template <class Archive>
void save(Archive& archive, const VolChannelKeyFrame& channel, const unsigned int /*version*/)
{
    archive << make_nvp("isActive", channel.isActive);
    archive << make_nvp("weight", channel.weight);
    archive << make_nvp("transFunct", channel.transFunct);
    archive << make_nvp("cuttingMode", channel.cuttingMode);
}

// Version 0 has no cutting mode: it reads as none.
template <class Archive>
void load(Archive& archive, VolChannelKeyFrame& channel, const unsigned int version)
{
    archive >> make_nvp("isActive", channel.isActive);
    archive >> make_nvp("weight", channel.weight);
    archive >> make_nvp("transFunct", channel.transFunct);
    if (version > 1)
        throw std::runtime_error("VolChannelKeyFrame::load() : unexpected value for version.");
    std::int32_t mode = cuttingNone;
    if (version == 1)
        archive >> make_nvp("cuttingMode", mode);
    checkCuttingMode(mode, "VolChannelKeyFrame::load() : unexpected value for cuttingMode.");
    channel.cuttingMode = mode;
}

template <class Archive>
void serialize(Archive& archive, VolChannelKeyFrame& channel, const unsigned int version)
{
    split_free(archive, channel, version);
}

template <class Archive>
void save(Archive& archive, const KeyFrame& keyFrame, const unsigned int /*version*/)
{
    ArchivedCollection<const std::vector<VolChannelKeyFrame>> channels(keyFrame.volChannels);
    archive << make_nvp("glScene", keyFrame.glScene);
    archive << make_nvp("volChannels", channels);
}

// Versions 0 and 1 kept the cutting mode in the scene's cutting shape: every
// channel takes it over. Version 0 held the one channel's transfer function
// alone.
template <class Archive>
void load(Archive& archive, KeyFrame& keyFrame, const unsigned int version)
{
    if (version > 2)
        throw std::runtime_error("Keyframe::load() : unexpected value for version.");
    archive >> make_nvp("glScene", keyFrame.glScene);
    if (version == 2) {
        ArchivedCollection<std::vector<VolChannelKeyFrame>> channels(keyFrame.volChannels, kMaxChannels);
        archive >> make_nvp("volChannels", channels);
        return;
    }
    const int mode = keyFrame.glScene.getCuttingShape()->getCuttingMode();
    checkCuttingMode(mode, "Keyframe::load() : unexpected value for cuttingMode.");
    if (version == 1) {
        ArchivedCollection<std::vector<VolChannelKeyFrame>> channels(keyFrame.volChannels, kMaxChannels);
        archive >> make_nvp("volChannels", channels);
        for (VolChannelKeyFrame& channel : keyFrame.volChannels)
            channel.cuttingMode = mode;
        return;
    }
    TransferFunction* stored = nullptr;
    archive >> make_nvp("transFunct", stored);
    const std::unique_ptr<TransferFunction> transFunct = adoptArchivePointer(stored, false, "Keyframe::load()");
    keyFrame.volChannels.clear();
    keyFrame.volChannels.emplace_back(true, 1.0f, *transFunct, mode);
}

template <class Archive>
void serialize(Archive& archive, KeyFrame& keyFrame, const unsigned int version)
{
    split_free(archive, keyFrame, version);
}

template <class Archive>
void save(Archive& archive, const FlightRecStoryboard& storyboard, const unsigned int /*version*/)
{
    ArchivedCollection<const std::list<KeyFrame>> keyFrames(storyboard.keyFrames);
    archive << make_nvp("keyFrames", keyFrames);
}

template <class Archive>
void load(Archive& archive, FlightRecStoryboard& storyboard, const unsigned int /*version*/)
{
    ArchivedCollection<std::list<KeyFrame>> keyFrames(storyboard.keyFrames);
    archive >> make_nvp("keyFrames", keyFrames);
}

template <class Archive>
void serialize(Archive& archive, FlightRecStoryboard& storyboard, const unsigned int version)
{
    split_free(archive, storyboard, version);
}

} // namespace boost::serialization

void writeStoryboard(std::ostream& out, const FlightRecStoryboard& storyboard)
{
    boost::archive::xml_oarchive archive(out);
    archive << boost::serialization::make_nvp("storyboard", storyboard);
}

void readStoryboard(std::istream& in, FlightRecStoryboard& storyboard)
{
    // The notes of objects made for pointers belong to this one load; what
    // a failed load leaves unclaimed is destroyed with it.
    struct Notes {
        Notes() { forgetArchiveCreated(); }
        ~Notes() { destroyUnclaimedArchiveObjects(); }
    } notes;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw std::runtime_error("readStoryboard() : the file cannot be read.");
    checkElements(text);
    std::istringstream stream(text);
    FlightRecStoryboard loaded;
    {
        boost::archive::xml_iarchive archive(stream, boost::archive::no_xml_tag_checking);
        archive >> boost::serialization::make_nvp("storyboard", loaded);
    }
    storyboard.keyFrames.swap(loaded.keyFrames);
}
