// The grid control's shared lists: fonts, bitmaps (from resources or
// bitmap files), cell types and data sources, the cursors of the headings,
// and the parts a derived grid may replace.

#include "UGCtrl.h"

#include "CDC.h"
#include "DibApi.h"
#include "Files.h"
#include "GdiApi.h"
#include "Resources.h"
#include "TextApi.h"
#include "UGDataSource.h"
#include "UGGrid.h"
#include "UGCnrBtn.h"
#include "UGHScroll.h"
#include "UGHint.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "UGVScroll.h"
#include "UGTab.h"
#include "UGWindows.h"
#include "WinGdiConstants.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

// ---- fonts ---------------------------------------------------------------------

int CUGCtrl::addFont(const wchar_t* faceName, int height, int weight) {
    // Only the height, weight and face name are filled in; every other LOGFONTW field is zero, and
    // the request goes through the same matching of existing fonts as the longer forms.
    return addFontEx(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, faceName);
}

// Each argument is copied into a zero-initialised LOGFONTW. The integer flags are cut to BYTE, so
// an italic of 256 becomes 0.
int CUGCtrl::addFontEx(int height, int width, int escapement, int orientation, int weight, int italic, int underline,
                       int strikeOut, int charSet, int outPrecision, int clipPrecision, int quality,
                       int pitchAndFamily, const wchar_t* faceName) {
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfWidth = width;
    logFont.lfEscapement = escapement;
    logFont.lfOrientation = orientation;
    logFont.lfWeight = weight;
    logFont.lfItalic = static_cast<BYTE>(italic);
    logFont.lfUnderline = static_cast<BYTE>(underline);
    logFont.lfStrikeOut = static_cast<BYTE>(strikeOut);
    logFont.lfCharSet = static_cast<BYTE>(charSet);
    logFont.lfOutPrecision = static_cast<BYTE>(outPrecision);
    logFont.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    logFont.lfQuality = static_cast<BYTE>(quality);
    logFont.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // A face name of 32 or more wide characters would not fit lfFaceName with its terminator, so
    // it is dropped rather than cut short. A null name is treated the same way, and the face name
    // stays empty.
    if (faceName && std::wcslen(faceName) < 32)
        std::wcscpy(logFont.lfFaceName, faceName);
    return addFontIndirect(&logFont);
}

// Returns the index of an equal font already on the list, raising that entry's parameter, which
// counts its users. Otherwise it creates a new font with a count of 1. Returns -1 when the
// description is null, the list is absent or creation fails.
int CUGCtrl::addFontIndirect(const LOGFONTW* logFont) {
    if (!logFont || !m_fonts)
        return -1;
    // Every slot up to the capacity is scanned; empty slots and fonts whose description cannot be
    // read are skipped.
    for (int i = 0; i < m_fonts->entryCapacity(); ++i) {
        auto* font = static_cast<CFont*>(m_fonts->entryAt(i));
        LOGFONTW existing{};
        if (!font || !font->GetLogFont(&existing))
            continue;
        // Every numeric field and the face name, compared exactly (case too).
        if (std::memcmp(&existing, logFont, offsetof(LOGFONTW, lfFaceName)) == 0 &&
            std::wcsncmp(existing.lfFaceName, logFont->lfFaceName, 32) == 0) {
            // A second request for the same font shares the first object. Two addFont calls with
            // the same face, height and weight return one index and leave the count at 2, so
            // removeFont must run twice before that font is destroyed.
            m_fonts->setItemParam(i, m_fonts->getItemParam(i) + 1);
            return i;
        }
    }
    // The unique_ptr owns the font until the list accepts it, so a failed creation or addEntry
    // destroys it on return.
    auto font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(logFont))
        return -1;
    // addEntry receives the starting user count of 1. Only a non-negative index means the list
    // took the pointer, hence the release.
    const int index = m_fonts->addEntry(font.get(), 1);
    if (index >= 0)
        font.release();
    return index;
}

// Lowers the user count and destroys the font only when the count reaches zero. Returns 1 for an
// empty or out-of-range slot, otherwise 0.
int CUGCtrl::removeFont(int index) {
    auto* font = m_fonts ? static_cast<CFont*>(m_fonts->entryAt(index)) : nullptr;
    if (!font)
        return 1;
    // A count of 2 drops to 1 and returns without touching the font, so indexes and pointers
    // handed out earlier stay valid.
    const int users = m_fonts->getItemParam(index) - 1;
    if (users > 0) {
        m_fonts->setItemParam(index, users);
        return 0;
    }
    // Every sheet whose default font is the one about to be destroyed falls back to no default
    // font, so no sheet keeps a pointer to freed memory.
    for (auto& sheet : m_sheetInfos)
        if (sheet->m_defaultFont == font)
            sheet->m_defaultFont = nullptr;
    delete font;
    m_fonts->removeEntry(index);
    return 0;
}

// Destroys every font whatever its user count, empties the list and clears each sheet's default
// font. Returns 0 even when there is no list.
int CUGCtrl::deleteAllFonts() {
    if (!m_fonts)
        return 0;
    for (int i = 0; i < m_fonts->entryCapacity(); ++i)
        delete static_cast<CFont*>(m_fonts->entryAt(i));
    m_fonts->removeAllEntries();
    for (auto& sheet : m_sheetInfos)
        sheet->m_defaultFont = nullptr;
    return 0;
}

// Null when the list is absent or the slot is empty; the font stays owned by the list.
CFont* CUGCtrl::getFont(int index) const { return m_fonts ? static_cast<CFont*>(m_fonts->entryAt(index)) : nullptr; }

// Only the current sheet's information receives the font, and ownership does not change here. A
// null font is refused with 1 and the old default stays.
int CUGCtrl::setDefaultFont(CFont* font) {
    if (!font)
        return 1;
    m_info->m_defaultFont = font;
    return 0;
}

// An empty or unknown index reaches setDefaultFont as null and so yields 1.
int CUGCtrl::setDefaultFontByIndex(int index) { return setDefaultFont(getFont(index)); }

// ---- bitmaps -----------------------------------------------------------------------

namespace {

// Little-endian readers for the header fields; p must point at 4 (or 2) readable bytes.
std::uint32_t u32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Reinterpreting the unsigned value lets a height with its top bit set read as negative, the mark
// of a top-down bitmap.
std::int32_t s32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }

// Reads the whole file when it is no larger than a bitmap can be.
bool readFile(const wchar_t* fileName, std::vector<std::uint8_t>& bytes) {
    // A 256 MiB ceiling: larger or negative-sized files are refused before any memory is reserved.
    constexpr std::uint64_t kMaxFile = 256ull << 20;
    HANDLE file = CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && static_cast<std::uint64_t>(size.QuadPart) <= kMaxFile;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        // An empty file counts as read with zero bytes, and addBitmapFromBytes then refuses it as
        // too short. Any short read fails.
        DWORD read = 0;
        ok = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                               read == bytes.size());
    }
    CloseHandle(file);
    return ok;
}

} // namespace

// A bitmap resource holds the bytes of a bitmap file (other image formats
// are not read here).
int CUGCtrl::addBitmap(UINT resourceId, const wchar_t* resourceName) {
    // Only numeric resource identifiers are looked up; passing any name fails with -1.
    if (resourceName)
        return -1;  // resources are found by number only
    // The resource bytes are copied into a vector and parsed exactly like a file's contents, so
    // they must begin with the 14-byte file header and its signature.
    const auto blob = platform::findResourceBlob(2, resourceId);
    if (!blob)
        return -1;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(blob->data());
    return addBitmapFromBytes(std::vector<std::uint8_t>(bytes, bytes + blob->size()));
}

// Returns -1 for a null name or a file that cannot be read in full, otherwise whatever
// addBitmapFromBytes returns.
int CUGCtrl::addBitmapFromFile(const wchar_t* fileName) {
    std::vector<std::uint8_t> file;
    if (!fileName || !readFile(fileName, file))
        return -1;
    return addBitmapFromBytes(file);
}

// The headers are checked against the bytes before anything is made: the
// "BM" signature, a 40-byte (or larger) information header, a known bit
// count, uncompressed pixels (or bit fields with their masks), and a colour
// table and pixel rows that lie inside the file.
int CUGCtrl::addBitmapFromBytes(const std::vector<std::uint8_t>& file) {
    if (!m_bitmaps)
        return -1;
    const std::uint64_t fileSize = file.size();
    // 14 bytes of file header plus a 40-byte information header is the smallest input that can be
    // parsed.
    if (fileSize < 14 + 40 || file[0] != 'B' || file[1] != 'M')
        return -1;
    const std::uint8_t* p = file.data();
    // Offsets and sizes are widened to 64 bits, so the later sums of offsets, table sizes and row
    // sizes cannot wrap.
    const std::uint64_t pixelOffset = u32(p + 10);
    const std::uint64_t headerSize = u32(p + 14);
    if (headerSize < 40 || 14 + headerSize > fileSize)
        return -1;
    const std::int64_t width = s32(p + 18);
    const std::int64_t height = s32(p + 22);
    const unsigned planes = u16(p + 26);
    const unsigned bits = u16(p + 28);
    const std::uint32_t compression = u32(p + 30);
    const std::uint64_t usedColours = u32(p + 46);
    // Width must be positive and height non-zero, both at most 32768 in size. A negative height is
    // accepted as a top-down bitmap, with its magnitude used as the row count.
    if (planes != 1 || width <= 0 || width > 32768 || height == 0 || height > 32768 || height < -32768)
        return -1;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return -1;
    // Bit fields are honoured only at 16 or 32 bits per pixel. Any other compression, run-length
    // encoding included, is refused.
    const bool bitFields = compression == BI_BITFIELDS && (bits == 16 || bits == 32);
    if (compression != BI_RGB && !bitFields)
        return -1;
    std::uint64_t tableBytes = 0;
    // At 1, 4 or 8 bits a colour table follows the header: its used-colour count, or 2^bits when
    // that count is 0, times 4 bytes. An 8-bit bitmap with 0 used colours has a 1024-byte table,
    // and a count above 2^bits is refused.
    if (bits <= 8) {
        const std::uint64_t maxColours = 1ull << bits;
        if (usedColours > maxColours)
            return -1;
        tableBytes = (usedColours ? usedColours : maxColours) * 4;
    } else if (bitFields) {
        tableBytes = headerSize >= 52 ? 0 : 12;  // the masks follow a 40-byte header
    }
    const std::uint64_t tableEnd = 14 + headerSize + tableBytes;
    // Each row is padded to a multiple of 4 bytes. A 10-pixel 24-bit row has 240 bits, rounded up
    // to 256, which is 32 bytes.
    const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    const std::uint64_t pixelBytes = rowBytes * rows;
    // The table must end inside the file, the pixels must start after it, and all rows must fit
    // between the pixel offset and the end. The subtraction cannot wrap because pixelOffset is
    // first checked to be at most fileSize.
    if (tableEnd > fileSize || pixelOffset < tableEnd || pixelOffset > fileSize || pixelBytes > fileSize - pixelOffset)
        return -1;
    // Header and colour table (or masks) as one BITMAPINFO; pixels apart.
    std::vector<std::uint8_t> infoBytes(p + 14, p + tableEnd);
    auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
    // biSize is forced to 40 so the copied header is read as a plain BITMAPINFOHEADER.
    info->bmiHeader.biSize = 40;
    // With a longer header only its first 40 bytes are kept, followed by the three 12-byte masks
    // when bit fields are used, then the colour table.
    if (headerSize > 40) {
        // Keep only the 40-byte header; bit-field masks of a longer header
        // move to where a 40-byte header expects them.
        std::vector<std::uint8_t> compact(p + 14, p + 14 + 40);
        if (bitFields)
            compact.insert(compact.end(), p + 14 + 40, p + 14 + 52);
        // For a 124-byte header over an 8-bit bitmap with a full table, the compact copy is 40
        // plus 1024 bytes.
        compact.insert(compact.end(), p + 14 + headerSize, p + tableEnd);
        infoBytes.swap(compact);
        // The swap replaced the buffer, so the pointer is taken again before biSize is written.
        info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
        info->bmiHeader.biSize = 40;
    }
    const void* pixels = p + pixelOffset;
    // The cell area's device context is used when its window exists, otherwise the screen's. Each
    // is released the same way it was obtained.
    CDC* dc = m_cellArea && m_cellArea->GetSafeHwnd() ? m_cellArea->GetDC() : nullptr;
    HDC hdc = dc ? dc->GetSafeHdc() : ::GetDC(nullptr);
    // CBM_INIT builds the bitmap from the pixel data at once, so the vector of file bytes is not
    // needed after this call.
    HBITMAP handle = CreateDIBitmap(hdc, &info->bmiHeader, CBM_INIT, pixels, info, DIB_RGB_COLORS);
    if (dc)
        m_cellArea->ReleaseDC(dc);
    else
        ::ReleaseDC(nullptr, hdc);
    if (!handle)
        return -1;
    // The CBitmap owns the handle once attached. As with fonts, it leaves the unique_ptr only when
    // the list accepts it.
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->Attach(handle);
    const int index = m_bitmaps->addEntry(bitmap.get());
    if (index >= 0)
        bitmap.release();
    return index;
}

// Returns 1 for an empty slot. Bitmaps carry no user count, so the bitmap is destroyed at once and
// any pointer from getBitmap now dangles.
int CUGCtrl::removeBitmap(int index) {
    auto* bitmap = m_bitmaps ? static_cast<CBitmap*>(m_bitmaps->entryAt(index)) : nullptr;
    if (!bitmap)
        return 1;
    delete bitmap;
    m_bitmaps->removeEntry(index);
    return 0;
}

// Destroys every bitmap and empties the list; returns 0 even when there is no list.
int CUGCtrl::deleteAllBitmaps() {
    if (!m_bitmaps)
        return 0;
    for (int i = 0; i < m_bitmaps->entryCapacity(); ++i)
        delete static_cast<CBitmap*>(m_bitmaps->entryAt(i));
    m_bitmaps->removeAllEntries();
    return 0;
}

CBitmap* CUGCtrl::getBitmap(int index) const {
    return m_bitmaps ? static_cast<CBitmap*>(m_bitmaps->entryAt(index)) : nullptr;
}

// ---- cell types ------------------------------------------------------------------------

CUGCellType* CUGCtrl::getCellTypeByIndex(int index) const {
    // Index 0, negative indices and empty slots all give the control's normal cell type, so
    // callers never receive null.
    if (index > 0 && m_cellTypes)
        if (auto* type = static_cast<CUGCellType*>(m_cellTypes->entryAt(index)))
            return type;
    return const_cast<CUGCellType*>(&m_normalType);
}

// Matches by pointer only; returns -1 when the type is not found or there is no list.
int CUGCtrl::findCellTypeIndex(CUGCellType* type) const { return m_cellTypes ? m_cellTypes->findPointer(type) : -1; }

// The built-in types are the control's own and are only taken off the list.
int CUGCtrl::deleteCellType(int index) {
    auto* type = m_cellTypes ? static_cast<CUGCellType*>(m_cellTypes->entryAt(index)) : nullptr;
    if (!type)
        return 1;
    m_cellTypes->removeEntry(index);
    // Indices 0 to 3 are only taken off the list. Every higher index is owned by the list and is
    // destroyed.
    if (index > 3)
        delete type;
    return 0;
}

// The cell's combined properties go into the shared scratch cell, so a nested call would overwrite
// them. A failed read, or a cell without its own cell-type property, yields the normal type.
CUGCellType* CUGCtrl::getCellTypeOfCell(int col, int row) {
    m_scratchCell.clearAll();
    if (readComposedCell(col, row, &m_scratchCell) != 0)
        return &m_normalType;
    if (m_scratchCell.hasProperty(CELLPROP_CELLTYPE))
        return getCellTypeByIndex(m_scratchCell.getCellTypeIndex());
    return &m_normalType;
}

// ---- data sources --------------------------------------------------------------------------

int CUGCtrl::addDataSource(CUGDataSource* source) {
    if (!source)
        return -1;
    source->setControl(this);
    // At most 63 sources are allowed besides the memory source answered at index 0.
    if (m_dataSourceCount >= 63)
        return -1;
    // Slot 0 of this table stays empty; getDataSource answers index 0 from the sheet's memory
    // source.
    if (m_dataSources.empty())
        m_dataSources.resize(16, nullptr);
    // The first free slot from 1 up is reused. With sources at 1 and 3 and slot 2 freed, the next
    // source gets 2; with no gap it takes count + 1.
    int index = 1;
    while (index <= m_dataSourceCount && m_dataSources[static_cast<std::size_t>(index)])
        ++index;
    // The table grows 16 slots at a time, keeping a slot free past the chosen index.
    if (index >= static_cast<int>(m_dataSources.size()) - 1)
        m_dataSources.resize(m_dataSources.size() + 16, nullptr);
    m_dataSources[static_cast<std::size_t>(index)] = source;
    // The count is the highest slot in use, not the number of sources.
    m_dataSourceCount = std::max(m_dataSourceCount, index);
    source->setSourceId(index);
    return index;
}

CUGDataSource* CUGCtrl::getDataSource(int index) const {
    // Index 0 names the current sheet's memory data source.
    if (index == 0)
        return m_info->m_memDataSource.get();
    // Slots inside the count may have been freed, so null can come back for them as well.
    if (index < 0 || index > m_dataSourceCount)
        return nullptr;
    return m_dataSources[static_cast<std::size_t>(index)];
}

int CUGCtrl::removeDataSource(int index) {
    if (index < 1 || index > m_dataSourceCount || !m_dataSources[static_cast<std::size_t>(index)])
        return 1;
    CUGDataSource* source = m_dataSources[static_cast<std::size_t>(index)];
    m_dataSources[static_cast<std::size_t>(index)] = nullptr;
    // The count drops by one only when the last slot is freed; emptied slots below it leave it
    // unchanged.
    if (index == m_dataSourceCount)
        --m_dataSourceCount;
    // Nothing may go on pointing at a source that left the table.
    for (auto& sheet : m_sheetInfos) {
        // A sheet that used the source falls back to its own memory source at index 0.
        if (sheet->m_dataSource == source) {
            sheet->m_dataSource = sheet->m_memDataSource.get();
            sheet->m_dataSourceIndex = 0;
        }
        // Columns are redirected after their sheet, so they take the sheet's data source as it now
        // stands.
        for (CUGColInfo& col : sheet->m_cols)
            if (col.dataSource == source)
                col.dataSource = sheet->m_dataSource;
    }
    return 0;
}

// Sets the current sheet's default source and points every one of its columns at it, overwriting
// earlier per-column choices. Returns 1 when the index has no source.
int CUGCtrl::setDefaultDataSource(int index) {
    CUGDataSource* source = getDataSource(index);
    if (!source)
        return 1;
    m_info->m_dataSource = source;
    m_info->m_dataSourceIndex = index;
    for (CUGColInfo& col : m_info->m_cols)
        col.dataSource = source;
    return 0;
}

// Returns 1 when there is no source and 2 when it reports fewer than 1 column. A negative row
// count leaves the rows unchanged while the columns are still set.
int CUGCtrl::setGridSizeFromDataSource(int index) {
    CUGDataSource* source = getDataSource(index);
    if (!source)
        return 1;
    const int cols = source->getColumnCount();
    if (cols < 1)
        return 2;
    setColumnCount(cols, 0);
    const int rows = source->getRowCount();
    if (rows >= 0)
        setRowCount(rows, 0);
    adjustLayout();
    return 0;
}

// The column must be below the current sheet's column count and the index must name a source;
// otherwise 1 is returned and nothing changes.
int CUGCtrl::setColumnDataSource(int col, int index) {
    CUGDataSource* source = getDataSource(index);
    if (col < 0 || col >= m_info->m_colCount || !source)
        return 1;
    m_info->m_cols[static_cast<std::size_t>(col)].dataSource = source;
    return 0;
}

// ---- cursors and replaceable parts -----------------------------------------------------------

int CUGCtrl::setNormalCursor(HCURSOR cursor) {
    // A null handle is refused with 1 and the current cursor is kept; the same holds for the two
    // sizing cursors.
    if (!cursor)
        return 1;
    m_info->m_arrowCursor = cursor;
    return 0;
}

int CUGCtrl::setSizeWECursor(HCURSOR cursor) {
    if (!cursor)
        return 1;
    m_info->m_sizeWECursor = cursor;
    return 0;
}

int CUGCtrl::setSizeNSCursor(HCURSOR cursor) {
    if (!cursor)
        return 1;
    m_info->m_sizeNSCursor = cursor;
    return 0;
}

template <typename T>
static int replacePart(T*& slot, T* replacement, CUGCtrl* ctrl, CUGGridInfo* info) {
    // Returns 1 for null or for the part already in place. Otherwise the old part is deleted, and
    // the new one takes its slot and is tied to this control and the current sheet's information.
    if (!replacement || replacement == slot)
        return 1;
    delete slot;
    slot = replacement;
    slot->m_ctrl = ctrl;
    slot->m_info = info;
    return 0;
}

int CUGCtrl::setCellAreaWindow(CUGGrid* wnd) { return replacePart(m_cellArea, wnd, this, m_info); }
int CUGCtrl::setTopHeadingWindow(CUGTopHdg* wnd) { return replacePart(m_topHeading, wnd, this, m_info); }
int CUGCtrl::setSideHeadingWindow(CUGSideHdg* wnd) { return replacePart(m_sideHeading, wnd, this, m_info); }
int CUGCtrl::setVScrollBarWindow(CUGVScroll* wnd) { return replacePart(m_vScrollBar, wnd, this, m_info); }
int CUGCtrl::setHScrollBarWindow(CUGHScroll* wnd) { return replacePart(m_hScrollBar, wnd, this, m_info); }
int CUGCtrl::setSheetTabsWindow(CUGTab* wnd) { return replacePart(m_sheetTabs, wnd, this, m_info); }

// The unique_ptr takes the new selection object and destroys the previous one before the new one
// is tied to the control.
int CUGCtrl::setMultiSelect(CUGMultiSelect* selection) {
    if (!selection)
        return 1;
    m_info->m_selection.reset(selection);
    selection->setControl(this, m_info);
    return 0;
}
