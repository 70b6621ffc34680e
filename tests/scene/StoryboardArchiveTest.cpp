// The storyboard file: whole scenes with their channels' transfer functions
// written and read back, the older key-frame and scene layouts that earlier
// releases wrote, and damaged files, which fail without touching the
// storyboard they were read into.

#include "FakeAppServices.h"
#include "GlCuttingBox.h"
#include "StoryboardArchive.h"
#include "TestSupport.h"

#include <boost/archive/archive_exception.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using dravo::test::FakeAppServices;
using dravo::test::readFile;
using dravo::test::TempDir;
using dravo::test::writeFile;

// Declared ahead of the round-trip test, which calls it before its definition further down.
void expectSameKeyFrames(const FlightRecStoryboard& saved, const FlightRecStoryboard& loaded);

// Serialises through writeStoryboard into a string. The tests compare these strings as text, so
// saving what was loaded must give the same characters as the first save.
std::string save(const FlightRecStoryboard& storyboard)
{
    std::ostringstream out;
    writeStoryboard(out, storyboard);
    return out.str();
}

// Reads into a fresh, empty storyboard and returns it. Exceptions from readStoryboard pass
// straight through. The failure tests therefore call readStoryboard themselves on a filled
// storyboard, so they can check it was left alone.
FlightRecStoryboard load(const std::string& text)
{
    std::istringstream in(text);
    FlightRecStoryboard storyboard;
    readStoryboard(in, storyboard);
    return storyboard;
}

// Rewrites the version attribute of the first element that begins with
// tagStart, as an older release would have written it.
void setVersion(std::string& text, const std::string& tagStart, const std::string& to)
{
    // The element is located by the start of its tag. A prefix such as "<item class_id=\"2\""
    // therefore picks one class among several elements with the same name.
    const std::size_t tag = text.find(tagStart);
    // An ASSERT in a void helper only returns from the helper. The test body goes on, but it is
    // already marked as failed.
    ASSERT_NE(tag, std::string::npos) << tagStart;
    const std::size_t version = text.find("version=\"", tag);
    // The version attribute must lie before the tag's closing '>'. A match after it would belong
    // to a later element.
    ASSERT_LT(version, text.find('>', tag)) << tagStart;
    // 9 is the length of `version="`, so the value starts at version + 9 and runs to the next
    // quote. For example, `version="0"` with to = "3" becomes `version="3"`.
    const std::size_t valueEnd = text.find('"', version + 9);
    text.replace(version + 9, valueEnd - version - 9, to);
}

// Removes the first element called name, with its content. The classes
// it introduced go with it, and the later ones are numbered down as a
// writer that never had the element would have numbered them.
void removeElement(std::string& text, const std::string& name)
{
    // If name is absent, begin is npos and the search for the end tag from npos also gives npos.
    // The assertion below therefore covers both misses.
    const std::size_t begin = text.find("<" + name);
    const std::size_t end = text.find("</" + name + ">", begin);
    ASSERT_NE(end, std::string::npos) << name;
    // The removed span runs through the closing tag, whose length is name.size() + 3 for "</",
    // ">".
    const std::string removed = text.substr(begin, end + name.size() + 3 - begin);
    text.erase(begin, removed.size());
    // gone counts the class numbers the removed text took. Every class_id found after the removal
    // point is shifted down by that count.
    int gone = 0;
    for (std::size_t at = removed.find(" class_id=\""); at != std::string::npos;
         at = removed.find(" class_id=\"", at + 1))
        gone += removed.compare(at, 15, " class_id=\"-1\"") != 0 ? 1 : 0;
    if (gone == 0)
        return;
    // 11 is the length of ` class_id="`. first is the lowest class number introduced inside the
    // removed element.
    const int first = std::stoi(removed.substr(removed.find(" class_id=\"") + 11));
    // Both class introductions and references to classes are renumbered. Otherwise a later
    // class_id_reference would point at the wrong class.
    for (const std::string attribute : {" class_id=\"", " class_id_reference=\""}) {
        // The search starts at the removal point, so numbers written before the removed element
        // keep their values.
        for (std::size_t at = text.find(attribute, begin); at != std::string::npos; at = text.find(attribute, at + 1)) {
            const std::size_t value = at + attribute.size();
            const std::size_t valueEnd = text.find('"', value);
            const int id = std::stoi(text.substr(value, valueEnd - value));
            // Only numbers above first move. For example, with first = 20 and gone = 2, a later
            // class_id="23" becomes "21", and a reference to 23 does too.
            if (id > first)
                text.replace(value, valueEnd - value, std::to_string(id - gone));
        }
    }
}

// Replaces only the first occurrence. The assertion makes a pattern the writer no longer produces
// fail the test, instead of quietly testing an unchanged file.
void replaceFirst(std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Each RGBA curve gets different knots, so a channel swapped or lost on reading shows up as a
// mismatch.
TransferFunction rgbaFunction()
{
    TransferFunction tf(TransferFunction::RGBA);
    tf.getTransform(TransferFunction::R)->setKnots({{0, 0.25f}, {0.5f, 1}, {1, 0}});
    // G uses the spline model while R and Opacity keep the default, so both models go through the
    // archive.
    tf.getTransform(TransferFunction::G)->setModel(TransFunctTransform::spline);
    tf.getTransform(TransferFunction::G)->setKnots({{0, 1}, {0.3f, 0.1f}, {0.7f, 0.9f}, {1, 0}});
    // Two knots for Opacity, against three for R and four for G. A knot count mixed up between
    // curves would therefore differ.
    tf.getTransform(TransferFunction::Opacity)->setKnots({{0, 0}, {1, 0.5f}});
    return tf;
}

// The base colour is non-zero on purpose. The early-layout test shows that a stored 0 reads back
// as white, which would hide a lost colour.
TransferFunction vaFunction()
{
    TransferFunction tf(TransferFunction::VA);
    tf.setBaseColor(0x00336699);
    // L is the VA function's only shaped curve, made a spline so the model round-trips too.
    tf.getTransform(TransferFunction::L)->setModel(TransFunctTransform::spline);
    tf.getTransform(TransferFunction::L)->setKnots({{0, 0}, {0.4f, 0.8f}, {1, 1}});
    return tf;
}

void expectSameFunction(const TransferFunction& a, const TransferFunction& b)
{
    // Mode and base colour are compared first. The curves differ in number per mode, so only
    // matching modes make the per-slot comparison meaningful.
    EXPECT_EQ(a.getColorMode(), b.getColorMode());
    EXPECT_EQ(a.getBaseColor(), b.getBaseColor());
    // Walks transform types 0 to 5. A slot that is empty in one function must be empty in the
    // other before the transforms themselves are compared.
    for (int type = 0; type <= 5; ++type) {
        const TransFunctTransform* x = a.getTransform(type);
        const TransFunctTransform* y = b.getTransform(type);
        ASSERT_EQ(x == nullptr, y == nullptr) << type;
        if (x) {
            // Dereferenced only when x is non-null. The assertion above has already made y
            // non-null in that case.
            EXPECT_TRUE(*x == *y) << type;
        }
    }
    // Also compares the 256-entry tables the two functions produce. This checks the curves as
    // evaluated, not only as stored.
    EXPECT_EQ(a.getLookupTable(256), b.getLookupTable(256));
}

// Copies any shape's extents into a temporary cutting box. That way the sphere, cylinder and wedge
// can all be compared as a cube.
CglCube<float> extentsOf(const GlCuttingShape& shape)
{
    GlCuttingBox box;
    shape.transferExtentsTo(box);
    return box.getBox();
}

// Four key frames, one per cutting-shape class, each with its own camera,
// light, volume and clipping state, and two channels with different
// functions.
FlightRecStoryboard richStoryboard()
{
    FlightRecStoryboard storyboard;
    const std::vector<VolChannelKeyFrame> channels{VolChannelKeyFrame(true, 0.75f, rgbaFunction(), cuttingCut),
                                                   VolChannelKeyFrame(false, 0.25f, vaFunction(), cuttingClip)};
    // One key frame per cutting-shape class, so the written file must contain each class_name. The
    // round-trip test checks this.
    const int types[] = {cuttingBox, cuttingSphere, cuttingCylinder, cuttingWedge};
    // Each frame's values depend on i, so frames read back in the wrong order or mixed together
    // fail the comparison.
    for (int i = 0; i < 4; ++i) {
        GlScene scene(types[i]);
        // Field of view 20, 30, 40, 50 for frames 0 to 3.
        scene.getView().setFovAngle(20.0f + 10.0f * static_cast<float>(i));
        scene.getView().getBallController().setQuaternion(UnitQuaternion(0.3f * static_cast<float>(i + 1), Vector(0, 1, 0)));
        scene.getLightingSettings().setShadowIntensity(0.125f * static_cast<float>(i));
        scene.getLightSource().setSpotLight(i % 2 == 1);
        scene.getLightSource().setDistance(5.0f + static_cast<float>(i));
        // Alternates two illumination mode texts between odd and even frames.
        scene.getVolume().setIllumMode(IllumMode(i % 2 ? "011" : "001"));
        // Blend modes 0 to 3, one per frame.
        scene.getVolume().setBlendMode(i);
        scene.getVolume().setTranslation({0.125f * static_cast<float>(i), 0, 0});
        // Clip plane 0 moves to 0.5, 0.375, 0.25, 0.125, so the clip box differs per frame.
        scene.getClipPlanes().movePlaneTo(0, 0.5f - 0.125f * static_cast<float>(i));
        scene.getCuttingShape()->movePlaneTo(0, 0.3f);
        scene.getCuttingShape()->setTranslation({0, 0.25f, 0});
        // The scale bar is moved the same in every frame. expectSameKeyFrames checks it against
        // this fixed (0.5, 0, 0).
        scene.getScaleBar().setTranslation({0.5f, 0, 0});
        // Each frame copies the shared channels and changes only the first weight: 0, 0.1, 0.2,
        // 0.3.
        std::vector<VolChannelKeyFrame> own = channels;
        own[0].weight = 0.1f * static_cast<float>(i);
        // Frames are inserted at positions 0 to 3 but read back with indices 1 to 4, as
        // expectSameKeyFrames does.
        storyboard.insertKeyFrame(i, KeyFrame(scene, own));
    }
    return storyboard;
}

TEST(StoryboardArchive, RoundTripKeepsScenesChannelsAndFunctions)
{
    FakeAppServices app;
    const FlightRecStoryboard saved = richStoryboard();
    const std::string text = save(saved);
    // The root element is written with attributes, hence the space after its name.
    EXPECT_NE(text.find("<storyboard "), std::string::npos);
    for (const char* name : {"GlCuttingBox", "GlCuttingSphere", "GlCuttingCylinder", "GlCuttingWedge"})
        EXPECT_NE(text.find(std::string("class_name=\"") + name + "\""), std::string::npos) << name;
    // The scene's elements in their order, the legend after the logo.
    std::size_t at = text.find("<glScene");
    // Each search starts at the previous match, so an element written out of this order is not
    // found and fails its assertion.
    for (const char* name : {"<view", "<lightingSettings", "<lightSource", "<volume", "<clipPlanes", "<cuttingShape",
                             "<bckgrndBox", "<volumeAxes", "<scaleBar", "<transFunctPreviewBar", "<labels", "<logo",
                             "<legend", "</glScene>", "<volChannels"}) {
        const std::size_t next = text.find(name, at);
        ASSERT_NE(next, std::string::npos) << name;
        at = next;
    }

    // Loading must give frames equal field by field. The text comparison after it then checks that
    // writing is stable.
    const FlightRecStoryboard loaded = load(text);
    expectSameKeyFrames(saved, loaded);
    // Saving what was read gives the same file.
    EXPECT_EQ(save(loaded), text);
}

void expectSameKeyFrames(const FlightRecStoryboard& saved, const FlightRecStoryboard& loaded)
{
    // An assertion, because indexing both storyboards below needs equal counts.
    ASSERT_EQ(loaded.getNrKeyFrames(), saved.getNrKeyFrames());
    // Key frames are numbered from 1.
    for (int idx = 1; idx <= saved.getNrKeyFrames(); ++idx) {
        SCOPED_TRACE(idx);
        const GlScene& a = saved[idx].glScene;
        const GlScene& b = loaded[idx].glScene;
        EXPECT_EQ(b.getView().getFovAngle(), a.getView().getFovAngle());
        EXPECT_EQ(b.getView().getBallController().getQuaternion(), a.getView().getBallController().getQuaternion());
        EXPECT_EQ(b.getLightingSettings().getShadowIntensity(), a.getLightingSettings().getShadowIntensity());
        EXPECT_EQ(b.getLightSource().isSpotLight(), a.getLightSource().isSpotLight());
        EXPECT_EQ(b.getLightSource().getDistance(), a.getLightSource().getDistance());
        EXPECT_EQ(b.getVolume().getIllumMode(), a.getVolume().getIllumMode());
        EXPECT_EQ(b.getVolume().getBlendMode(), a.getVolume().getBlendMode());
        EXPECT_EQ(b.getVolume().getTranslation(), a.getVolume().getTranslation());
        EXPECT_EQ(b.getClipPlanes().getBox().lbf, a.getClipPlanes().getBox().lbf);
        EXPECT_EQ(b.getClipPlanes().getBox().rtb, a.getClipPlanes().getBox().rtb);
        EXPECT_EQ(b.getCuttingShape()->getType(), a.getCuttingShape()->getType());
        EXPECT_EQ(extentsOf(*b.getCuttingShape()).rtb, extentsOf(*a.getCuttingShape()).rtb);
        EXPECT_EQ(extentsOf(*b.getCuttingShape()).lbf, extentsOf(*a.getCuttingShape()).lbf);
        EXPECT_EQ(b.getCuttingShape()->getTranslation(), a.getCuttingShape()->getTranslation());
        // The saved side is not read here. Every frame of richStoryboard sets the scale bar to
        // this same translation.
        EXPECT_EQ(const_cast<GlScene&>(b).getScaleBar().getTranslation(), CglXYZ<float>(0.5f, 0, 0));
        // The loaded scene's objects are its own; the one stylus follows
        // the scene built last.
        for (GlObject* object : b.getObjects()) {
            // The stylus is shared and belongs to the scene built last. Every other object must
            // point back to the loaded scene that holds it.
            if (object != const_cast<GlScene&>(b).getStylus()) {
                EXPECT_EQ(object->getScene(), &b);
            }
        }
        // The cutting shape sits fourth in the object list. A shape read as a new object but left
        // out of the list would fail here.
        EXPECT_EQ(b.getObjects()[3], b.getCuttingShape());

        const std::vector<VolChannelKeyFrame>& ca = saved[idx].volChannels;
        const std::vector<VolChannelKeyFrame>& cb = loaded[idx].volChannels;
        // An assertion, because the loop indexes both channel lists by the saved size.
        ASSERT_EQ(cb.size(), ca.size());
        for (std::size_t c = 0; c < ca.size(); ++c) {
            EXPECT_EQ(cb[c].isActive, ca[c].isActive);
            EXPECT_EQ(cb[c].weight, ca[c].weight);
            EXPECT_EQ(cb[c].cuttingMode, ca[c].cuttingMode);
            // Compares the whole function, including its evaluated table, not only its colour
            // mode.
            expectSameFunction(cb[c].transFunct, ca[c].transFunct);
        }
    }
}

// A build that also stores transfer functions through pointers makes the
// archive library track every one: the first of the storyboard introduces
// the class as tracked, and the later ones carry an object number and no
// class. Such a file reads as the same key frames; within it, a function's
// number must still be the next new one.
TEST(StoryboardArchive, ReadsTheTransferFunctionsOfAWriterThatTracksThem)
{
    FakeAppServices app;
    const FlightRecStoryboard saved = richStoryboard();
    const std::string text = save(saved);
    const TempDir dir;
    writeFile(dir / "own.sb", text);
    // The tracking writer is a separate program whose path comes from the build. Both file paths
    // are single-quoted for the shell it runs under.
    const std::string command = std::string(DRAVO_TRACKING_STORYBOARD_WRITER) + " '" + (dir / "own.sb").string() +
                                "' '" + (dir / "tracked.sb").string() + "'";
    // std::system returns 0 only when the writer ran and exited cleanly.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string tracked = readFile(dir / "tracked.sb");
    // The first function in the file introduces the class, so it carries class_id.
    const std::size_t first = tracked.find("<transFunct class_id=");
    ASSERT_NE(first, std::string::npos);
    // tracking_level="1" must appear inside that first tag, before its '>'.
    EXPECT_LT(tracked.find("tracking_level=\"1\"", first), tracked.find('>', first));
    // Later functions carry only an object number and no class, as the preceding comment
    // describes.
    const std::size_t later = tracked.find("<transFunct object_id=\"_", first);
    ASSERT_NE(later, std::string::npos) << tracked;

    const FlightRecStoryboard loaded = load(tracked);
    expectSameKeyFrames(saved, loaded);
    // Writing the loaded storyboard goes back to the untracked layout, so the text equals the
    // first save.
    EXPECT_EQ(save(loaded), text);

    // laterTag is the whole opening tag of the first later function, which the refused variants
    // replace.
    const std::string laterTag = tracked.substr(later, tracked.find('>', later) + 1 - later);
    // 12 is the length of `object_id="_`. firstId is the first function's number without the
    // underscore.
    const std::size_t firstNumber = tracked.find("object_id=\"_", first) + 12;
    const std::string firstId = tracked.substr(firstNumber, tracked.find('"', firstNumber) - firstNumber);
    const std::pair<const char*, std::string> refused[] = {
        {"a later function without its number", "<transFunct>"},
        {"a later function numbered as the first", "<transFunct object_id=\"_" + firstId + "\">"},
        {"a later function referring to the first", "<transFunct object_id_reference=\"_" + firstId + "\">"},
        {"a later function naming a class", "<transFunct class_id_reference=\"4\" " + laterTag.substr(12)},
    };
    for (const auto& [name, tag] : refused) {
        SCOPED_TRACE(name);
        std::string edited = tracked;
        replaceFirst(edited, laterTag, tag);
        // Each refused file is read into a copy of the saved storyboard. Its four frames must
        // survive the failure.
        FlightRecStoryboard kept = saved;
        std::istringstream in(edited);
        // Every variant must throw std::runtime_error rather than load a function under a wrong or
        // reused number.
        EXPECT_THROW(readStoryboard(in, kept), std::runtime_error);
        EXPECT_EQ(kept.getNrKeyFrames(), 4);
    }
}

// A storyboard of one key frame as an early release wrote it: archive
// library version 16, key frame version 0 with its one transfer function
// (base colour 0), scene version 0, a light of version 0, a volume without
// blending mode, a clipping box of version 1 with its tick flag and a
// cutting shape of version 0 that carries the cutting mode.
const char kEarlyStoryboard[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<!DOCTYPE boost_serialization>
<boost_serialization signature="serialization::archive" version="16">
<storyboard class_id="0" tracking_level="0" version="0">
<keyFrames class_id="1" tracking_level="0" version="0">
<count>1</count><item_version>0</item_version>
<item class_id="2" tracking_level="0" version="0">
<glScene class_id="3" tracking_level="0" version="0">
<view class_id="4" tracking_level="0" version="0">
<fovAngle>175</fovAngle>
<ballController class_id="5" tracking_level="0" version="0"><quaternion class_id="6" tracking_level="0" version="0">
<Quaternion class_id="7" tracking_level="0" version="0"><s>0.6</s>
<v class_id="8" tracking_level="0" version="0"><vec><count>3</count><item>0</item><item>0.8</item><item>0</item></vec></v>
</Quaternion></quaternion></ballController>
<translation class_id="9" tracking_level="0" version="0"><x>0</x><y>0</y><z>0.5</z></translation>
</view>
<lightingSettings class_id="10" tracking_level="0" version="0">
<lightColor class_id="11" tracking_level="0" version="0"><r>1</r><g>0.5</g><b>0</b></lightColor>
<shadowIntensity>0.5</shadowIntensity>
<materialProperties class_id="12" tracking_level="0" version="0">
<color><r>1</r><g>1</g><b>1</b></color>
<shininess>20</shininess><kEmission>1</kEmission><kAmbient>0.1</kAmbient><kDiffuse>0.5</kDiffuse><kSpecular>0.5</kSpecular>
</materialProperties>
</lightingSettings>
<lightSource class_id="13" tracking_level="0" version="0">
<GlObject class_id="14" tracking_level="0" version="0">
<isVisible>1</isVisible><isPickable>0</isPickable><isActive>1</isActive>
<ballController><quaternion><Quaternion><s>1</s><v><vec><count>3</count><item>0</item><item>0</item><item>0</item></vec></v></Quaternion></quaternion></ballController>
<translation><x>0</x><y>0</y><z>0</z></translation>
</GlObject>
</lightSource>
<volume class_id="15" tracking_level="0" version="0">
<GlObject>
<isVisible>1</isVisible><isPickable>0</isPickable><isActive>1</isActive>
<ballController><quaternion><Quaternion><s>1</s><v><vec><count>3</count><item>0</item><item>0</item><item>0</item></vec></v></Quaternion></quaternion></ballController>
<translation><x>0</x><y>0</y><z>0</z></translation>
</GlObject>
<illumMode class_id="16" tracking_level="0" version="0"><string>011</string></illumMode>
</volume>
<clipPlanes class_id="17" tracking_level="0" version="1">
<GlObject>
<isVisible>1</isVisible><isPickable>1</isPickable><isActive>1</isActive>
<ballController><quaternion><Quaternion><s>1</s><v><vec><count>3</count><item>0</item><item>0</item><item>0</item></vec></v></Quaternion></quaternion></ballController>
<translation><x>0</x><y>0</y><z>0</z></translation>
</GlObject>
<boundingBox class_id="18" tracking_level="0" version="0">
<lbf><x>-0.5</x><y>-1</y><z>-1</z></lbf><rtb><x>1</x><y>0.25</y><z>1</z></rtb>
</boundingBox>
<areTicksVisible>1</areTicksVisible>
</clipPlanes>
<cuttingShape class_id="19" class_name="GlCuttingSphere" tracking_level="1" version="0" object_id="_0">
<GlCuttingShape class_id="20" tracking_level="0" version="0">
<GlObject>
<isVisible>0</isVisible><isPickable>1</isPickable><isActive>1</isActive>
<ballController><quaternion><Quaternion><s>1</s><v><vec><count>3</count><item>0</item><item>0</item><item>0</item></vec></v></Quaternion></quaternion></ballController>
<translation><x>0.25</x><y>0</y><z>0</z></translation>
</GlObject>
<cuttingMode>2</cuttingMode>
</GlCuttingShape>
<radius>3.5</radius>
</cuttingShape>
</glScene>
<transFunct class_id="21" tracking_level="1" version="0" object_id="_1">
<type>1</type>
<rTransform class_id="-1"></rTransform>
<gTransform class_id="-1"></gTransform>
<bTransform class_id="-1"></bTransform>
<lTransform class_id="22" tracking_level="1" version="0" object_id="_2">
<model>0</model>
<knotsX><count>2</count><item_version>0</item_version><item>0</item><item>1</item></knotsX>
<knotsY><count>2</count><item_version>0</item_version><item>1</item><item>0</item></knotsY>
</lTransform>
<vTransform class_id="-1"></vTransform>
<aTransform class_id_reference="22" object_id="_3">
<model>1</model>
<knotsX><count>3</count><item_version>0</item_version><item>0</item><item>0.5</item><item>1</item></knotsX>
<knotsY><count>3</count><item_version>0</item_version><item>0</item><item>0.75</item><item>1</item></knotsY>
</aTransform>
<baseColorVA>0</baseColorVA>
</transFunct>
</item>
</keyFrames>
</storyboard>
</boost_serialization>
)";

TEST(StoryboardArchive, ReadsTheEarlyLayoutOfArchiveLibraryVersion16)
{
    FakeAppServices app;
    const FlightRecStoryboard loaded = load(kEarlyStoryboard);
    ASSERT_EQ(loaded.getNrKeyFrames(), 1);
    const KeyFrame& key = loaded[1];
    // A newly built scene supplies the values that the early layout does not store, such as the
    // blending mode.
    const GlScene fresh(0);

    // The one channel: active, full weight, the stored function and the
    // shape's cutting mode; a base colour of 0 reads as white.
    ASSERT_EQ(key.volChannels.size(), 1u);
    EXPECT_TRUE(key.volChannels[0].isActive);
    // The early key frame stores no weight, and it reads as 1.
    EXPECT_EQ(key.volChannels[0].weight, 1.0f);
    EXPECT_EQ(key.volChannels[0].cuttingMode, cuttingClip);
    const TransferFunction& tf = key.volChannels[0].transFunct;
    EXPECT_EQ(tf.getColorMode(), TransferFunction::LA);
    // The stored base colour 0 becomes 0xFFFFFF.
    EXPECT_EQ(tf.getBaseColor(), 0xFFFFFFu);
    // The stored aTransform entry, model 1 with three knots, is what Opacity returns after
    // loading.
    EXPECT_EQ(tf.getTransform(TransferFunction::Opacity)->getModel(), TransFunctTransform::spline);
    EXPECT_EQ(tf.getTransform(TransferFunction::Opacity)->getNrKnots(), 3u);

    const GlScene& scene = key.glScene;
    // The angle loads as stored, beyond what a drag allows.
    EXPECT_EQ(scene.getView().getFovAngle(), 175.0f);
    EXPECT_EQ(scene.getView().getBallController().getQuaternion(), UnitQuaternion(Vector(0, 0.8f, 0), 0.6f));
    EXPECT_EQ(scene.getLightingSettings().getShadowIntensity(), 0.5f);
    // A light of version 0 is directional at the nearest distance.
    EXPECT_FALSE(scene.getLightSource().isSpotLight());
    // A version-0 light stores no distance and reads at 4, the value the clamping test gives for
    // the lower bound.
    EXPECT_EQ(scene.getLightSource().getDistance(), 4.0f);
    EXPECT_EQ(scene.getVolume().getIllumMode(), IllumMode("011"));
    // No blending mode is stored, so the loaded volume keeps the one a fresh scene has.
    EXPECT_EQ(scene.getVolume().getBlendMode(), fresh.getVolume().getBlendMode());
    // The clipping box loads as stored and rebuilds its planes.
    EXPECT_EQ(scene.getClipPlanes().getBox().lbf, CglXYZ<float>(-0.5f, -1, -1));
    EXPECT_EQ(scene.getClipPlanes().getBox().rtb, CglXYZ<float>(1, 0.25f, 1));
    // Plane 0's offset is recomputed from the stored box, not read from the file.
    EXPECT_FLOAT_EQ(scene.getClipPlanes().getPlanes()[0].offset, 1.0f);
    // The sphere keeps a radius that a drag would clamp.
    ASSERT_EQ(scene.getCuttingShape()->getType(), cuttingSphere);
    // The radius is checked in the re-saved text, where it appears in the writer's number format
    // 3.500000000e+00.
    EXPECT_NE(save(loaded).find("<radius>3.500000000e+00</radius>"), std::string::npos);
    // The stored isVisible of 0 is kept.
    EXPECT_FALSE(scene.getCuttingShape()->isVisible());
    // The loaded shape has selected part -1.
    EXPECT_EQ(scene.getCuttingShape()->getSelectedPart(), -1);
}

// The objects a scene version lacks keep the values of a new scene.
TEST(StoryboardArchive, OlderScenesReadOnlyTheirElements)
{
    FakeAppServices app;
    GlScene scene(0);
    const CglXYZ<float> moved(0.5f, 0.25f, 0);
    // Every overlay is moved away from the zero translation a new scene has, so one that was read
    // back can be told from one left at its default.
    for (GlObject* overlay : scene.getOverlays())
        overlay->setTranslation(moved);
    FlightRecStoryboard storyboard;
    storyboard.insertKeyFrame(0, KeyFrame(scene, {}));
    // A scene copy leaves the background box out.
    storyboard[1].glScene.getBckgrndBox().setTranslation(moved);
    // current is the present layout. Each case turns it into an older one by lowering the scene
    // version and cutting out elements.
    const std::string current = save(storyboard);

    struct Case {
        int version;
        std::vector<std::string> lacking;
    };
    const std::vector<std::string> all{"bckgrndBox", "volumeAxes", "scaleBar", "transFunctPreviewBar",
                                       "labels", "logo", "legend"};
    // Version 0 lacks all seven objects, version 1 the last four, version 2 only the legend, and
    // version 3 is the current layout.
    const Case cases[] = {{0, all},
                          {1, {"transFunctPreviewBar", "labels", "logo", "legend"}},
                          {2, {"legend"}},
                          {3, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string text = current;
        setVersion(text, "<glScene ", std::to_string(c.version));
        // removeElement also renumbers the classes, so the edited file numbers them as that older
        // writer would.
        for (const std::string& name : c.lacking)
            removeElement(text, name);
        FlightRecStoryboard loaded = load(text);
        GlScene& back = loaded[1].glScene;
        const std::pair<std::string, GlObject*> objects[] = {
            {"bckgrndBox", &back.getBckgrndBox()}, {"volumeAxes", &back.getVolumeAxes()},
            {"scaleBar", &back.getScaleBar()}, {"transFunctPreviewBar", &back.getTransFunctPreviewBar()},
            {"labels", &back.getLabels()}, {"logo", &back.getLogo()}, {"legend", &back.getLegend()}};
        for (const auto& [name, object] : objects) {
            const bool lacking = std::find(c.lacking.begin(), c.lacking.end(), name) != c.lacking.end();
            // An object the version lacks keeps a new scene's zero translation. Every other object
            // must come back moved.
            EXPECT_EQ(object->getTranslation(), lacking ? CglXYZ<float>() : moved) << name;
        }
    }
}

TEST(StoryboardArchive, OlderKeyFramesTakeTheShapesCuttingModeAndNewerOnesFail)
{
    FakeAppServices app;
    FlightRecStoryboard storyboard;
    GlScene scene(cuttingCylinder);
    storyboard.insertKeyFrame(0, KeyFrame(scene, {VolChannelKeyFrame(true, 0.5f, vaFunction(), cuttingCut),
                                                  VolChannelKeyFrame(true, 0.5f, rgbaFunction(), cuttingNone)}));
    const std::string current = save(storyboard);

    // Key frame 1 over a shape of version 0 that cut: every channel cuts.
    std::string version1 = current;
    // The element with class 2 is the key-frame entry. Version 1 makes the channels take the
    // shape's cutting mode.
    setVersion(version1, "<item class_id=\"2\"", "1");
    // A shape of version 0 carries its own cutting mode, which is inserted just below.
    setVersion(version1, "<GlCuttingShape ", "0");
    // The pattern matches the writer's tab indentation between the shape's GlObject and its end
    // tag.
    replaceFirst(version1, "</GlObject>\n\t\t\t\t\t</GlCuttingShape>",
                 "</GlObject>\n<cuttingMode>2</cuttingMode></GlCuttingShape>");
    const FlightRecStoryboard loaded1 = load(version1);
    ASSERT_EQ(loaded1[1].volChannels.size(), 2u);
    // Both channels get the shape's mode, replacing the cuttingCut and cuttingNone they were saved
    // with.
    EXPECT_EQ(loaded1[1].volChannels[0].cuttingMode, cuttingClip);
    EXPECT_EQ(loaded1[1].volChannels[1].cuttingMode, cuttingClip);

    // A channel entry of version 0 has no cutting mode.
    std::string channel0 = current;
    // Class 30 is the channel entry in this file. At version 0 it is read without a cutting mode.
    setVersion(channel0, "<item class_id=\"30\"", "0");
    // Called once per channel. Each call removes the first cuttingMode element that is left.
    removeElement(channel0, "cuttingMode");
    removeElement(channel0, "cuttingMode");
    const FlightRecStoryboard loaded0 = load(channel0);
    // The missing cutting mode reads as cuttingNone, while the weight is still read.
    EXPECT_EQ(loaded0[1].volChannels[0].cuttingMode, cuttingNone);
    EXPECT_EQ(loaded0[1].volChannels[0].weight, 0.5f);

    std::string keyFrame3 = current;
    // Key-frame version 3 and channel version 2 are newer than the reader accepts.
    setVersion(keyFrame3, "<item class_id=\"2\"", "3");
    std::string channel2 = current;
    setVersion(channel2, "<item class_id=\"30\"", "2");
    const std::pair<std::string, const char*> newer[] = {
        {keyFrame3, "Keyframe::load() : unexpected value for version."},
        {channel2, "VolChannelKeyFrame::load() : unexpected value for version."}};
    for (const auto& [text, message] : newer) {
        FlightRecStoryboard kept = storyboard;
        std::istringstream in(text);
        // The read must throw. Reaching ADD_FAILURE means the newer version was accepted.
        try {
            readStoryboard(in, kept);
            ADD_FAILURE() << message;
        } catch (const std::runtime_error& e) {
            // The exact message names the class whose version was refused.
            EXPECT_STREQ(e.what(), message);
        }
        // The refused read leaves the one key frame in place.
        EXPECT_EQ(kept.getNrKeyFrames(), 1);
    }
}

TEST(StoryboardArchive, LightDistancesAreClampedAndIllumTextsRead)
{
    FakeAppServices app;
    FlightRecStoryboard storyboard;
    storyboard.insertKeyFrame(0, KeyFrame(GlScene(0), {}));
    const std::string current = save(storyboard);
    // In these cases 50 reads as 32, 1 as 4, and 12.5 is kept.
    const std::pair<const char*, float> distances[] = {{"50", 32.0f}, {"1", 4.0f}, {"12.5", 12.5f}};
    for (const auto& [stored, expected] : distances) {
        std::string text = current;
        // A new scene's light is written at distance 4 in the writer's number format. That default
        // value is swapped for each stored text.
        replaceFirst(text, "<distance>4.000000000e+00</distance>", std::string("<distance>") + stored + "</distance>");
        EXPECT_EQ(load(text)[1].glScene.getLightSource().getDistance(), expected) << stored;
    }
    for (const char* mode : {"000", "001", "011"}) {
        std::string text = current;
        // A new scene's volume writes the mode text "000". Each valid text must read back as the
        // matching IllumMode.
        replaceFirst(text, "<string>000</string>", std::string("<string>") + mode + "</string>");
        EXPECT_EQ(load(text)[1].glScene.getVolume().getIllumMode(), IllumMode(mode)) << mode;
    }
}

// Every damaged file fails and leaves the storyboard it was read into as it
// was.
TEST(StoryboardArchive, DamagedFilesFailAndKeepTheStoryboard)
{
    FakeAppServices app;
    FlightRecStoryboard two;
    // Two frames with sphere shapes. The second frame's shape then refers to the class the first
    // introduced, which the last case depends on.
    two.insertKeyFrame(0, KeyFrame(GlScene(cuttingSphere), {VolChannelKeyFrame(true, 1, vaFunction(), 0)}));
    two.insertKeyFrame(1, KeyFrame(GlScene(cuttingSphere), {VolChannelKeyFrame(true, 1, vaFunction(), 0)}));
    const std::string current = save(two);

    std::vector<std::pair<std::string, std::string>> cases;
    cases.emplace_back("empty", "");
    // Half the file leaves elements unclosed.
    cases.emplace_back("truncated", current.substr(0, current.size() / 2));
    cases.emplace_back("not xml", "storyboard");
    std::string text = current;
    // An illumination text with a character other than 0 or 1.
    replaceFirst(text, "<string>000</string>", "<string>0a1</string>");
    cases.emplace_back("illumination bits", text);
    text = current;
    // A class name no shape is registered under.
    replaceFirst(text, "class_name=\"GlCuttingSphere\"", "class_name=\"GlCuttingCone\"");
    cases.emplace_back("unknown shape", text);
    text = current;
    replaceFirst(text, "</view>", "</camera>");
    cases.emplace_back("unknown element", text);
    text = current;
    // The field-of-view element is closed with a different name.
    replaceFirst(text, "</fovAngle>", "</distance>");
    cases.emplace_back("element ends with another name", text);
    text = current;
    text = current;
    // Blending mode 7, beyond the modes the key frames here use.
    replaceFirst(text, "<blendMode>0</blendMode>", "<blendMode>7</blendMode>");
    cases.emplace_back("blending mode", text);
    text = current;
    replaceFirst(text, "<cuttingMode>0</cuttingMode>", "<cuttingMode>3</cuttingMode>");
    cases.emplace_back("cutting mode", text);
    text = current;
    // The first knot count 3 is raised to 4, so fewer items follow than the count announces.
    replaceFirst(text, "<count>3</count>\n", "<count>4</count>\n");
    cases.emplace_back("knot count", text);
    text = current;
    replaceFirst(text, "<model>1</model>", "<model>5</model>");
    cases.emplace_back("curve model", text);
    text = current;
    // The function's type is changed, so its stored curves belong to another colour mode.
    replaceFirst(text, "<type>2</type>", "<type>0</type>");
    cases.emplace_back("curves of another mode", text);
    text = current;
    // The first count is set to the largest 64-bit value.
    replaceFirst(text, "<count>2</count>", "<count>18446744073709551615</count>");
    cases.emplace_back("huge key-frame count", text);
    // The second key frame's shape refers back to the first one's, which
    // is owned already.
    text = current;
    const std::size_t second = text.find("<cuttingShape class_id_reference");
    ASSERT_NE(second, std::string::npos);
    const std::size_t secondEnd = text.find("</cuttingShape>", second);
    // The second shape becomes a reference to object _0, the first frame's shape, which that frame
    // already owns.
    text.replace(second, secondEnd - second, "<cuttingShape class_id_reference=\"19\" object_id_reference=\"_0\">");
    cases.emplace_back("shape stored twice", text);

    // Each case reads into a copy of the two-frame storyboard. Any exception is accepted, but both
    // frames must survive.
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        FlightRecStoryboard kept = two;
        std::istringstream in(bytes);
        EXPECT_ANY_THROW(readStoryboard(in, kept));
        EXPECT_EQ(kept.getNrKeyFrames(), 2);
    }
}

// The archive library takes a class's tracking and an object's number from
// the file, hands out the address of an earlier object for a number it has
// seen and files a new class under the number the file gives: a file must
// not make it track a value, aim a pointer at another object or number a
// class past its table. Attributes the writer does not write are refused
// before anything is read; numbers that do not match the library's own,
// which a file can bring about behind element names of its choice, as
// they are read.
TEST(StoryboardArchive, ForeignAttributesAndNumbersAreRefused)
{
    FakeAppServices app;
    FlightRecStoryboard three;
    three.insertKeyFrame(0, KeyFrame(GlScene(cuttingSphere), {VolChannelKeyFrame(true, 1, vaFunction(), 0)}));
    three.insertKeyFrame(1, KeyFrame(GlScene(cuttingSphere), {VolChannelKeyFrame(true, 1, vaFunction(), 0)}));
    three.insertKeyFrame(2, KeyFrame(GlScene(cuttingBox), {VolChannelKeyFrame(true, 1, rgbaFunction(), 0)}));
    const std::string current = save(three);
    // The unedited file loads, so each refusal below comes from its edit alone.
    ASSERT_EQ(load(current).getNrKeyFrames(), 3);

    // The first shape introduces class 19 as tracked, with object number _0.
    const std::string firstShape = R"(<cuttingShape class_id="19" class_name="GlCuttingSphere" tracking_level="1" version="0" object_id="_0">)";
    // The box shape's tag is left open after `object_id="_`, so it matches whatever number the box
    // gets.
    const std::string secondShape = R"(<cuttingShape class_id="34" class_name="GlCuttingBox" tracking_level="1" version="0" object_id="_)";
    const std::string vector = R"(<v class_id="8" tracking_level="0" version="0">)";
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;
        const char* refusal;
    } cases[] = {
        // The shape's number then names the quaternion's vector.
        {"a value tracked", {{vector, R"(<v class_id="8" tracking_level="1" version="0">)"}}, "attribute"},
        {"tracking level 2", {{firstShape, R"(<cuttingShape class_id="19" class_name="GlCuttingSphere" tracking_level="2" version="0" object_id="_0">)"}}, "attribute"},
        {"a reference", {{R"(object_id="_1")", R"(object_id_reference="_0")"}}, "attribute"},
        {"an earlier number", {{R"(object_id="_1")", R"(object_id="_0")"}}, "attribute"},
        {"a number skipped", {{R"(object_id="_1")", R"(object_id="_2")"}}, "attribute"},
        {"a tracked object without number", {{firstShape, R"(<cuttingShape class_id="19" class_name="GlCuttingSphere" tracking_level="1" version="0">)"}}, "attribute"},
        {"a number on a value", {{R"(<view class_id="4" tracking_level="0" version="0">)", R"(<view class_id="4" tracking_level="0" version="0" object_id="_0">)"}}, "attribute"},
        {"a class of another element", {{R"(<cuttingShape class_id_reference="19")", R"(<cuttingShape class_id_reference="4")"}}, "attribute"},
        {"a class not yet introduced", {{R"(<cuttingShape class_id_reference="19")", R"(<cuttingShape class_id_reference="99")"}}, "attribute"},
        {"classes out of order", {{R"(<view class_id="4")", R"(<view class_id="2")"}}, "attribute"},
        {"a pointer without its class", {{R"(<cuttingShape class_id_reference="19")", R"(<cuttingShape)"}}, "attribute"},
        {"an unknown attribute", {{R"(<storyboard class_id="0")", R"(<storyboard id="x" class_id="0")"}}, "attribute"},
        {"an attribute twice", {{R"(<storyboard class_id="0")", R"(<storyboard class_id="0" class_id="0")"}}, "attribute"},
        {"an attribute on an end tag", {{"</view>", R"(</view version="0">)"}}, "attribute"},
        // The library would file the box's class past the end of its table.
        {"a class number past the next", {{secondShape, R"(<cuttingShape class_id="200" class_name="GlCuttingBox" tracking_level="1" version="0" object_id="_)"}}, "number"},
        {"a class named twice", {{secondShape, R"(<cuttingShape class_id="34" class_name="GlCuttingSphere" tracking_level="1" version="0" object_id="_)"}}, "number"},
        // Under a pointer's name the vector passes as tracked, and the
        // next vector, which carries no number, would reuse the last one.
        {"a value tracked under a pointer's name",
         {{vector, R"(<cuttingShape class_id="8" tracking_level="1" version="0" object_id="_0">)"},
          {"</v>", "</cuttingShape>"}},
         "number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = current;
        for (const auto& [from, to] : c.edits)
            replaceFirst(text, from, to);
        // Only the two-edit case renames the vector's end tag as well. It turns the vector into a
        // numbered object.
        if (c.edits.size() > 1) {
            // The objects after the vector move up by one number.
            for (int n = 20; n >= 0; --n) {
                const std::string from = "object_id=\"_" + std::to_string(n) + "\"";
                // Renumbering starts after the first </cuttingShape>, which in the edited text
                // closes the renamed vector.
                for (std::size_t at = text.find(from, text.find("</cuttingShape>")); at != std::string::npos;
                     at = text.find(from, at + 1))
                    text.replace(at, from.size(), "object_id=\"_" + std::to_string(n + 1) + "\"");
            }
        }
        FlightRecStoryboard kept = three;
        std::istringstream in(text);
        try {
            readStoryboard(in, kept);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            // The message must contain the case's word, "attribute" or "number". That word tells
            // which check refused the file.
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
        // Whatever the refusal, the three key frames stay as they were.
        EXPECT_EQ(kept.getNrKeyFrames(), 3);
    }
}

} // namespace
