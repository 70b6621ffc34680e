/*
 * Draws and runs the toolbar without a native control: buttons live in m_buttons with a style byte
 * and a state byte each, buttonRects lays them out, and painting, hit testing, tooltips and item
 * rectangles all use that layout. Mouse handlers track the hot and pressed buttons and send
 * WM_COMMAND or a TBN_DROPDOWN notification to the dock site or parent. CToolBarCtrl's calls are
 * toolbar messages sent to the bar's own window, which WindowProc answers through toolbarMessage,
 * and the TBBS_* words of the older interface are packed from and unpacked into the two bytes.
 */
#include "CToolBar.h"

#include "CFrameWnd.h"
#include "ImageListApi.h"
#include "Resources.h"
#include "WinControlTypes.h"
#include "Win32.h"

#include <QImage>

#include <algorithm>
#include <cwchar>
#include <sstream>
#include <string>

namespace {

// A separator is this many pixels long along the bar in either orientation.
constexpr int kSeparatorWidth = 8;
constexpr int kArrowWidth = 14;       // the split arrow part of a drop-down button
constexpr int kWholeArrowWidth = 8;   // the arrow inside a whole drop-down button
// Strip pixels of this colour become transparent when the strip is added to the image list.
constexpr COLORREF kStripBackground = RGB(192, 192, 192);
// Upper limits on the button count and image side that LoadToolBar accepts from a layout resource.
constexpr int kMaxButtons = 1024;
constexpr int kMaxImageSide = 256;

// Update-handler object for one button; changes go through GetButtonStyle and SetButtonStyle so
// their repaint and relayout rules apply.
class ToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CToolBar*>(m_pOther);
        const UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex));
        bar->SetButtonStyle(static_cast<int>(m_nIndex), on ? style & ~TBBS_DISABLED : style | TBBS_DISABLED);
    }
    // check 1 sets checked, 2 indeterminate, anything else clears both; TBBS_CHECKBOX is always
    // added, so any button given a check state becomes a check box.
    void SetCheck(int check) override {
        auto* bar = static_cast<CToolBar*>(m_pOther);
        UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (check == 1)
            style |= TBBS_CHECKED;
        else if (check == 2)
            style |= TBBS_INDETERMINATE;
        bar->SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
    }
};

// The TBBS_* word of a button: style low, state high, disabled for not
// enabled.
UINT packStyle(BYTE style, BYTE state) {
    // Because the enabled bit is flipped, an enabled button with no other state packs to its style
    // byte alone, and unpackStyle flips it back, so packing then unpacking returns the same two
    // bytes.
    return style | (static_cast<UINT>(state ^ TBSTATE_ENABLED) << 16);
}
void unpackStyle(UINT packed, BYTE& style, BYTE& state) {
    style = static_cast<BYTE>(packed & 0xFF);
    state = static_cast<BYTE>(((packed >> 16) & 0xFF) ^ TBSTATE_ENABLED);
}

} // namespace

// ---- the control's operations as messages ----

DWORD CToolBarCtrl::SetExtendedStyle(DWORD style) const {
    // Each of these sends to the bar's own window, where WindowProc hands the message to
    // toolbarMessage; they work only once m_hWnd is set, which GetToolBarCtrl refreshes. This one
    // returns the old extended style.
    return static_cast<DWORD>(::SendMessageW(m_hWnd, TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(style)));
}
DWORD CToolBarCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(::SendMessageW(m_hWnd, TB_GETEXTENDEDSTYLE, 0, 0));
}
BOOL CToolBarCtrl::HideButton(int id, BOOL hide) const {
    // The flag goes in the low word of lParam, the only part toolbarMessage reads; wParam is the
    // command id, not a position.
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TB_HIDEBUTTON, static_cast<WPARAM>(id), MAKELONG(hide, 0)));
}
BOOL CToolBarCtrl::EnableButton(int id, BOOL enable) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELONG(enable, 0)));
}
BOOL CToolBarCtrl::CheckButton(int id, BOOL check) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TB_CHECKBUTTON, static_cast<WPARAM>(id), MAKELONG(check, 0)));
}
BOOL CToolBarCtrl::PressButton(int id, BOOL press) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TB_PRESSBUTTON, static_cast<WPARAM>(id), MAKELONG(press, 0)));
}
BOOL CToolBarCtrl::IsButtonEnabled(int id) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TB_ISBUTTONENABLED, static_cast<WPARAM>(id), 0));
}
BOOL CToolBarCtrl::IsButtonChecked(int id) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TB_ISBUTTONCHECKED, static_cast<WPARAM>(id), 0));
}
BOOL CToolBarCtrl::IsButtonHidden(int id) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TB_ISBUTTONHIDDEN, static_cast<WPARAM>(id), 0));
}
int CToolBarCtrl::GetButtonCount() const {
    return static_cast<int>(::SendMessageW(m_hWnd, TB_BUTTONCOUNT, 0, 0));
}
int CToolBarCtrl::CommandToIndex(UINT id) const {
    return static_cast<int>(::SendMessageW(m_hWnd, TB_COMMANDTOINDEX, id, 0));
}
// Unlike the other calls, index here is a button position.
BOOL CToolBarCtrl::GetItemRect(int index, LPRECT rect) const {
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
CImageList* CToolBarCtrl::GetImageList() const {
    // Null when there is no bar pointer or the bar has no image list yet, rather than an empty
    // list.
    return m_pBar && m_pBar->m_images.GetSafeHandle() ? &m_pBar->m_images : nullptr;
}
HWND CToolBarCtrl::GetToolTips() const {
    return m_pBar ? m_pBar->m_hWndToolTip : nullptr;
}

// ---- the bar ----

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CToolBar::CToolBar() {
    // One-pixel borders on every side; CreateEx keeps them when given an all-zero border
    // rectangle.
    SetBorders(1, 1, 1, 1);
    m_ctrl.m_pBar = this;
}

// The tooltip window made in CreateEx belongs to this object and is destroyed with it.
CToolBar::~CToolBar() {
    if (m_hWndToolTip)
        ::DestroyWindow(m_hWndToolTip);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
    m_dwCtrlStyle = dwCtrlStyle;
    // Create passes an all-zero rectangle, so borders change only for a rectangle with size or a
    // nonzero left or top.
    if (!rcBorders.IsRectEmpty() || rcBorders.left || rcBorders.top)
        SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    // CS_DBLCLKS makes double clicks arrive as such, for OnLButtonDblClk.
    const LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, nullptr, ::GetSysColorBrush(COLOR_BTNFACE));
    if (!createBarWindow(cls, nullptr, dwStyle | WS_CLIPSIBLINGS, CRect(), pParentWnd, nID))
        return FALSE;
    m_ctrl.m_hWnd = m_hWnd;
    // The tooltip is a popup owned by the bar; if creation fails it stays null, CreateEx still
    // succeeds and the bar runs without tips.
    m_hWndToolTip = ::CreateWindowExW(0, L"tooltips_class32", nullptr, WS_POPUP, 0, 0, 0, 0, m_hWnd, nullptr,
                                      nullptr, nullptr);
    return TRUE;
}

CToolBarCtrl& CToolBar::GetToolBarCtrl() const {
    // Refreshed on each call so the control wrapper always targets the bar's current window.
    m_ctrl.m_hWnd = m_hWnd;
    return m_ctrl;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    // The layout and the image strip are both looked up under the same resource id; either one
    // missing fails the load.
    const auto layout = platform::findResourceBlob(RT_TOOLBAR, nIDResource);
    const auto strip = platform::findResourceBlob(RT_BITMAP, nIDResource);
    if (!layout || !strip)
        return FALSE;
    // The layout is text: lines starting with '#' are skipped and every other word must be a whole
    // decimal number from 0 to 65535, or the load fails. The first two numbers are image width and
    // height, each 1 to 256; the rest are button ids, at most 1024.
    std::string text(reinterpret_cast<const char*>(layout->data()), layout->size());
    std::istringstream lines(text);
    std::string line;
    std::vector<long long> numbers;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            std::size_t used = 0;
            long long value = 0;
            try {
                value = std::stoll(word, &used);
            } catch (const std::exception&) {
                return FALSE;
            }
            // used must reach the end of the word, so "12x" fails even though it starts with a
            // number.
            if (used != word.size() || value < 0 || value > 0xFFFF)
                return FALSE;
            numbers.push_back(value);
        }
    }
    if (numbers.size() < 2 || numbers[0] < 1 || numbers[1] < 1 || numbers[0] > kMaxImageSide ||
        numbers[1] > kMaxImageSide || numbers.size() - 2 > kMaxButtons)
        return FALSE;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(strip->data()), static_cast<int>(strip->size())))
        return FALSE;
    // Converting to 32-bit RGB makes every scan line a run of 4-byte pixels, as the copy below
    // reads them.
    image = image.convertToFormat(QImage::Format_RGB32);
    const SIZE sizeImage{static_cast<int>(numbers[0]), static_cast<int>(numbers[1])};
    std::vector<UINT> ids(numbers.begin() + 2, numbers.end());
    const auto images = std::count_if(ids.begin(), ids.end(), [](UINT id) { return id != ID_SEPARATOR; });
    // One image per non-separator id, side by side: with 16 by 15 images and three buttons the
    // strip must be at least 48 wide and 15 high.
    if (image.height() < sizeImage.cy || image.width() < images * sizeImage.cx)
        return FALSE;
    // The strip as a GDI bitmap, top row first.
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(sizeImage.cy));
    // Only the top image-height rows are copied, at the strip's full width.
    for (int y = 0; y < sizeImage.cy; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy(row, row + image.width(), bits.begin() + static_cast<std::ptrdiff_t>(y) * image.width());
    }
    HBITMAP bitmap = ::CreateBitmap(image.width(), sizeImage.cy, 1, 32, bits.data());
    if (!bitmap)
        return FALSE;
    // Buttons are 7 pixels larger than images each way: 16 by 15 images give 23 by 22 buttons.
    SetSizes(SIZE{sizeImage.cx + 7, sizeImage.cy + 7}, sizeImage);
    // SetButtons runs only if SetBitmap succeeded; the bitmap is deleted either way.
    const BOOL ok = SetBitmap(bitmap) && SetButtons(ids.data(), static_cast<int>(ids.size()));
    ::DeleteObject(bitmap);
    return ok;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd)
        Invalidate();
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
    // The new list is built on its own, so a failure leaves the current images in place.
    CImageList images;
    if (!images.Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR32 | ILC_MASK, 0, 8))
        return FALSE;
    if (::ImageList_AddMasked(images, hbmImageWell, kStripBackground) < 0)
        return FALSE;
    m_images.DeleteImageList();
    m_images.Attach(images.Detach());
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

// Replaces all buttons; images are numbered over non-separators only, so ids A, separator, B give
// A image 0 and B image 1, and separators keep Button's default image.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button button;
        button.id = lpIDArray[i];
        if (button.id == ID_SEPARATOR)
            button.style = TBSTYLE_SEP;
        else
            button.image = image++;
        m_buttons.push_back(button);
    }
    // Tooltips are rebuilt so each tool covers its new button rectangle.
    updateTools();
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].id == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<std::size_t>(nIndex)].id : 0;
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    const Button& b = m_buttons[static_cast<std::size_t>(nIndex)];
    return packStyle(b.style, b.state);
}

// nStyle is a packed TBBS_* word as GetButtonStyle returns; a result equal to the current bytes
// returns before any repaint.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Button& b = m_buttons[static_cast<std::size_t>(nIndex)];
    BYTE style = 0;
    BYTE state = 0;
    unpackStyle(nStyle, style, state);
    // The press in progress is the control's own business.
    state = static_cast<BYTE>((state & ~TBSTATE_PRESSED) | (b.state & TBSTATE_PRESSED));
    if (b.style == style && b.state == state)
        return;
    // Only separator or drop-down style changes and hiding change a button's length, so only then
    // are tooltips rebuilt and the dock site asked to lay out again; other changes just repaint.
    const bool resized = ((b.style ^ style) & (TBSTYLE_SEP | TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN)) ||
                         ((b.state ^ state) & TBSTATE_HIDDEN);
    b.style = style;
    b.state = state;
    if (!m_hWnd)
        return;
    Invalidate();
    if (resized) {
        updateTools();
        if (m_pDockSite)
            m_pDockSite->DelayRecalcLayout();
    }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        iImage = -1;
        return;
    }
    const Button& b = m_buttons[static_cast<std::size_t>(nIndex)];
    nID = b.id;
    nStyle = packStyle(b.style, b.state);
    iImage = b.image;
}

// Id and image are stored first so the style call, and the tooltip rebuild after it, see the new
// id.
void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Button& b = m_buttons[static_cast<std::size_t>(nIndex)];
    b.id = nID;
    b.image = iImage;
    SetButtonStyle(nIndex, nStyle);
    updateTools();
    if (m_hWnd)
        Invalidate();
}

// With 23-pixel buttons and TBSTYLE_EX_DRAWDDARROWS set, a split drop-down button is 37 pixels
// long and a whole drop-down button 31; without that extended style both are 23.
int CToolBar::buttonWidth(const Button& button) const {
    if (button.state & TBSTATE_HIDDEN)
        return 0;
    if (button.style & TBSTYLE_SEP)
        return kSeparatorWidth;
    int width = m_sizeButton.cx;
    if ((button.style & TBSTYLE_DROPDOWN) && (m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS))
        width += (button.style & BTNS_WHOLEDROPDOWN) ? kWholeArrowWidth : kArrowWidth;
    return width;
}

// Buttons follow each other from the inside rectangle's near edge with no gaps. Vertically a
// button is at least the button width wide and the button height tall, a separator 8 tall, and a
// hidden button 0, so hidden buttons get empty rectangles that painting, hit testing and tooltips
// skip.
std::vector<CRect> CToolBar::buttonRects(BOOL bHorz) const {
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    std::vector<CRect> rects;
    int pos = bHorz ? inside.left : inside.top;
    for (const Button& b : m_buttons) {
        const int length = buttonWidth(b);
        if (bHorz)
            rects.emplace_back(pos, inside.top, pos + length, inside.top + m_sizeButton.cy);
        else
            rects.emplace_back(inside.left, pos, inside.left + std::max<int>(m_sizeButton.cx, length),
                               pos + (length ? ((b.style & TBSTYLE_SEP) ? kSeparatorWidth : m_sizeButton.cy) : 0));
        pos += bHorz ? length : rects.back().Height();
    }
    return rects;
}

// The bar counts as horizontal unless only CBRS_ORIENT_VERT is set; DoPaint, buttonAt and
// updateTools use the same test, so all agree on the layout.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (!lpRect)
        return;
    ::SetRectEmpty(lpRect);
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    *lpRect = buttonRects((m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_VERT))[static_cast<std::size_t>(nIndex)];
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    const std::vector<CRect> rects = buttonRects(bHorz);
    int length = 0;
    // length ends up as the far edge of the furthest button along the bar, the near borders before
    // it included.
    for (const CRect& r : rects)
        length = std::max<int>(length, bHorz ? r.right : r.bottom);
    // The buttons begin after the near borders; the far ones follow them.
    const CSize size = bHorz ? CSize(length - inside.right, m_sizeButton.cy + inside.top - inside.bottom)
                             : CSize(m_sizeButton.cx + inside.left - inside.right, length - inside.bottom);
    return stretched(size, bStretch, bHorz);
}

// Docked modes get the fixed layout, horizontal only for LM_HORZDOCK; floating and other modes go
// to the base class.
CSize CToolBar::CalcDynamicLayout(int nLength, DWORD nMode) {
    if (nMode & (LM_HORZDOCK | LM_VERTDOCK))
        return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
    return CControlBar::CalcDynamicLayout(nLength, nMode);
}

void CToolBar::DoPaint(CDC* pDC) {
    CControlBar::DoPaint(pDC);
    const BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_VERT);
    const std::vector<CRect> rects = buttonRects(horz);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        const CRect& r = rects[i];
        // Hidden buttons have empty rectangles and are not drawn.
        if (r.IsRectEmpty())
            continue;
        // A separator is a 2-pixel etched line across its middle, 2 pixels short of each end.
        if (b.style & TBSTYLE_SEP) {
            if (horz)
                pDC->Draw3dRect(r.left + r.Width() / 2 - 1, r.top + 2, 2, r.Height() - 4, shadow, light);
            else
                pDC->Draw3dRect(r.left + 2, r.top + r.Height() / 2 - 1, r.Width() - 4, 2, shadow, light);
            continue;
        }
        const bool enabled = (b.state & TBSTATE_ENABLED) != 0;
        const bool down = (b.state & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
        // Pressed or checked buttons are sunken and shift their image one pixel right and down;
        // checked ones are also filled with the highlight colour. A flat bar raises only the hot
        // enabled button; a non-flat bar raises every button that is not down.
        if (down) {
            pDC->Draw3dRect(&r, shadow, light);
            if (b.state & TBSTATE_CHECKED)
                pDC->FillSolidRect(r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 2, light);
        } else if (static_cast<int>(i) == m_hot && enabled) {
            pDC->Draw3dRect(&r, light, shadow);
        } else if (!(m_dwCtrlStyle & TBSTYLE_FLAT)) {
            pDC->Draw3dRect(&r, light, shadow);
        }
        // The image is centred in the button-size area, not the whole rectangle, so the arrow part
        // of a drop-down button stays clear: a 16-pixel image in a 23-pixel button starts 3 pixels
        // in.
        const int imageAreaWidth = m_sizeButton.cx;
        const int x = r.left + (imageAreaWidth - m_sizeImage.cx) / 2 + (down ? 1 : 0);
        const int y = r.top + (r.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
        if (b.image >= 0 && m_images.GetSafeHandle()) {
            if (enabled)
                ::ImageList_Draw(m_images, b.image, pDC->GetSafeHdc(), x, y, ILD_TRANSPARENT);
            else
                platform::drawImageDisabled(m_images, b.image, pDC->GetSafeHdc(), x, y);
        }
        if ((b.style & TBSTYLE_DROPDOWN) && (m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS)) {
            // A small triangle pointing down, in the arrow part.
            const int ax = r.right - ((b.style & BTNS_WHOLEDROPDOWN) ? kWholeArrowWidth : kArrowWidth) / 2 - 3;
            const int ay = r.top + r.Height() / 2 - 1;
            const COLORREF ink = ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
            for (int row = 0; row < 3; ++row)
                pDC->FillSolidRect(ax + row, ay + row, 5 - 2 * row, 1, ink);
            // The split arrow gets its own raised frame while the button is down or hot.
            if (!(b.style & BTNS_WHOLEDROPDOWN) && (down || static_cast<int>(i) == m_hot))
                pDC->Draw3dRect(r.right - kArrowWidth, r.top, kArrowWidth, r.Height(), light, shadow);
        }
    }
}

// Separators never count as hits; -1 means no button under the point.
int CToolBar::buttonAt(CPoint point) const {
    const BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_VERT);
    const std::vector<CRect> rects = buttonRects(horz);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (!(m_buttons[i].style & TBSTYLE_SEP) && rects[i].PtInRect(point))
            return static_cast<int>(i);
    }
    return -1;
}

void CToolBar::updateTools() {
    // Without a tooltip window there is nothing to rebuild. Every current id is deleted before
    // tools are added, so a rebuild does not leave two tools for one button.
    if (!m_hWndToolTip)
        return;
    const BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_VERT);
    const std::vector<CRect> rects = buttonRects(horz);
    // One tool per button, asking for its text when shown.
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        TOOLINFOW info;
        info.hwnd = m_hWnd;
        info.uId = m_buttons[i].id;
        ::SendMessageW(m_hWndToolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].style & TBSTYLE_SEP || rects[i].IsRectEmpty())
            continue;
        TOOLINFOW info;
        info.hwnd = m_hWnd;
        info.uId = m_buttons[i].id;
        info.rect = rects[i];
        // The callback text makes the tooltip send TTN_NEEDTEXTW each time it shows, which
        // OnNotify answers.
        info.lpszText = LPSTR_TEXTCALLBACKW;
        ::SendMessageW(m_hWndToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
}

void CToolBar::OnSize(UINT type, int cx, int cy) {
    CControlBar::OnSize(type, cx, cy);
    updateTools();
}

void CToolBar::setHot(int index) {
    if (index == m_hot)
        return;
    const int previous = m_hot;
    m_hot = index;
    Invalidate();
    // The message line shows what the button under the mouse does.
    if ((m_dwStyle & CBRS_FLYBY) && m_pDockSite) {
        // Leaving all buttons sends AFX_IDS_IDLEMESSAGE instead of a button id.
        const UINT id = index >= 0 ? m_buttons[static_cast<std::size_t>(index)].id : AFX_IDS_IDLEMESSAGE;
        if (index >= 0 || previous >= 0)
            m_pDockSite->SendMessage(WM_SETMESSAGESTRING, id);
    }
}

void CToolBar::OnMouseMove(UINT flags, CPoint point) {
    // Moves reach the tooltip only when the bar has CBRS_TOOLTIPS, while clicks in OnLButtonDown
    // are relayed whenever a tooltip exists.
    if (m_hWndToolTip && (m_dwStyle & CBRS_TOOLTIPS)) {
        MSG msg{m_hWnd, WM_MOUSEMOVE, flags, MAKELPARAM(point.x, point.y), 0, {}};
        ::SendMessageW(m_hWndToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    // With no button held the mouse only moves the hot mark, and leave tracking is renewed on
    // every move so OnMouseLeave can clear it.
    if (m_pressed < 0) {
        setHot(buttonAt(point));
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&track);
        return;
    }
    // While a button is held, it shows pressed only with the mouse over it.
    Button& b = m_buttons[static_cast<std::size_t>(m_pressed)];
    const BYTE state = buttonAt(point) == m_pressed ? (b.state | TBSTATE_PRESSED) : (b.state & ~TBSTATE_PRESSED);
    if (state != b.state) {
        b.state = state;
        Invalidate();
    }
}

void CToolBar::OnMouseLeave() {
    if (m_pressed < 0)
        setHot(-1);
}

void CToolBar::OnLButtonDown(UINT flags, CPoint point) {
    if (m_hWndToolTip) {
        MSG msg{m_hWnd, WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y), 0, {}};
        ::SendMessageW(m_hWndToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    const int index = buttonAt(point);
    if (index < 0) {
        // Off the buttons the bar itself is grabbed (docking drag).
        CControlBar::OnLButtonDown(flags, point);
        return;
    }
    Button& b = m_buttons[static_cast<std::size_t>(index)];
    // Disabled buttons swallow the click without starting a bar drag.
    if (!(b.state & TBSTATE_ENABLED))
        return;
    if (b.style & TBSTYLE_DROPDOWN) {
        CRect rect;
        GetItemRect(index, &rect);
        const bool split = (m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS) && !(b.style & BTNS_WHOLEDROPDOWN);
        // A whole drop-down, or any drop-down without TBSTYLE_EX_DRAWDDARROWS, opens on a click
        // anywhere; a split button opens only from its right 14 pixels, so with a 37-pixel
        // rectangle at 0 a click at x 23 or more opens it.
        if (!split || point.x >= rect.right - kArrowWidth) {
            dropDown(index);
            return;
        }
    }
    m_pressed = index;
    b.state |= TBSTATE_PRESSED;
    Invalidate();
    // Capture makes the release reach OnLButtonUp even when the mouse has left the bar.
    SetCapture();
}

void CToolBar::OnLButtonDblClk(UINT flags, CPoint point) {
    // A quick second click on a button is another click; elsewhere on the
    // bar it toggles docking.
    if (buttonAt(point) >= 0)
        OnLButtonDown(flags, point);
    else
        CControlBar::OnLButtonDblClk(flags, point);
}

void CToolBar::OnLButtonUp(UINT, CPoint point) {
    if (m_pressed < 0)
        return;
    // The press ends and capture is dropped before checking where the release happened, so a
    // release off the button cancels without a command.
    const int index = m_pressed;
    m_pressed = -1;
    Button& b = m_buttons[static_cast<std::size_t>(index)];
    b.state &= ~TBSTATE_PRESSED;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Invalidate();
    if (buttonAt(point) != index)
        return;
    if (b.style & TBSTYLE_CHECK) {
        // A check group button stays down once chosen; the others of its
        // group come up.
        if ((b.style & TBSTYLE_GROUP) == TBSTYLE_GROUP) {
            for (Button& other : m_buttons) {
                if ((other.style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
                    other.state &= ~TBSTATE_CHECKED;
            }
            b.state |= TBSTATE_CHECKED;
        } else {
            b.state ^= TBSTATE_CHECKED;
        }
    }
    const UINT id = b.id;
    // The command goes to the dock site when there is one, else the parent, with BN_CLICKED in the
    // high word and the bar's handle as lParam.
    CWnd* owner = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent();
    if (owner)
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

void CToolBar::dropDown(int index) {
    Button& b = m_buttons[static_cast<std::size_t>(index)];
    NMTOOLBARW info;
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = TBN_DROPDOWN;
    info.iItem = static_cast<int>(b.id);
    info.tbButton.iBitmap = b.image;
    info.tbButton.idCommand = static_cast<int>(b.id);
    info.tbButton.fsState = b.state;
    info.tbButton.fsStyle = b.style;
    GetItemRect(index, &info.rcButton);
    // The button is painted down at once, before the owner's handler runs, so it looks pressed
    // while the owner handles the notification.
    b.state |= TBSTATE_PRESSED;
    Invalidate();
    UpdateWindow();
    CWnd* owner = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent();
    if (owner)
        owner->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    // The button is found again by id because the handler may have changed or replaced the
    // buttons; if the id is gone nothing is reset.
    const int still = CommandToIndex(info.tbButton.idCommand);
    if (still >= 0) {
        m_buttons[static_cast<std::size_t>(still)].state &= ~TBSTATE_PRESSED;
        Invalidate();
    }
}

BOOL CToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Only TTN_NEEDTEXTW from this bar's own tooltip is handled here; every other notification
    // goes straight to the base class.
    if (!header || header->hwndFrom != m_hWndToolTip || header->code != TTN_NEEDTEXTW)
        return CControlBar::OnNotify(wParam, lParam, result);
    // A class of the program may answer first, then the frame; otherwise
    // the tip is the second part of the command's string.
    if (CControlBar::OnNotify(wParam, lParam, result))
        return TRUE;
    if (m_pDockSite && m_pDockSite->SendMessage(WM_NOTIFY, wParam, lParam))
        return TRUE;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    info->szText[0] = L'\0';
    const UINT id = static_cast<UINT>(header->idFrom);
    if (const auto text = platform::loadResourceString(id)) {
        // The tip is what follows the first newline, cut to fit szText: for the string "Open a
        // file\nOpen" the tip is "Open"; with no newline or no string it is empty.
        const std::size_t split = text->find(L'\n');
        if (split != std::wstring::npos) {
            const std::wstring tip = text->substr(split + 1);
            const std::size_t count = std::min<std::size_t>(tip.size(), std::size(info->szText) - 1);
            std::wmemcpy(info->szText, tip.c_str(), count);
            info->szText[count] = L'\0';
        }
    }
    info->lpszText = info->szText;
    if (result)
        *result = 0;
    return TRUE;
}

// Separators get no update; every other button is updated by index and id through ToolCmdUI.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    ToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<std::size_t>(i)];
        if (b.style & TBSTYLE_SEP)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = b.id;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

bool CToolBar::toolbarMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // wParam is a command id for every message here except TB_GETITEMRECT, where it is a position;
    // an unknown id makes setters and queries return FALSE.
    const int index = CommandToIndex(static_cast<UINT>(wParam));
    auto setState = [&](BYTE bit, bool on) {
        if (index < 0)
            return LRESULT{FALSE};
        const UINT style = GetButtonStyle(index);
        BYTE s = 0;
        BYTE st = 0;
        unpackStyle(style, s, st);
        st = on ? static_cast<BYTE>(st | bit) : static_cast<BYTE>(st & ~bit);
        // Going through SetButtonStyle keeps its repaint and relayout rules.
        SetButtonStyle(index, packStyle(s, st));
        return LRESULT{TRUE};
    };
    auto has = [&](BYTE bit) {
        return index >= 0 && (m_buttons[static_cast<std::size_t>(index)].state & bit) ? LRESULT{TRUE} : LRESULT{FALSE};
    };
    switch (message) {
    case TB_ENABLEBUTTON: result = setState(TBSTATE_ENABLED, LOWORD(lParam) != 0); return true;
    case TB_CHECKBUTTON: result = setState(TBSTATE_CHECKED, LOWORD(lParam) != 0); return true;
    case TB_PRESSBUTTON: result = setState(TBSTATE_PRESSED, LOWORD(lParam) != 0); return true;
    case TB_HIDEBUTTON: result = setState(TBSTATE_HIDDEN, LOWORD(lParam) != 0); return true;
    case TB_INDETERMINATE: result = setState(TBSTATE_INDETERMINATE, LOWORD(lParam) != 0); return true;
    case TB_ISBUTTONENABLED: result = has(TBSTATE_ENABLED); return true;
    case TB_ISBUTTONCHECKED: result = has(TBSTATE_CHECKED); return true;
    case TB_ISBUTTONHIDDEN: result = has(TBSTATE_HIDDEN); return true;
    case TB_BUTTONCOUNT: result = GetCount(); return true;
    // -1 when no button has the id.
    case TB_COMMANDTOINDEX: result = index; return true;
    case TB_GETITEMRECT: {
        const int at = static_cast<int>(wParam);
        result = FALSE;
        if (at >= 0 && at < GetCount() && lParam) {
            GetItemRect(at, reinterpret_cast<RECT*>(lParam));
            result = TRUE;
        }
        return true;
    }
    case TB_GETIMAGELIST: result = reinterpret_cast<LRESULT>(m_images.GetSafeHandle()); return true;
    // Returns the old extended style and replaces it whole; tools are rebuilt because
    // TBSTYLE_EX_DRAWDDARROWS changes drop-down lengths.
    case TB_SETEXTENDEDSTYLE: {
        result = static_cast<LRESULT>(m_dwExStyle);
        m_dwExStyle = static_cast<DWORD>(lParam);
        updateTools();
        Invalidate();
        return true;
    }
    case TB_GETEXTENDEDSTYLE: result = static_cast<LRESULT>(m_dwExStyle); return true;
    default: return false;
    }
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Only the 256 messages from WM_USER up are tried as toolbar messages; those toolbarMessage
    // does not know, and all others, go to the base class.
    if (message >= WM_USER && message < WM_USER + 0x100 && toolbarMessage(message, wParam, lParam, result))
        return result;
    return CControlBar::WindowProc(message, wParam, lParam);
}
