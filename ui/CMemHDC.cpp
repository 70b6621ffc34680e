/*
 * Builds an off-screen bitmap the size of the target window's client area, selected into a memory
 * DC that shares the target's logical origin. The optional backup is a second CMemHDC loaded from
 * the target. flush copies the buffer out and restores it from the backup, and sync reloads either
 * side. The destructor flushes the whole area when copyOut was asked, then releases the backup,
 * bitmap and DC in that order.
 */
#include "CMemHDC.h"

#include "GdiApi.h"
#include "PaintApi.h"
#include "WindowApi.h"

namespace Qz {

CMemHDC::CMemHDC(HDC target, const bool& copyIn, const bool& copyOut, const bool& keepBackup)
    : m_targetDC(target), m_copyOut(copyOut ? TRUE : FALSE) {
    RECT client{};
    // A null target or a DC without a window leaves m_memDC null: an inert buffer.
    if (!target || !GetClientRect(WindowFromDC(target), &client))
        return;
    // The client rectangle starts at 0, 0, so right and bottom are its width and height.
    m_size = CSize(client.right, client.bottom);
    m_memDC = CreateCompatibleDC(target);
    if (!m_memDC)
        return;
    m_bitmap = CreateCompatibleBitmap(target, m_size.cx, m_size.cy);
    // A DC without a bitmap is kept; the destructor then deletes only the DC.
    if (!m_bitmap)
        return;
    m_oldBitmap = SelectObject(m_memDC, m_bitmap);
    // A scrolled target keeps its logical coordinates: the buffer's window
    // origin is the negated viewport origin.
    POINT viewport{0, 0};
    if (GetViewportOrgEx(target, &viewport)) {
        // Example: a target scrolled 120 down has viewport origin (0, -120), so the buffer's
        // window origin is (0, 120) and logical (0, 120) lands on buffer pixel 0, as on the
        // target.
        m_origin = CPoint(-viewport.x, -viewport.y);
        SetWindowOrgEx(m_memDC, m_origin.x, m_origin.y, nullptr);
    }
    if (copyIn)
        BitBlt(m_memDC, m_origin.x, m_origin.y, m_size.cx, m_size.cy, target, m_origin.x, m_origin.y, SRCCOPY);
    if (keepBackup)
        m_backup = std::make_unique<CMemHDC>(target, true, false, false);
}

CMemHDC::~CMemHDC() {
    if (!m_memDC)
        return;
    if (m_bitmap) {
        // The picture goes out before the backup is released and the bitmap deselected.
        if (m_copyOut)
            flush(m_origin, m_size);
        m_backup.reset();
        // The bitmap is deselected first, because GDI does not delete a bitmap still selected into
        // a DC.
        SelectObject(m_memDC, m_oldBitmap);
        DeleteObject(m_bitmap);
    }
    DeleteDC(m_memDC);
}

void CMemHDC::flush(const CPoint& origin, const CSize& size) {
    if (!m_memDC || !m_bitmap)
        return;
    // Both DCs share the logical origin, so the same coordinates address the same pixels.
    BitBlt(m_targetDC, origin.x, origin.y, size.cx, size.cy, m_memDC, origin.x, origin.y, SRCCOPY);
    if (m_backup && m_backup->getDC())
        BitBlt(m_memDC, origin.x, origin.y, size.cx, size.cy, m_backup->getDC(), origin.x, origin.y, SRCCOPY);
}

void CMemHDC::sync(const bool& fromTarget) {
    if (!m_memDC || !m_bitmap)
        return;
    if (fromTarget)
        BitBlt(m_memDC, m_origin.x, m_origin.y, m_size.cx, m_size.cy, m_targetDC, m_origin.x, m_origin.y, SRCCOPY);
    else if (m_backup && m_backup->getDC())
        BitBlt(m_backup->getDC(), m_origin.x, m_origin.y, m_size.cx, m_size.cy, m_memDC, m_origin.x, m_origin.y, SRCCOPY);
}

} // namespace Qz
