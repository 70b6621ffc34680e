/*
 * Checks the loader exceptions' messages. Those naming a file embed the wide path converted to
 * UTF-8, so what() can be turned back into the original wide text. The video-memory message picks
 * its wording from its two counts. Each exception keeps its own text, which survives copying and
 * catching as std::exception.
 */
#include "FileMngrAllocException.h"
#include "InconsistentDataInfoException.h"
#include "InsufficientVideoMemoryException.h"
#include "InvalidVxmFile.h"
#include "MemMngrAllocException.h"
#include "ReadFileException.h"
#include "ReadTiffInfoException.h"

#include "CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LoaderExceptions, Texts)
{
    // The path mixes an accented letter, a space and a CJK character, so the UTF-8 conversion is
    // exercised beyond ASCII.
    const std::wstring path = L"/data/Sc\u00e4n 01/\u6f22.tif";
    const std::string utf8 = platform::wideToUtf8(path);
    EXPECT_EQ(ReadFileException(path).what(), "The file '" + utf8 + "' could not be read.");
    EXPECT_EQ(ReadTiffInfoException(path).what(),
              "The info for the TIFF file '" + utf8 + "' could not be read.");
    EXPECT_EQ(InvalidVxmFile(path).what(), "The file '" + utf8 + "' is not a valid VXM file.");
    EXPECT_STREQ(FileMngrAllocException().what(), "Resources allocation by the file manager failed.");
    EXPECT_STREQ(MemMngrAllocException().what(), "Resources allocation by the memory manager failed.");
    EXPECT_STREQ(InconsistentDataInfoException().what(),
                 "The sizes of the selected volumes are inconsistent.");
    // One volume gives the singular wording. Three volumes with a second count of 0 give the
    // plural, and three with 1 give the "wasn't ... all" wording.
    EXPECT_STREQ(InsufficientVideoMemoryException(1, 1).what(),
                 "There's not enough video memory to load the selected volume.");
    EXPECT_STREQ(InsufficientVideoMemoryException(3, 0).what(),
                 "There's not enough video memory to load the selected volumes.");
    EXPECT_STREQ(InsufficientVideoMemoryException(3, 1).what(),
                 "There wasn't enough video memory to load all of the selected volumes.");
    EXPECT_EQ(platform::utf8ToWide(ReadFileException(path).what()),
              L"The file '" + path + L"' could not be read.");
}

TEST(LoaderExceptions, EachObjectOwnsItsText)
{
    ReadFileException a(L"a.bmp");
    ReadFileException b(L"b.bmp");
    // Building b and reading its text afterwards must not disturb the pointer taken from a.
    const char* first = a.what();
    (void)b.what();
    EXPECT_STREQ(first, "The file 'a.bmp' could not be read.");

    ReadTiffInfoException original(L"s.tif");
    ReadTiffInfoException copy = original;
    EXPECT_STREQ(copy.what(), original.what());

    try {
        throw ReadFileException(L"thrown.raw");
    } catch (const std::exception& e) {
        // Caught through the base class, what() still returns the derived text.
        EXPECT_STREQ(e.what(), "The file 'thrown.raw' could not be read.");
    }
}

} // namespace
