// The archive forms of the value types that scene archives carry: element
// names, exact float round trips through both archive kinds, and files
// written by an older release of the archive library.

#include "BallController.h"
#include "CglCube.h"
#include "CglRGB.h"
#include "CglXYZ.h"
#include "SymmetricWedge.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_archive_exception.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

using boost::serialization::make_nvp;
using Veldran::Math::Vec3;

namespace {

using P = CglXYZ<float>;
using Rgb = CglRGB<float>;

// Floats that a decimal text form loses unless it keeps every bit.
const float kAwkward[] = {0.1f, 1.0f / 3.0f, -0.0f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(), -1.17549435e-38f};

// Bit patterns are compared, not values. With ==, -0.0 would pass as 0.0.
void expectSameBits(float expected, float actual) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(expected), std::bit_cast<std::uint32_t>(actual))
        << expected << " came back as " << actual;
}

// Each awkward float goes into a point, a colour and a ball controller, which are written to one
// archive. They are read back into objects preset to other values, and every float is compared bit
// for bit.
template <class OArchive, class IArchive>
void roundTripEverything() {
    for (float f : kAwkward) {
        SCOPED_TRACE(f);
        const P point(f, -f, 2.5f);
        const Rgb colour(f, 0.5f, 1.0f / 7.0f);
        CBallController ball;
        ball.setQuaternion(UnitQuaternion(Vector(f, 0.25f, -1.0f / 3.0f), 0.75f));
        // The key step is set but never compared; ArchiveHoldsOnlyTheRotation shows the archive
        // keeps only the rotation.
        ball.setKeyRotationStep(33);

        std::stringstream stream;
        {
            // The output archive lives in its own block because an XML archive writes its closing
            // tags in its destructor. Reading before that would meet an unfinished document.
            OArchive out(stream);
            out << make_nvp("point", point) << make_nvp("colour", colour) << make_nvp("ball", ball);
        }
        // These are preset to 9 so that a field the archive did not load would show up as a
        // mismatch.
        P loadedPoint(9, 9, 9);
        Rgb loadedColour(9, 9, 9);
        CBallController loadedBall;
        {
            IArchive in(stream);
            in >> make_nvp("point", loadedPoint) >> make_nvp("colour", loadedColour) >>
                make_nvp("ball", loadedBall);
        }
        for (int i = 0; i < 3; ++i) expectSameBits(point[i], loadedPoint[i]);
        expectSameBits(colour.r, loadedColour.r);
        expectSameBits(colour.g, loadedColour.g);
        expectSameBits(colour.b, loadedColour.b);
        const UnitQuaternion q = ball.getQuaternion();
        const UnitQuaternion loadedQ = loadedBall.getQuaternion();
        expectSameBits(q.s, loadedQ.s);
        expectSameBits(q.getX(), loadedQ.getX());
        expectSameBits(q.getY(), loadedQ.getY());
        expectSameBits(q.getZ(), loadedQ.getZ());
    }
}

// The light source reaches these through the binary lighting-context blob,
// every scene object through XML storyboards.
TEST(Archive, LightingContextTypesKeepEveryBitInBothArchiveKinds) {
    // XML passes every float through decimal text, while binary copies the bytes. Both must return
    // the same bits.
    roundTripEverything<boost::archive::xml_oarchive, boost::archive::xml_iarchive>();
    roundTripEverything<boost::archive::binary_oarchive, boost::archive::binary_iarchive>();
}

TEST(Archive, ColourAndWedgeUseTheirElementNames) {
    const Rgb colour(0.25f, 0.1f, 1);
    SymmetricWedge wedge;
    wedge.frontBottom = Vec3(0.3f, 2, -1.5f);
    wedge.zTop = 0.1f;
    std::stringstream stream;
    {
        boost::archive::xml_oarchive out(stream);
        out << make_nvp("colour", colour) << make_nvp("wedge", wedge);
    }
    const std::string text = stream.str();
    // Tag names are searched for in the text. <vec> and <count>3</count> show that frontBottom is
    // written as a three-item sequence.
    for (const char* element : {"<r>", "<g>", "<b>", "<frontBottom", "<vec>", "<count>3</count>", "<zTop>"})
        EXPECT_NE(std::string::npos, text.find(element)) << element;

    Rgb loadedColour(0, 0, 0);
    SymmetricWedge loadedWedge;
    {
        boost::archive::xml_iarchive in(stream);
        in >> make_nvp("colour", loadedColour) >> make_nvp("wedge", loadedWedge);
    }
    EXPECT_EQ(colour.r, loadedColour.r);
    EXPECT_EQ(colour.g, loadedColour.g);
    EXPECT_EQ(colour.b, loadedColour.b);
    EXPECT_EQ(wedge.frontBottom, loadedWedge.frontBottom);
    EXPECT_EQ(wedge.zTop, loadedWedge.zTop);
}

// Written by hand in the form of archive library version 16, the version of
// the program's existing files, with numbers as short as a person writes them.
const char kVersion16[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<!DOCTYPE boost_serialization>
<boost_serialization signature="serialization::archive" version="16">
<ball class_id="0" tracking_level="0" version="0">
	<quaternion class_id="1" tracking_level="0" version="0">
		<Quaternion class_id="2" tracking_level="0" version="0">
			<s>0.6</s>
			<v class_id="3" tracking_level="0" version="0">
				<vec>
					<count>3</count>
					<item>0</item>
					<item>0.8</item>
					<item>0</item>
				</vec>
			</v>
		</Quaternion>
	</quaternion>
</ball>
<box class_id="4" tracking_level="0" version="0">
	<lbf class_id="5" tracking_level="0" version="0">
		<x>2</x>
		<y>-2</y>
		<z>-3</z>
	</lbf>
	<rtb>
		<x>1</x>
		<y>2</y>
		<z>3.25</z>
	</rtb>
</box>
<colour class_id="6" tracking_level="0" version="0">
	<r>1</r>
	<g>0.5</g>
	<b>0</b>
</colour>
<wedge class_id="7" tracking_level="0" version="0">
	<frontBottom class_id="8" tracking_level="0" version="0">
		<vec>
			<count>3</count>
			<item>0.25</item>
			<item>1.5</item>
			<item>-2</item>
		</vec>
	</frontBottom>
	<zTop>0.75</zTop>
</wedge>
</boost_serialization>
)";

// The hand-written numbers, such as 0.6 and 0.8, must parse to the same floats as the literals
// they are compared with.
TEST(Archive, ReadsFilesOfArchiveLibraryVersion16) {
    std::istringstream stream(kVersion16);
    boost::archive::xml_iarchive in(stream);
    CBallController ball;
    // The box is built with other corners so that loading visibly replaces them.
    CglCube<float> box(1.0f, 1.0f, 1.0f);
    Rgb colour(0, 0, 0);
    SymmetricWedge wedge;
    in >> make_nvp("ball", ball) >> make_nvp("box", box) >> make_nvp("colour", colour) >>
        make_nvp("wedge", wedge);

    // The stored quaternion (0.6, 0, 0.8, 0) already has unit length, since 0.36 + 0.64 = 1.
    EXPECT_EQ(UnitQuaternion(Vector(0, 0.8f, 0), 0.6f), ball.getQuaternion());
    // The corners come back as stored, even when they are out of order.
    EXPECT_EQ(P(2, -2, -3), box.lbf);
    EXPECT_EQ(P(1, 2, 3.25f), box.rtb);
    EXPECT_EQ(1.0f, colour.r);
    EXPECT_EQ(0.5f, colour.g);
    EXPECT_EQ(0.0f, colour.b);
    EXPECT_EQ(Vec3(0.25f, 1.5f, -2), wedge.frontBottom);
    EXPECT_EQ(0.75f, wedge.zTop);
}

// The archived point holds x but no y or z.
TEST(Archive, APointCutShortIsLeftAsItWas) {
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<!DOCTYPE boost_serialization>
<boost_serialization signature="serialization::archive" version="16">
<p class_id="0" tracking_level="0" version="0">
	<x>5</x>
</p>
</boost_serialization>
)";
    std::istringstream stream(text);
    boost::archive::xml_iarchive in(stream);
    P point(1, 2, 3);
    EXPECT_THROW(in >> make_nvp("p", point), boost::archive::archive_exception);
    // Even x = 5, which was present, is not applied: the point changes only when all three
    // coordinates are read.
    EXPECT_EQ(P(1, 2, 3), point);
}

}  // namespace
