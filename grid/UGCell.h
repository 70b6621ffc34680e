/*
 * Declares the grid's cell: one value (text or a number, with a value kind) plus display and
 * behaviour properties, each paired with a bit in a single property word that records which
 * properties are set. The copy and merge members move properties between cells. saveCopy and
 * restoreCopy work against one owned saved cell. Cell types read these properties as they draw,
 * for instance alignment, border style and pen, colours, font, bitmap and theme kind.
 */
#pragma once
// CUGCell: the unit in which the grid moves cell data around, one value
// (text and/or number) plus independent display and behaviour properties.
// Every property has a bit in the property word; a getter of a property
// whose bit is clear answers the property's default.
//
// The cell owns its strings, its saved copy and its extra-memory block.
// Copying properties into another cell copies the saved copy and the block
// (never shares them), so every cell releases exactly what it holds.

#include "CString.h"
#include "WinGdiTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPen;
class CFont;
class CBitmap;
class CUGCellFormat;

// One bit per property, and a mask passed to hasProperty may combine several. No name is given
// here to 0x40000, 0x80000, 0x100000 or 0x400000.
#define CELLPROP_TEXT 0x1u
#define CELLPROP_MASK 0x2u
#define CELLPROP_LABEL 0x4u
#define CELLPROP_DATATYPE 0x8u
#define CELLPROP_TAG 0x10u
#define CELLPROP_CELLTYPE 0x20u
#define CELLPROP_CELLTYPESTYLE 0x40u
#define CELLPROP_TEXTCOLOR 0x80u
#define CELLPROP_BACKCOLOR 0x100u
#define CELLPROP_HLTEXTCOLOR 0x200u
#define CELLPROP_HLBACKCOLOR 0x400u
#define CELLPROP_BORDERSTYLE 0x800u
#define CELLPROP_BORDERPEN 0x1000u
#define CELLPROP_FONT 0x2000u
#define CELLPROP_BITMAP 0x4000u
#define CELLPROP_ALIGNMENT 0x8000u
#define CELLPROP_EXTRAMEMORY 0x10000u
#define CELLPROP_JOIN 0x20000u
#define CELLPROP_FORMAT 0x200000u
#define CELLPROP_STYLE 0x800000u
#define CELLPROP_READONLY 0x1000000u
#define CELLPROP_DECIMALS 0x2000000u
#define CELLPROP_NOLOCALEFORMAT 0x4000000u
#define CELLPROP_THEMEKIND 0x8000000u

// Values of the value kind. m_dataType starts at CELLDATA_STRING.
#define CELLDATA_STRING 1
#define CELLDATA_NUMBER 2
#define CELLDATA_BOOL 3
#define CELLDATA_DATETIME 4
#define CELLDATA_CURRENCY 5

class CUGCell {
public:
    CUGCell();
    CUGCell(const CUGCell& other);
    CUGCell& operator=(const CUGCell& other);
    // Virtual, so deleting through a CUGCell pointer, as m_savedCopy does, runs a derived cell's
    // destructor.
    virtual ~CUGCell();

    // Property word.
    int hasProperty(unsigned bits) const { return (m_propertyBits & bits) != 0 ? 1 : 0; }
    int clearProperty(unsigned bit);
    // Same operation as clearProperty: it forwards the bit and returns that result.
    int clearPropertyFlags(unsigned bit) { return clearProperty(bit); }
    // hasProperty answers 1 when any of the given bits is set, so hasProperty(CELLPROP_TEXT |
    // CELLPROP_MASK) is 1 with only the mask set. To require all of them, test the word from
    // getPropertyBits against the mask.
    unsigned getPropertyBits() const { return m_propertyBits; }
    int setPropertyBits(unsigned bits);

    // Text and value.
    int setCellText(const wchar_t* text);
    int appendText(const wchar_t* text);
    int getCellText(CString& text);
    // paintText pairs this pointer with getTextLength rather than wcslen for the count of
    // characters to draw.
    const wchar_t* getDisplayText();
    int getTextLength() const;
    int setNumericValue(double value);
    double getNumber() const;
    int getNumericValue(int* value) const;
    int getNumericValue(long* value) const;
    int getNumericValue(float* value) const;
    int getNumericValue(double* value) const;
    int setBoolValue(int flag);
    int getBoolValue() const;
    int setDateTimeValue(int second, int minute, int hour, int day, int month, int year);
    int getDateTimeValue(int* second, int* minute, int* hour, int* day, int* month, int* year) const;
    int setValueKind(int kind);
    int getValueKind() const;

    // Static, so they need no cell. Their results go out through the pointers they are given.
    static int parseNumber(const wchar_t* text, double* value);
    static int parseBool(const wchar_t* text, int* flag);
    static int parseDateTime(const wchar_t* text, int* second, int* minute, int* hour, int* day, int* month,
                             int* year);

    // Mechanical accessors.
    int setLabelString(const wchar_t* text);
    const wchar_t* getLabelString() const;
    int getLabelString(CString& text) const;
    int setMask(const wchar_t* text);
    const wchar_t* getMask() const;
    int getMask(CString& text) const;
    int setCellTag(int tag);
    int getCellTag() const;
    int setDecimalPlaces(int decimals);
    int getDecimalPlaces() const;
    int setTextColor(COLORREF colour);
    COLORREF getTextColor() const;
    int setBackgroundColor(COLORREF colour);
    COLORREF getBackgroundColor() const;
    int setSelectedTextColor(COLORREF colour);
    COLORREF getSelectedTextColor() const;
    int setSelectedBackgroundColor(COLORREF colour);
    COLORREF getSelectedBackgroundColor() const;
    int setTextAlignment(short alignment);
    short getTextAlignment() const;
    int setBorderStyle(short style);
    short getBorderStyle() const;
    int setBorderPen(CPen* pen);
    CPen* getBorderPen() const;
    int setCellFont(CFont* font);
    CFont* getCellFont() const;
    int setCellTypeIndex(int index);
    int getCellTypeIndex() const;
    int setCellTypeStyle(int style);
    int getCellTypeStyle() const;
    int setReadOnlyFlag(int flag);
    int getReadOnlyFlag() const;
    int setCellBitmap(CBitmap* bitmap);
    CBitmap* getCellBitmap() const;
    int setCellFormat(CUGCellFormat* format);
    CUGCellFormat* getCellFormat() const;
    int setStyleCell(CUGCell* style);
    CUGCell* getStyleCell() const;
    int setJoinOrigin(int origin, int columnOffset, int rowOffset);
    int getJoinOrigin(int* origin, int* columnOffset, int* rowOffset) const;
    int setUseThemes(bool use);
    // No property bit stands behind this. CUGCellType::draw copies it into the type's own setting
    // unless the type has fixed that setting.
    bool getUseThemes() const { return m_useThemes; }
    int setThemeCellKind(int kind);
    // Reads the field directly, so it answers m_themeCellKind (16 on a new cell) even when
    // CELLPROP_THEMEKIND is clear.
    int getThemeCellKind() const { return m_themeCellKind; }
    void* getExtraMemory();
    int getExtraMemorySize() const;

    // Copying.
    int copyPropertiesTo(CUGCell* dest) const;
    int copyPropertiesFrom(const CUGCell* source);
    static int copyCellProperties(const CUGCell* source, CUGCell* dest);
    int mergePropertiesTo(CUGCell* dest) const;
    int mergePropertiesFrom(const CUGCell* source);
    int saveCopy();
    int restoreCopy();
    bool hasSavedCopy() const { return m_savedCopy != nullptr; }
    // Forgets the saved copy (a raw read starts without one).
    void dropSavedCopy() { m_savedCopy.reset(); }
    int releaseOwnedMemory();

    // Extra memory.
    void* allocExtraMemory(int size);
    int freeExtraMemory();

    // Whole cell.
    int clearAll();
    int resetToDefaults();

private:
    static void transferProperties(const CUGCell& source, CUGCell& dest);
    void formatNumberText();

    // At most one saved copy per cell, owned by the cell and held as a whole CUGCell.
    std::unique_ptr<CUGCell> m_savedCopy;
    unsigned m_propertyBits = 0;
    bool m_useThemes = true;
    CUGCellFormat* m_format = nullptr;
    // Held as a plain pointer, unlike m_savedCopy.
    CUGCell* m_style = nullptr;
    double m_number = 0.0;
    CString m_text;
    CString m_label;
    CString m_mask;
    short m_dataType = CELLDATA_STRING;
    int m_readOnly = 0;
    int m_tag = -1;
    int m_decimals = 0;
    int m_cellType = -1;
    int m_cellTypeStyle = -1;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    COLORREF m_hlTextColor = 0;
    COLORREF m_hlBackColor = 0;
    short m_borderStyle = 0;
    CPen* m_borderPen = nullptr;
    CFont* m_font = nullptr;
    CBitmap* m_bitmap = nullptr;
    // 1 is the bit UGCellType.h names UG_ALIGNLEFT. canOverflowCell still ignores it unless
    // CELLPROP_ALIGNMENT is set.
    short m_alignment = 1;
    // The extra-memory block. m_hasExtraMemory is a separate flag kept beside it.
    std::vector<unsigned char> m_extraMemory;
    bool m_hasExtraMemory = false;
    // The offsets are declared row first, but setJoinOrigin and getJoinOrigin take the column
    // offset before the row offset. Both start at -1.
    int m_joinOrigin = 0;
    int m_joinRowOffset = -1;
    int m_joinColOffset = -1;
    // paintBackground gives kinds 32, 64 and 128 a bumped edge, and paintText skips the background
    // for 0x8000 while themes are active.
    int m_themeCellKind = 16;
};
