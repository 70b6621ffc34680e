#include "StoryboardArchive.h"

#include "ArchiveCollection.h"
#include "ArchiveOwnership.h"
#include "SceneArchive.h"
#include "TransferFunctionArchive.h"
#include "XmlTagScanner.h"

#include <boost/archive/impl/basic_xml_grammar.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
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

// The elements the writer stores through pointers, and so of the only
// classes it may track: the scene's cutting shape, the curves of a
// transfer function (six element names for one class) and the transfer
// function of the oldest key frames. A writer that has that last pointer
// tracks the transfer functions of the later key frames too, which it
// stores by value under the same name.
std::string_view pointerKind(std::string_view name)
{
    if (name == "cuttingShape" || name == "transFunct")
        return name;
    constexpr std::string_view kCurves = "rgblva";
    if (name.size() == 10 && name.substr(1) == "Transform" && kCurves.find(name[0]) != std::string_view::npos)
        return "Transform";
    return {};
}

[[noreturn]] void refuseAttributes()
{
    throw std::runtime_error("readStoryboard() : unexpected attribute.");
}

// A decimal number of at most nine digits; -1 for anything else.
long parseCount(std::string_view text)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    long value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// The archive library takes a class's tracking from the file, and it
// resolves an object number it has seen before to the address of the object
// read under that number, whatever its class; an element without the
// attribute reuses the number read last. A file could thus aim the cutting
// shape at a vector inside the scene. So before the library reads anything
// the attributes must be those the writer writes: classes numbered in
// increasing order, tracked only where the writer stores pointers, a class
// referred to only by elements of the kind that introduced it, and every
// object of a tracked class numbered as the next new one, also where the
// element does not name its class. The element names are the
// file's own, which the library does not compare with those it expects:
// GuardedArchive below checks the numbers against the library's.
class AttributeCheck {
public:
    void check(std::string_view name, std::string_view attributes)
    {
        if (name == "boost_serialization")
            return; // the library checks the signature and its version itself
        std::string_view classId, classRef, className, tracking, version, objectId;
        parse(attributes, classId, classRef, className, tracking, version, objectId);
        const std::string_view kind = pointerKind(name);
        bool tracked = false;
        if (!classId.data()) {
            if (tracking.data() || version.data() || className.data())
                refuseAttributes();
            if (classRef.data()) {
                const long ref = parseCount(classRef);
                const auto known = std::find_if(classes.begin(), classes.end(),
                                                [ref](const ClassNote& note) { return note.id == ref; });
                if (ref < 0 || known == classes.end() || known->kind != (kind.empty() ? name : kind))
                    refuseAttributes();
                tracked = known->tracked;
            } else if (kind == "cuttingShape" || kind == "Transform") {
                refuseAttributes(); // a pointer always names its class
            } else {
                // A later object of a class read before, tracked as its
                // class is: the writer tracks every transfer function when
                // it stores any through a pointer, and then numbers those
                // it stores by value too.
                const std::string_view own = kind.empty() ? name : kind;
                const auto known = std::find_if(classes.begin(), classes.end(),
                                                [own](const ClassNote& note) { return note.kind == own; });
                tracked = known != classes.end() && known->tracked;
            }
        } else if (classId == "-1") {
            // A null pointer carries nothing else.
            if (kind.empty() || classRef.data() || tracking.data() || version.data() || className.data() ||
                objectId.data())
                refuseAttributes();
        } else {
            const long id = parseCount(classId);
            if (classRef.data() || id < nextClass || !version.data() || parseCount(version) < 0 ||
                (tracking != "0" && tracking != "1") || (className.data() && kind.empty()))
                refuseAttributes();
            tracked = tracking == "1";
            if (tracked && kind.empty())
                refuseAttributes();
            classes.push_back({id, kind.empty() ? name : kind, tracked});
            nextClass = id + 1;
        }
        if (tracked != (objectId.data() != nullptr))
            refuseAttributes();
        if (tracked) {
            if (!objectId.starts_with('_') || parseCount(objectId.substr(1)) != objects)
                refuseAttributes();
            ++objects;
        }
    }

private:
    struct ClassNote {
        long id;
        std::string_view kind;
        bool tracked;
    };

    // Splits name="value" pairs; object_id_reference and every name the
    // writer does not write are refused, as is a name given twice.
    static void parse(std::string_view text, std::string_view& classId, std::string_view& classRef,
                      std::string_view& className, std::string_view& tracking, std::string_view& version,
                      std::string_view& objectId)
    {
        constexpr std::string_view kSpace = " \t\r\n";
        std::size_t pos = 0;
        for (;;) {
            const std::size_t start = text.find_first_not_of(kSpace, pos);
            if (start == std::string_view::npos)
                return;
            if (start == pos)
                refuseAttributes(); // no space before the name
            const std::size_t eq = text.find('=', start);
            if (eq == std::string_view::npos || text.size() < eq + 2 || text[eq + 1] != '"')
                refuseAttributes();
            const std::size_t close = text.find('"', eq + 2);
            if (close == std::string_view::npos)
                refuseAttributes();
            const std::string_view key = text.substr(start, eq - start);
            const std::string_view value = text.substr(eq + 2, close - eq - 2);
            std::string_view* slot = key == "class_id"            ? &classId
                                     : key == "class_id_reference" ? &classRef
                                     : key == "class_name"         ? &className
                                     : key == "tracking_level"     ? &tracking
                                     : key == "version"            ? &version
                                     : key == "object_id"          ? &objectId
                                                                   : nullptr;
            if (!slot || slot->data())
                refuseAttributes();
            *slot = value;
            pos = close + 1;
        }
    }

    std::vector<ClassNote> classes;
    long nextClass = 0;
    long objects = 0;
};

// The archive library checks an element's name only where it ends, and
// reads the expected name past its end when the stored one is longer. So
// the library is told not to check, and the file is checked here instead:
// its elements nest properly, each ends with its own name, every name is
// one that storyboards use, and the attributes are those the writer writes.
void checkElements(std::string_view xml)
{
    std::vector<std::string_view> open;
    AttributeCheck attributes;
    XmlTagScanner scanner(xml);
    XmlTagScanner::Tag tag;
    while (scanner.next(tag)) {
        if (!isElementName(tag.name))
            throw std::runtime_error("readStoryboard() : unexpected element.");
        if (tag.kind == XmlTagScanner::End) {
            if (tag.rest.find_first_not_of(" \t\r\n") != std::string_view::npos)
                throw std::runtime_error("readStoryboard() : unexpected attribute.");
            if (open.empty() || open.back() != tag.name)
                throw std::runtime_error("readStoryboard() : unbalanced element.");
            open.pop_back();
            continue;
        }
        attributes.check(tag.name, tag.rest);
        if (tag.kind == XmlTagScanner::Start)
            open.push_back(tag.name);
    }
    if (scanner.unterminated())
        throw std::runtime_error("readStoryboard() : unterminated tag.");
    if (!open.empty())
        throw std::runtime_error("readStoryboard() : unbalanced element.");
}

// The archive library trusts the numbers the file gives it: an object
// number it has seen stands for the object read under it, whatever its
// class, and a new class number indexes its table of classes unchecked.
// This archive checks each number as the library reads it: every tracked
// object is a new one (the writer stores no object twice), a pointer's
// class is a class read through a pointer before or the next new one, a
// class name comes once, and a class without virtual functions is new
// only before the first knots (the writer's pointers of such classes, a
// transfer function and its curves, first come before).
class GuardedArchive : public boost::archive::xml_iarchive, public ArchiveReadGuard {
public:
    explicit GuardedArchive(std::istream& in) : xml_iarchive(in, boost::archive::no_xml_tag_checking) {}

    void noteUnmarkedClass(const std::type_info& type) override
    {
        if (std::find(unmarked.begin(), unmarked.end(), std::type_index(type)) == unmarked.end()) {
            unmarked.emplace_back(type);
            ++classes;
        }
    }
    void notePolymorphicPointerNext() override { polymorphicNext = true; }

private:
    [[noreturn]] static void refuse()
    {
        throw std::runtime_error("readStoryboard() : unexpected class or object number.");
    }
    xml_iarchive& base() { return *this; }

    void vload(boost::archive::object_id_type& id) override
    {
        base() >> id;
        if (id != boost::archive::object_id_type(objects))
            refuse();
        ++objects;
    }
    // Asked once for each class the library takes in, right after it did;
    // the XML archive reads nothing here, the number is the tag's.
    void vload(boost::archive::class_id_optional_type& id) override
    {
        base() >> id;
        if (gimpl->rv.class_id != classes)
            refuse();
        ++classes;
    }
    // Read for pointers only: null, a known class or the next new one.
    void vload(boost::archive::class_id_type& id) override
    {
        base() >> id;
        const bool polymorphic = std::exchange(polymorphicNext, false);
        const int value = static_cast<int>(id);
        if (value == -1)
            return;
        if (value >= 0 && value < classes) {
            if (std::find(pointerClasses.begin(), pointerClasses.end(), value) == pointerClasses.end())
                refuse();
            return;
        }
        if (value != classes || (!polymorphic && !unmarked.empty()))
            refuse();
        pointerClasses.push_back(value);
    }
    void vload(boost::archive::class_name_type& name) override
    {
        base() >> name;
        const std::string text(static_cast<char*>(name));
        if (std::find(classNames.begin(), classNames.end(), text) != classNames.end())
            refuse();
        classNames.push_back(text);
    }

    int classes = 0;
    unsigned objects = 0;
    bool polymorphicNext = false;
    std::vector<std::type_index> unmarked;
    std::vector<int> pointerClasses;
    std::vector<std::string> classNames;
};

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
        GuardedArchive archive(stream);
        static_cast<boost::archive::xml_iarchive&>(archive) >> boost::serialization::make_nvp("storyboard", loaded);
    }
    storyboard.keyFrames.swap(loaded.keyFrames);
}
