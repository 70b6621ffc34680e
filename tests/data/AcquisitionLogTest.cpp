/*
 * Checks readAcquisitionInfo, which reads the log written beside a volume and, for micro-XRF
 * scans, replaces the volume's label, colour mark and position. Each test writes a log into a
 * temporary directory through readLog and compares the three outputs with the defaults that Result
 * and the seeded geometry start with, so an unchanged value shows the reader left it alone.
 */
#include "AcquisitionLog.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Defaults that a rejected log must leave in place; -1 as a COLORREF has its top byte set, which
// no RGB triple gives, and the position equals the one readLog seeds into the geometry.
struct Result {
    std::wstring label = L"scan";
    COLORREF mark = static_cast<COLORREF>(-1);
    CglXYZ<float> position{7.f, 8.f, 9.f};
};

// Reads a log with the given text, written under the file name on disk.
Result readLog(const std::string& text, const std::string& diskName = "scan.log")
{
    dravo::test::TempDir dir;
    dravo::test::writeFile(dir / diskName, text);
    // The volume is named scan and the directory ends in a slash; the Scan.LOG case expects the
    // reader to find a log whose name differs from scan.log only in case.
    VolFileInfo info{L"scan", imgFileBmp, dir.path().wstring() + L"/"};
    VolumeGeometryInfo geometry;
    geometry.position = CglXYZ<float>(7.f, 8.f, 9.f);
    Result r;
    readAcquisitionInfo(info, geometry, r.label, r.mark);
    r.position = geometry.position;
    return r;
}

TEST(AcquisitionLog, MicroXrfLogNamesColoursAndPlaces)
{
    const Result r = readLog("[Acquisition]\r\nMode=micro-XRF\r\nCharacteristic Lines=Fe K\r\n"
                             "Color Mark (RGB)=255 0 0\r\n[Registration with CT]\r\n"
                             "X shift in micron=1500\r\nY shift in micron=-250\r\n",
                             "Scan.LOG");
    EXPECT_EQ(r.label, L"Fe K");
    // Red 255 lands in the lowest byte of a COLORREF, so 255 0 0 reads as 0x0000FF.
    EXPECT_EQ(r.mark, 0x0000FFu);
    // Shifts are microns and become millimetres with their sign turned: X 1500 gives -1.5, Y -250
    // gives 0.25, and Z, not given, keeps 9.
    EXPECT_EQ(r.position, CglXYZ<float>(-1.5f, 0.25f, 9.f));
}

TEST(AcquisitionLog, OtherModesMissingFilesAndUnreadableValuesChangeNothing)
{
    const std::string rest = "Characteristic Lines=Fe K\r\nColor Mark (RGB)=255 0 0\r\n"
                             "[Registration with CT]\r\nX shift in micron=1500\r\n";
    // Mode has to match micro-XRF exactly, case included; a CT mode, no mode at all, or a binary
    // file each leave every default in place.
    for (const std::string& text : {"[Acquisition]\r\nMode=micro-xrf\r\n" + rest,
                                    "[Acquisition]\r\nMode=CT\r\n" + rest, "[Acquisition]\r\n" + rest,
                                    std::string("garbage\0\xff\xfe", 10)}) {
        const Result r = readLog(text);
        EXPECT_EQ(r.label, L"scan");
        EXPECT_EQ(r.mark, static_cast<COLORREF>(-1));
        EXPECT_EQ(r.position, CglXYZ<float>(7.f, 8.f, 9.f));
    }
    // No scan.log in the directory: the label keeps its default.
    const Result none = readLog("", "other.log");
    EXPECT_EQ(none.label, L"scan");

    // An unreadable colour and an unreadable X shift are skipped one by one while Z 2000 microns
    // still lands as -2; the label stays because there is no Characteristic Lines entry.
    const Result bad = readLog("[Acquisition]\r\nMode=micro-XRF\r\nColor Mark (RGB)=red\r\n"
                               "[Registration with CT]\r\nX shift in micron=12 um\r\nZ shift in micron=2000\r\n");
    EXPECT_EQ(bad.label, L"scan");
    EXPECT_EQ(bad.mark, static_cast<COLORREF>(-1));
    EXPECT_EQ(bad.position, CglXYZ<float>(7.f, 8.f, -2.f));
}

TEST(AcquisitionLog, LongLabelIsCutTo127Characters)
{
    // 200 characters are given and 127 kept; the label is cut, not rejected.
    const Result r = readLog("[Acquisition]\r\nMode=micro-XRF\r\nCharacteristic Lines=" + std::string(200, 'K') + "\r\n");
    EXPECT_EQ(r.label, std::wstring(127, L'K'));
}

} // namespace
