/*
 * Tests palette GDI objects: building one from a variable-length LOGPALETTE, reading its entries
 * back, selecting it into a memory DC and deleting it. The helper greys() returns the description
 * in a byte vector, which owns the memory the LOGPALETTE pointer points into. The second test
 * passes through the DC's stock default palette, the CDC/CPalette wrappers and the raw
 * SelectPalette call. It checks that a palette deleted while selected stays alive until it is
 * selected out.
 */
#include "CDC.h"
#include "PaletteApi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A logical palette of n grey entries.
std::vector<BYTE> greys(WORD n) {
    // The buffer is the header plus n entries. The vector must outlive any pointer cast from
    // data().
    std::vector<BYTE> bytes(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
    auto* p = reinterpret_cast<LOGPALETTE*>(bytes.data());
    p->palVersion = 0x300;
    p->palNumEntries = n;
    for (WORD i = 0; i < n; ++i)
        p->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
    return bytes;
}

TEST(Palettes, CreateRefusesBadDescriptionsAndKeepsTheEntries) {
    auto bytes = greys(256);
    auto* description = reinterpret_cast<LOGPALETTE*>(bytes.data());
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    description->palVersion = 0x200;
    EXPECT_EQ(CreatePalette(description), nullptr);
    description->palVersion = 0x300;
    HPALETTE palette = CreatePalette(description);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetObjectType(palette), DWORD{OBJ_PAL});
    WORD count = 0;
    // For a palette, GetObject writes the WORD count of its entries.
    EXPECT_EQ(GetObject(palette, sizeof count, &count), int(sizeof count));
    EXPECT_EQ(count, 256);
    PALETTEENTRY out[4] = {};
    // Asking for 4 entries from index 254 copies only the 2 that exist (254 and 255). So out[1]
    // holds entry 255, grey 255.
    EXPECT_EQ(GetPaletteEntries(palette, 254, 4, out), 2u);
    EXPECT_EQ(out[1].peRed, 255);
    // A zero count with a null buffer returns the palette's total number of entries.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_EQ(GetObjectType(palette), 0u);
}

// A DC starts with the default palette; selecting another returns the one
// before, and a selected palette outlives its DeleteObject until it is
// selected out again.
TEST(Palettes, SelectRealizeAndRestore) {
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ initial = GetCurrentObject(dc, OBJ_PAL);
    EXPECT_EQ(initial, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(dc), 20u);

    CPalette palette;
    // The temporary vector lives until the end of this full expression, so CreatePalette reads the
    // description before it is freed.
    ASSERT_TRUE(palette.CreatePalette(reinterpret_cast<const LOGPALETTE*>(greys(16).data())));
    EXPECT_EQ(palette.GetEntryCount(), 16);
    // Palettes go in through SelectPalette only.
    EXPECT_EQ(SelectObject(dc, static_cast<HGDIOBJ>(palette)), nullptr);
    {
        CDC wrapper;
        wrapper.Attach(dc);
        CPalette* old = wrapper.SelectPalette(&palette, FALSE);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(static_cast<HGDIOBJ>(*old), initial);
        EXPECT_EQ(wrapper.RealizePalette(), 16u);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), static_cast<HGDIOBJ>(palette));
        // Detached so the wrapper no longer holds dc when it leaves scope. DeleteDC at the end
        // releases it.
        wrapper.Detach();
    }
    // Detach hands the handle to the test, which deletes it explicitly below.
    const HGDIOBJ handle = palette.Detach();
    EXPECT_TRUE(DeleteObject(handle));
    EXPECT_EQ(GetObjectType(handle), DWORD{OBJ_PAL}); // still selected
    // Selecting the initial palette back returns the deleted one, and only then does the handle
    // lose its type.
    EXPECT_EQ(SelectPalette(dc, reinterpret_cast<HPALETTE>(initial), FALSE), reinterpret_cast<HPALETTE>(handle));
    EXPECT_EQ(GetObjectType(handle), 0u);
    EXPECT_EQ(RealizePalette(nullptr), GDI_ERROR);
    DeleteDC(dc);
}

} // namespace
