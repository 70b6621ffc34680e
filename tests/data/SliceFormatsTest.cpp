/*
 * sliceFormatOfExtension finds a slice format by extension ignoring case, with "raw" and "isq"
 * both reading as raw; other spellings give null. sliceFormatOfType goes the other way.
 * sliceFileFilter builds the load dialog filter as description|pattern pairs: first all patterns
 * together, then one pair per extension, closed by "||".
 */
#include "SliceFormats.h"

#include <gtest/gtest.h>

TEST(SliceFormats, ExtensionsNameTheirTypesInAnyCase)
{
    const std::pair<const wchar_t*, int> cases[] = {
        {L"bmp", imgFileBmp}, {L"JPG", imgFileJpg}, {L"png", imgFilePng}, {L"Tif", imgFileTif},
        {L"raw", imgFileRaw}, {L"isq", imgFileRaw}, {L"dcm", imgFileDcm}, {L"vxm", imgFileVxm},
        {L"jpeg", 0},         {L"tiff", 0},         {L"", 0},             {L"bm", 0},
    };
    for (const auto& [ext, type] : cases) {
        const SliceFormat* format = sliceFormatOfExtension(ext);
        EXPECT_EQ(format ? static_cast<int>(format->type) : 0, type) << std::wstring(ext);
    }
    // The raw type maps back to "raw", not "isq".
    EXPECT_EQ(sliceFormatOfType(imgFileRaw)->extension, L"raw");
    EXPECT_EQ(sliceFormatOfType(0), nullptr);
}

TEST(SliceFormats, TheLoadVolumeFilterListsEveryFormatTogetherThenEachAlone)
{
    EXPECT_EQ(sliceFileFilter(),
              L"All supported files (.bmp;.jpg;.png;.tif;.vxm;.dcm;.raw;.isq)|*.bmp;*.jpg;*.png;*.tif;*.vxm;*.dcm;*.raw;"
              L"*.isq|BMP files (.bmp)|*.bmp|JPEG files (.jpg)|*.jpg|PNG files (.png)|*.png|TIFF files (.tif)|*.tif|"
              L"VXM files (.vxm)|*.vxm|DICOM files (.dcm)|*.dcm|RAW files (.raw)|*.raw|ISQ files (.isq)|*.isq||");
}
