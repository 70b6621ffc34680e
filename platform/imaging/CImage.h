#pragma once
// A device-independent bitmap loaded from a BMP, JPEG or PNG file, with the
// memory layout of a DIB section: BMP files keep their bit depth and row
// order, other files become bottom-up images of 1, 4, 8, 24 or 32 bits.
// Rows are padded to 4 bytes; the pitch is negative for a bottom-up image
// and GetBits points at the top row, so that row y lies at
// GetBits() + y * GetPitch().

#include "Guid.h"
#include "WinTypes.h"

#include <vector>

#ifndef S_OK
#define S_OK static_cast<HRESULT>(0)
#define E_FAIL static_cast<HRESULT>(0x80004005u)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057u)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000Eu)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#endif

class CImage {
public:
    CImage() = default;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Replaces the image; on failure the object is empty.
    HRESULT Load(LPCTSTR fileName);
    // The format is taken from the file name's extension when it is GUID_NULL.
    HRESULT Save(LPCTSTR fileName, REFGUID guidFileType = GUID_NULL) const;
    void Destroy();

    bool IsNull() const { return m_bits.empty(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBPP() const { return m_bpp; }
    int GetPitch() const { return m_pitch; }
    void* GetBits();
    const void* GetBits() const;
    bool IsIndexed() const { return m_bpp <= 8 && !IsNull(); }
    int GetMaxColorTableEntries() const { return IsIndexed() ? 1 << m_bpp : 0; }
    // 0x00BBGGRR; an indexed pixel gives its colour-table entry.
    COLORREF GetPixel(int x, int y) const;

private:
    const BYTE* row(int y) const;

    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    int m_pitch = 0;
    bool m_alpha = false;
    std::vector<BYTE> m_bits;
    // Colour table as 0x00RRGGBB values.
    std::vector<DWORD> m_colors;
};
