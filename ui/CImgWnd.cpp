/*
 * Paints through an off-screen buffer: the striped background first, then the image scaled by
 * placement.
 */
#include "CImgWnd.h"

#include "CMemDC.h"

BEGIN_MESSAGE_MAP(CImgWnd, CStaticImg)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CImgWnd::CImgWnd() {
    m_image.create(CSize(0, 0), 8);
}

CRect CImgWnd::placement(CSize picture, CSize client) {
    if (picture.cx == 0 || picture.cy == 0)
        return CRect(0, 0, 0, 0);
    // One factor for both axes keeps the aspect ratio. Example: picture 200x100 in client 400x400
    // gives min(2, 4) = 2, so 400x200 at x 0, y 100.
    const double scale = std::min(static_cast<double>(client.cx) / picture.cx, static_cast<double>(client.cy) / picture.cy);
    const int width = static_cast<int>(picture.cx * scale);
    const int height = static_cast<int>(picture.cy * scale);
    // When the picture fills an axis the offset is 0, so truncation never gives a negative margin.
    const int x = width < client.cx ? (client.cx - width) / 2 : 0;
    const int y = height < client.cy ? (client.cy - height) / 2 : 0;
    return CRect(x, y, x + width, y + height);
}

void CImgWnd::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // The buffer is not loaded from the window, but is copied out when dc is destroyed, which
    // happens before paint because it was declared later.
    Qz::CMemDC dc(&paint, false, true, false);
    drawStripedBackground(dc, client);
    const CRect target = placement(m_image.getSize(), client.Size());
    if (!target.IsRectEmpty())
        m_image.draw(&dc, target.TopLeft(), target.Size());
}
