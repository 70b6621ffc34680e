// The lighting values: the derived material terms, the registry sections,
// the user's ".ls" and ".mp" files and the last-active lighting blob.

#include "AppConstants.h"
#include "LightingFiles.h"
#include "RegistryStore.h"
#include "SceneRegistry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace {

using dravo::test::FreshRegistry;
using dravo::test::readFile;
using dravo::test::TempDir;
using dravo::test::writeFile;

// Registry application key under which every lighting value in these tests is read and written.
const wchar_t* const kApp = AppConstants::applicationKey;

// Float comparison within a few units in the last place, for values passed through arithmetic or
// text.
void expectColor(const CglRGB<float>& c, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
}

// Compares every stored term of a material, the colour approximately and the rest exactly.
void expectSame(const LightingMaterialProperties& a, const LightingMaterialProperties& b)
{
    expectColor(a.getColor(), b.getColor().r, b.getColor().g, b.getColor().b);
    EXPECT_EQ(a.getShininess(), b.getShininess());
    EXPECT_EQ(a.getKEmission(), b.getKEmission());
    EXPECT_EQ(a.getKAmbient(), b.getKAmbient());
    EXPECT_EQ(a.getKDiffuse(), b.getKDiffuse());
    EXPECT_EQ(a.getKSpecular(), b.getKSpecular());
}

void expectSame(const LightingSettings& a, const LightingSettings& b)
{
    expectColor(a.getLightColor(), b.getLightColor().r, b.getLightColor().g, b.getLightColor().b);
    EXPECT_EQ(a.getShadowIntensity(), b.getShadowIntensity());
    expectSame(a.getMaterialProperties(), b.getMaterialProperties());
}

// Settings far from the defaults, consistent with the derived rule.
LightingSettings customSettings()
{
    // Light colour and shadow intensity differ from the defaults (1, 1, 1) and 1, and the weights
    // give derived ambient 0.2 - 0.18 * 0.4 = 0.128 and shininess 80 - 60 * 0.6 = 44.
    LightingSettings s;
    s.setLightColor(CglRGB<float>(0.25f, 0.5f, 0.75f));
    s.setShadowIntensity(0.1f);
    LightingMaterialProperties& m = s.getMaterialProperties();
    m.setColor(CglRGB<float>(0.9f, 0.1f, 1.0f / 3.0f));
    m.setKEmission(0.4f);
    m.setKDiffuse(0.7f);
    m.setKSpecular(0.6f);
    return s;
}

// Ambient follows emission as 0.2 - 0.18 * e and shininess follows specular as 80 - 60 * s; the
// defaults 0.02 and 65 correspond to e = 1 and s = 0.25.
TEST(LightingMaterial, AmbientAndShininessFollowEmissionAndSpecular)
{
    LightingMaterialProperties m;
    EXPECT_FLOAT_EQ(m.getKAmbient(), 0.02f);
    EXPECT_FLOAT_EQ(m.getShininess(), 65.0f);
    m.setKEmission(0);
    EXPECT_FLOAT_EQ(m.getKAmbient(), 0.2f);
    m.setKSpecular(0);
    EXPECT_FLOAT_EQ(m.getShininess(), 80.0f);
    m.setKSpecular(1);
    EXPECT_FLOAT_EQ(m.getShininess(), 20.0f);

    // Set directly, the terms last until emission or specular weight change.
    m.setKAmbient(0.3f);
    m.setShininess(7);
    m.setKDiffuse(0.9f);
    m.setColor(CglRGB<float>(0, 0, 0));
    EXPECT_EQ(m.getKAmbient(), 0.3f);
    EXPECT_EQ(m.getShininess(), 7.0f);
    m.setKEmission(1);
    EXPECT_FLOAT_EQ(m.getKAmbient(), 0.02f);
    // Nothing is clamped.
    m.setKEmission(2);
    // Emission 2 gives 0.2 - 0.36 = -0.16.
    EXPECT_FLOAT_EQ(m.getKAmbient(), -0.16f);
}

// Both modes blend each term linearly, so halfway values are plain averages: light colour ((1 +
// 0.25) / 2, ...) = (0.625, 0.75, 0.875), shadow (1 + 0.1) / 2 = 0.55, emission (1 + 0.4) / 2 =
// 0.7.
TEST(LightingSettings, InterpolatesLinearlyWhetherSmoothOrNot)
{
    const LightingSettings a;
    const LightingSettings b = customSettings();
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        LightingSettings s = a;
        s.interpolate(b, 0.0f, smooth);
        expectSame(s, a);
        s.interpolate(b, 1.0f, smooth);
        expectSame(s, b);
        s = a;
        s.interpolate(b, 0.5f, smooth);
        expectColor(s.getLightColor(), 0.625f, 0.75f, 0.875f);
        EXPECT_FLOAT_EQ(s.getShadowIntensity(), 0.55f);
        const LightingMaterialProperties& m = s.getMaterialProperties();
        EXPECT_FLOAT_EQ(m.getKEmission(), 0.7f);
        EXPECT_FLOAT_EQ(m.getKAmbient(), (a.getMaterialProperties().getKAmbient() +
                                          b.getMaterialProperties().getKAmbient()) / 2);
        // Halfway shininess is (65 + 44) / 2 = 54.5.
        EXPECT_FLOAT_EQ(m.getShininess(), (65.0f + b.getMaterialProperties().getShininess()) / 2);
    }
}

TEST(LightingRegistry, SettingsRoundTripAndFloatsAreStoredWithNineDigits)
{
    FreshRegistry registry;
    const LightingSettings saved = customSettings();
    // The load follows a registry restart, so it reads what the save stored.
    saved.saveSettings();
    registry.restart();

    LightingSettings loaded;
    loaded.loadSettings();
    expectSame(loaded, saved);

    wchar_t text[64] = {};
    readRegistryString(kApp, L"Lighting", L"ShadowIntensity", L"", text, 64);
    // Floats are written with nine significant digits, enough to give back the exact float: 0.1f
    // as 0.100000001 and 0.7f as 0.699999988.
    EXPECT_STREQ(text, L"0.100000001");
    readRegistryString(kApp, L"Lighting\\Material", L"KDiffuse", L"", text, 64);
    EXPECT_STREQ(text, L"0.699999988");
    // The light colour is binary, three floats of 12 bytes; passing no buffer returns the stored
    // size.
    EXPECT_EQ(readRegistryBinary(kApp, L"Lighting", L"LightColor", nullptr, 0), 12u);
    // Whole numbers are written without decimals.
    EXPECT_EQ(floatToRegistryText(20.0f), L"20");
    EXPECT_EQ(floatToRegistryText(1.0f), L"1");
}

TEST(LightingRegistry, DamagedOrMissingValuesGiveTheDefaults)
{
    FreshRegistry registry;
    LightingSettings loaded = customSettings();
    // A fresh registry holds nothing, so loading replaces every custom value with the default.
    loaded.loadSettings();
    expectSame(loaded, LightingSettings());

    const float sixteen[4] = {0.5f, 0.25f, 0.125f, 9.0f};
    // A 16-byte colour is accepted and its first three floats used, while the 8-byte material
    // colour below is refused and gives default white.
    writeRegistryBinary(kApp, L"Lighting", L"LightColor", sixteen, 16);
    writeRegistryString(kApp, L"Lighting", L"ShadowIntensity", L"abc");
    writeRegistryBinary(kApp, L"Lighting\\Material", L"Color", sixteen, 8);
    writeRegistryString(kApp, L"Lighting\\Material", L"KAmbient", L"0.5");
    writeRegistryString(kApp, L"Lighting\\Material", L"KEmission", L"1");
    // Trailing characters make the whole text refused, so diffuse takes its default 0.5.
    writeRegistryString(kApp, L"Lighting\\Material", L"KDiffuse", L"0.3x");
    // 70 characters: only the first 63 count, which still make a number.
    writeRegistryString(kApp, L"Lighting\\Material", L"KSpecular",
                        L"0.500000000000000000000000000000000000000000000000000000000000000000000");
    loaded.loadSettings();
    expectColor(loaded.getLightColor(), 0.5f, 0.25f, 0.125f);
    // abc is no number, so shadow intensity takes its default 1.
    EXPECT_EQ(loaded.getShadowIntensity(), 1.0f);
    const LightingMaterialProperties& m = loaded.getMaterialProperties();
    expectColor(m.getColor(), 1, 1, 1);
    // The stored ambient 0.5 gives way to the value derived from emission 1: 0.2 - 0.18 = 0.02.
    EXPECT_FLOAT_EQ(m.getKAmbient(), 0.02f);
    EXPECT_EQ(m.getKDiffuse(), 0.5f);
    EXPECT_EQ(m.getKSpecular(), 0.5f);

    // A stored value outside the usual range is used as it is.
    writeRegistryString(kApp, L"Lighting", L"ShadowIntensity", L"1.5");
    loaded.loadSettings();
    EXPECT_EQ(loaded.getShadowIntensity(), 1.5f);
}

TEST(LightingFiles, SettingsAndMaterialFilesRoundTripWithTheirElementNames)
{
    TempDir dir;
    const LightingSettings saved = customSettings();
    const std::wstring ls = (dir.path() / "my light.ls").wstring();
    const std::wstring mp = (dir.path() / "metal.mp").wstring();
    ASSERT_TRUE(saveLightingSettingsFile(ls, saved));
    ASSERT_TRUE(saveMaterialPropertiesFile(mp, saved.getMaterialProperties()));

    // The .ls file is a Boost XML archive; each element name must appear, the nested colour
    // components included.
    const std::string lsText = readFile(dir.path() / "my light.ls");
    for (const char* element : {"<boost_serialization signature=\"serialization::archive\"", "<lightingSettings ",
                                "<lightColor ", "<r>", "<g>", "<b>", "<shadowIntensity>", "<materialProperties ",
                                "<color>", "<shininess>", "<kEmission>", "<kAmbient>", "<kDiffuse>", "<kSpecular>"})
        EXPECT_NE(lsText.find(element), std::string::npos) << element;
    EXPECT_NE(readFile(dir.path() / "metal.mp").find("<materialProperties "), std::string::npos);

    LightingSettings loaded;
    ASSERT_TRUE(loadLightingSettingsFile(ls, loaded));
    expectSame(loaded, saved);
    LightingMaterialProperties material;
    ASSERT_TRUE(loadMaterialPropertiesFile(mp, material));
    expectSame(material, saved.getMaterialProperties());
    // A lighting-settings file is no material file.
    std::string error;
    // When a load fails and an error string is given, the string is filled.
    EXPECT_FALSE(loadMaterialPropertiesFile(ls, material, &error));
    EXPECT_FALSE(error.empty());
}

// A file of archive library version 16, with the derived terms out of step
// with the weights, as a hand-edited file may have them.
const char kOlderLs[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<!DOCTYPE boost_serialization>
<boost_serialization signature="serialization::archive" version="16">
<lightingSettings class_id="0" tracking_level="0" version="0">
	<lightColor class_id="1" tracking_level="0" version="0">
		<r>1</r>
		<g>0.5</g>
		<b>0</b>
	</lightColor>
	<shadowIntensity>0.75</shadowIntensity>
	<materialProperties class_id="2" tracking_level="0" version="0">
		<color>
			<r>0.25</r>
			<g>0.25</g>
			<b>1</b>
		</color>
		<shininess>3</shininess>
		<kEmission>0.5</kEmission>
		<kAmbient>0.9</kAmbient>
		<kDiffuse>0.4</kDiffuse>
		<kSpecular>0</kSpecular>
	</materialProperties>
</lightingSettings>
</boost_serialization>
)";

// Derived terms are recomputed from the weights on load: emission 0.5 gives ambient 0.2 - 0.09 =
// 0.11 instead of the stored 0.9, and specular 0 gives shininess 80 instead of 3.
TEST(LightingFiles, AnOlderFileLoadsWithTheDerivedTerms)
{
    TempDir dir;
    writeFile(dir.path() / "old.ls", kOlderLs);
    LightingSettings loaded;
    ASSERT_TRUE(loadLightingSettingsFile((dir.path() / "old.ls").wstring(), loaded));
    expectColor(loaded.getLightColor(), 1, 0.5f, 0);
    EXPECT_EQ(loaded.getShadowIntensity(), 0.75f);
    const LightingMaterialProperties& m = loaded.getMaterialProperties();
    expectColor(m.getColor(), 0.25f, 0.25f, 1);
    EXPECT_FLOAT_EQ(m.getKAmbient(), 0.11f);
    EXPECT_FLOAT_EQ(m.getShininess(), 80.0f);
    EXPECT_EQ(m.getKDiffuse(), 0.4f);
}

TEST(LightingFiles, DamagedFilesChangeNothing)
{
    TempDir dir;
    const std::string whole = kOlderLs;
    // Empty, non-XML, and a file cut before kDiffuse.
    std::vector<std::string> damaged = {"", "not xml at all", whole.substr(0, whole.find("<kDiffuse>"))};
    // Every element name counts.
    std::string renamed = whole;
    // One changed letter of an element name is enough for refusal.
    renamed.replace(renamed.find("kSpecular"), 9, "kSpecula_");
    damaged.push_back(renamed);
    std::string badNumber = whole;
    // A value with a letter in place of its leading digit.
    badNumber.replace(badNumber.find("0.75"), 4, "x.75");
    damaged.push_back(badNumber);
    // Prefixes every 37 bytes, the first of which is empty.
    for (std::size_t cut = 0; cut < whole.size(); cut += 37)
        damaged.push_back(whole.substr(0, cut));

    const LightingSettings before = customSettings();
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        writeFile(dir.path() / "bad.ls", bytes);
        LightingSettings settings = before;
        std::string error;
        EXPECT_FALSE(loadLightingSettingsFile((dir.path() / "bad.ls").wstring(), settings, &error));
        EXPECT_FALSE(error.empty());
        // A refused file leaves every value of the settings as it was.
        expectSame(settings, before);
    }
    LightingSettings settings = before;
    // A missing file fails too; the error pointer may be left out.
    EXPECT_FALSE(loadLightingSettingsFile((dir.path() / "missing.ls").wstring(), settings));
    expectSame(settings, before);
}

TEST(LightingFiles, AFailedSaveLeavesTheOldFile)
{
    TempDir dir;
    const std::wstring path = (dir.path() / "kept.ls").wstring();
    ASSERT_TRUE(saveLightingSettingsFile(path, customSettings()));
    const std::string old = readFile(dir.path() / "kept.ls");
    // Saving into a folder that does not exist returns false, and the earlier kept.ls stays byte
    // for byte the same.
    EXPECT_FALSE(saveLightingSettingsFile((dir.path() / "no such folder" / "x.ls").wstring(), LightingSettings()));
    EXPECT_EQ(readFile(dir.path() / "kept.ls"), old);
}

LightingContext customContext()
{
    // Illumination mode, settings, spotlight, distance, rotation and visibility all differ from a
    // default context, so each round-trip check can tell them apart.
    LightingContext context;
    context.illumMode = IllumMode("011");
    context.lightingSettings = customSettings();
    context.lightSource.setSpotLight(true);
    context.lightSource.setDistance(10);
    context.lightSource.getBallController().setQuaternion(UnitQuaternion(0.5f, Vector(0, 1, 0)));
    context.lightSource.setVisible(false);
    return context;
}

TEST(LastActiveLightingContext, RoundTripsThroughTheRegistry)
{
    FreshRegistry registry;
    std::optional<LightingContext> loaded;
    // With nothing stored, and then with an empty blob, loading fails and leaves the optional
    // empty.
    EXPECT_FALSE(loadLastActiveLightingContext(loaded));
    writeRegistryBinary(kApp, L"LightingContext", L"LastActive", "", 0);
    EXPECT_FALSE(loadLastActiveLightingContext(loaded));
    EXPECT_FALSE(loaded.has_value());

    const LightingContext saved = customContext();
    ASSERT_TRUE(saveLastActiveLightingContext(saved));
    registry.restart();
    ASSERT_TRUE(loadLastActiveLightingContext(loaded));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->illumMode, IllumMode("011"));
    expectSame(loaded->lightingSettings, saved.lightingSettings);
    EXPECT_TRUE(loaded->lightSource.isSpotLight());
    EXPECT_EQ(loaded->lightSource.getDistance(), 10.0f);
    EXPECT_FALSE(loaded->lightSource.isVisible());
    EXPECT_EQ(loaded->lightSource.getBallController().getQuaternion(),
              saved.lightSource.getBallController().getQuaternion());
    // A loaded context is bound to no scene.
    EXPECT_EQ(loaded->lightingSettings.getScene(), nullptr);

    // Bytes after the archive are ignored.
    std::string bytes(2048, '\x7f');
    // The buffer is filled with 0x7f, its start overwritten by the stored blob and all 2048 bytes
    // written back, so junk follows the archive.
    readRegistryBinary(kApp, L"LightingContext", L"LastActive", bytes.data(), 1024);
    writeRegistryBinary(kApp, L"LightingContext", L"LastActive", bytes.data(), 2048);
    loaded.reset();
    EXPECT_TRUE(loadLastActiveLightingContext(loaded));
}

// Every cut and every changed byte of a stored blob is either refused,
// leaving the caller's context as it was, or read as some context; nothing
// crashes and nothing allocates what the bytes claim.
TEST(LastActiveLightingContext, DamagedBlobsAreRefusedOrReadSafely)
{
    // Each prefix, and each byte set in turn to 0x00, 0x01, 0x7f and 0xff.
    const std::string blob = lightingContextToBytes(customContext());
    ASSERT_GT(blob.size(), 40u);
    std::vector<std::string> damaged;
    for (std::size_t cut = 0; cut < blob.size(); ++cut)
        damaged.push_back(blob.substr(0, cut));
    for (std::size_t i = 0; i < blob.size(); ++i)
        for (const unsigned char value : {0x00, 0x01, 0x7f, 0xff}) {
            std::string changed = blob;
            changed[i] = static_cast<char>(value);
            damaged.push_back(changed);
        }
    int refused = 0;
    for (const std::string& bytes : damaged) {
        LightingContext context;
        // A refusal must leave the default context: no spotlight, distance 4, default illumination
        // mode.
        if (!lightingContextFromBytes(bytes, context)) {
            ++refused;
            EXPECT_FALSE(context.lightSource.isSpotLight());
            EXPECT_EQ(context.lightSource.getDistance(), 4.0f);
            EXPECT_EQ(context.illumMode, IllumMode());
            continue;
        }
        // An accepted blob gives a distance within 4 to 32.
        const float d = context.lightSource.getDistance();
        EXPECT_TRUE(d >= 4.0f && d <= 32.0f) << d;
    }
    // There are blob.size() prefixes, so the refusals must at least match that count.
    EXPECT_GE(refused, static_cast<int>(blob.size()));
}

// IllumMode is archived as its bit text inside a string element; reading text with other
// characters throws invalid_argument and leaves the target mode as it was.
TEST(IllumModeArchive, IsTheTextOfTheBitsAndRefusesOtherCharacters)
{
    for (const char* text : {"000", "001", "011", "111"}) {
        std::stringstream stream;
        {
            boost::archive::xml_oarchive out(stream);
            const IllumMode mode(text);
            out << boost::serialization::make_nvp("illumMode", mode);
        }
        EXPECT_NE(stream.str().find(std::string("<string>") + text + "</string>"), std::string::npos);
        boost::archive::xml_iarchive in(stream);
        IllumMode mode;
        in >> boost::serialization::make_nvp("illumMode", mode);
        EXPECT_EQ(mode, IllumMode(text));
    }
    std::stringstream stream;
    {
        boost::archive::xml_oarchive out(stream);
        const IllumMode mode("011");
        out << boost::serialization::make_nvp("illumMode", mode);
    }
    std::string text = stream.str();
    // A letter in place of the middle bit makes text that is no bit pattern.
    text.replace(text.find("011"), 3, "0a1");
    std::istringstream in(text);
    boost::archive::xml_iarchive archive(in);
    IllumMode mode("100");
    EXPECT_THROW(archive >> boost::serialization::make_nvp("illumMode", mode), std::invalid_argument);
    EXPECT_EQ(mode, IllumMode("100"));
}

} // namespace
