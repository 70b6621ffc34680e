#pragma once
// Double buffering for paint handlers: an off-screen bitmap as large as the
// client area of the target DC's window, drawn into through a memory DC whose
// logical coordinates match the target's, and copied to the target in one
// blit when the buffer goes away.

#include "WinGeometry.h"
#include "WinTypes.h"

#include <memory>

namespace Qz {

class CMemHDC {
public:
    // copyIn: start from the target's pixels; copyOut: copy the picture to
    // the target on destruction; keepBackup: keep a snapshot of the target
    // that every flush restores the buffer from. A failure leaves an inert
    // buffer (getDC gives null).
    CMemHDC(HDC target, const bool& copyIn, const bool& copyOut, const bool& keepBackup);
    CMemHDC(const CMemHDC&) = delete;
    CMemHDC& operator=(const CMemHDC&) = delete;
    virtual ~CMemHDC();

    HDC getDC() const { return m_memDC; }
    // Copies the rectangle to the target, then restores it from the backup.
    void flush(const CPoint& origin, const CSize& size);
    // fromTarget: reload the whole buffer from the target; otherwise make
    // the current picture the backup.
    void sync(const bool& fromTarget);

private:
    HDC m_memDC = nullptr;
    HDC m_targetDC = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    CPoint m_origin;  // the target's client top-left in logical coordinates
    CSize m_size;
    BOOL m_copyOut = FALSE;
    std::unique_ptr<CMemHDC> m_backup;
};

} // namespace Qz
