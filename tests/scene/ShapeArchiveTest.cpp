// The archive forms of the clipping box and the cutting shapes: element
// names, the shape saved through its base pointer under its class name,
// and the older class versions that storyboards may still carry.

#include "GlClipPlanes.h"
#include "GlCuttingBox.h"
#include "GlCuttingCylinder.h"
#include "GlCuttingShape.h"
#include "GlCuttingSphere.h"
#include "GlCuttingWedge.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using boost::serialization::make_nvp;

// Writes the shape through a base-class pointer, so the archive records the dynamic class under a
// class_name attribute. The inner scope closes the archive before the text is read, because the
// archive writes its closing tags when it is destroyed.
std::string saveShape(const GlCuttingShape* shape)
{
    std::ostringstream text;
    {
        boost::archive::xml_oarchive out(text);
        out << make_nvp("cuttingShape", shape);
    }
    return text.str();
}

// The archive allocates a shape of the class named in the text, and the unique_ptr takes ownership
// of it. An unknown class name throws before any pointer comes back.
std::unique_ptr<GlCuttingShape> loadShape(const std::string& text)
{
    std::istringstream in(text);
    GlCuttingShape* shape = nullptr;
    boost::archive::xml_iarchive archive(in);
    archive >> make_nvp("cuttingShape", shape);
    return std::unique_ptr<GlCuttingShape>(shape);
}

// Rewrites the class version in the opening tag of the first element that
// begins with tagStart, as an older release would have written it.
bool setVersion(std::string& text, const std::string& tagStart, const std::string& from, const std::string& to)
{
    // Only the first element whose tag starts with tagStart is changed. The trailing space in
    // "<GlCuttingShape " keeps a longer tag name from matching.
    const std::size_t tag = text.find(tagStart);
    if (tag == std::string::npos)
        return false;
    const std::size_t tagEnd = text.find('>', tag);
    const std::string attribute = "version=\"" + from + "\"";
    // The attribute counts only if it lies before the '>' that ends this tag. A version attribute
    // on a later element is left alone. For example, version="1" in the GlCuttingShape tag becomes
    // version="0".
    const std::size_t version = text.find(attribute, tag);
    if (version == std::string::npos || version > tagEnd)
        return false;
    text.replace(version, attribute.size(), "version=\"" + to + "\"");
    return true;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The next search starts after the text just inserted, so a replacement that contains from is
    // not scanned again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The shape's extents in one comparable form.
CglCube<float> asBox(const GlCuttingShape& shape)
{
    // Copying into a default cutting box turns the extents of every shape type into one lbf/rtb
    // cube that tests can compare.
    GlCuttingBox box;
    shape.transferExtentsTo(box);
    return box.getBox();
}

TEST(ShapeArchive, ShapesComeBackAsTheirOwnClassWithTheirExtents)
{
    const char* classNames[] = {"GlCuttingBox", "GlCuttingSphere", "GlCuttingCylinder", "GlCuttingWedge",
                                "GlCuttingWedge"};
    // Types 3 and 4 both save under the GlCuttingWedge class name. The type itself is read back
    // from the data, so getType still tells them apart.
    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        std::unique_ptr<GlCuttingShape> shape = GlCuttingShape::create(type);
        // Values the interactive clamps would change load as stored.
        shape->movePlaneTo(0, 0.3f);
        shape->setTranslation({0.25f, -0.5f, 0.125f});
        shape->setVisible(false);

        const std::string text = saveShape(shape.get());
        // The element names show the base classes written in order: the class_name attribute, then
        // GlCuttingShape, then GlObject.
        EXPECT_NE(text.find(std::string("class_name=\"") + classNames[type] + "\""), std::string::npos);
        EXPECT_NE(text.find("<GlCuttingShape"), std::string::npos);
        EXPECT_NE(text.find("<GlObject"), std::string::npos);
        EXPECT_NE(text.find("<isVisible>0</isVisible>"), std::string::npos);

        const std::unique_ptr<GlCuttingShape> loaded = loadShape(text);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getType(), type);
        EXPECT_EQ(loaded->getTranslation(), CglXYZ<float>(0.25f, -0.5f, 0.125f));
        EXPECT_FALSE(loaded->isVisible());
        // A loaded shape starts with no selected part and cutting mode 0, because the current form
        // stores neither.
        EXPECT_EQ(loaded->getSelectedPart(), -1);
        EXPECT_EQ(loaded->getCuttingMode(), 0);
        EXPECT_EQ(asBox(*loaded).lbf, asBox(*shape).lbf);
        EXPECT_EQ(asBox(*loaded).rtb, asBox(*shape).rtb);
    }
}

TEST(ShapeArchive, VersionZeroShapesCarryTheirCuttingMode)
{
    const std::unique_ptr<GlCuttingShape> shape = GlCuttingShape::create(cuttingCylinder);
    std::string text = saveShape(shape.get());
    // Version 0 stored a cutting mode right after the GlObject base element, so one is inserted
    // there once the class version has been lowered.
    ASSERT_TRUE(setVersion(text, "<GlCuttingShape ", "1", "0")) << text;
    const std::size_t objectEnd = text.find("</GlObject>");
    ASSERT_NE(objectEnd, std::string::npos);
    text.insert(objectEnd + std::string("</GlObject>").size(), "<cuttingMode>2</cuttingMode>");

    const std::unique_ptr<GlCuttingShape> loaded = loadShape(text);
    EXPECT_EQ(loaded->getCuttingMode(), 2);
    EXPECT_EQ(loaded->getType(), cuttingCylinder);
    EXPECT_EQ(asBox(*loaded).rtb, asBox(*shape).rtb);
}

TEST(ShapeArchive, UnknownShapeClassesFailTheLoad)
{
    const std::unique_ptr<GlCuttingShape> shape = GlCuttingShape::create(cuttingSphere);
    std::string text = saveShape(shape.get());
    // Every occurrence is replaced, in element tags as well as in class_name, so the text names a
    // class that is not registered.
    replaceAll(text, "GlCuttingSphere", "GlCuttingCone");
    EXPECT_THROW(loadShape(text), boost::archive::archive_exception);
}

TEST(ShapeArchive, ClippingBoxLoadsEveryVersionAndRebuildsItsPlanes)
{
    GlClipPlanes clip;
    clip.movePlaneTo(0, 0.25f);
    clip.movePlaneTo(3, -0.75f);
    std::ostringstream out;
    {
        boost::archive::xml_oarchive archive(out);
        archive << make_nvp("clipPlanes", clip);
    }
    const std::string current = out.str();
    EXPECT_NE(current.find("<boundingBox"), std::string::npos);
    // The current version writes no tick flag.
    EXPECT_EQ(current.find("areTicksVisible"), std::string::npos);

    // Version 1 kept a tick flag after the box, which is read and dropped.
    std::string version1 = current;
    // Version 0 has the same elements as the current form; only its version attribute differs.
    ASSERT_TRUE(setVersion(version1, "<clipPlanes ", "2", "1")) << current;
    const std::size_t boxEnd = version1.find("</boundingBox>");
    version1.insert(boxEnd + std::string("</boundingBox>").size(), "<areTicksVisible>1</areTicksVisible>");
    std::string version0 = current;
    ASSERT_TRUE(setVersion(version0, "<clipPlanes ", "2", "0"));

    // Each of the three forms must yield the same box and the same plane offsets.
    for (const std::string& text : {current, version1, version0}) {
        GlClipPlanes loaded;
        std::istringstream in(text);
        boost::archive::xml_iarchive archive(in);
        archive >> make_nvp("clipPlanes", loaded);
        EXPECT_EQ(loaded.getBox().rtb, clip.getBox().rtb);
        EXPECT_EQ(loaded.getBox().lbf, clip.getBox().lbf);
        // Plane 3 was moved to -0.75, yet after loading its offset reads 0.75. The planes are
        // rebuilt from the loaded box, not read from the archive.
        EXPECT_FLOAT_EQ(loaded.getPlanes()[0].offset, 0.25f);
        EXPECT_FLOAT_EQ(loaded.getPlanes()[3].offset, 0.75f);
    }
}

} // namespace
