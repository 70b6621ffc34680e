/*
 * Builds the text of channel list items and sizes a combo box's drop-down to its widest item. The
 * width is measured in the list's own font, on the list window's device context.
 */
#include "VolChannelItems.h"

#include "ControlClasses.h"
#include "GdiApi.h"
#include "TextApi.h"

#include <algorithm>

std::wstring volChannelItemText(int singleIdx, const std::wstring& label)
{
    // For example, single index 0 with label "Bone" gives "1: Bone".
    return std::to_wstring(singleIdx + 1) + L": " + (label.empty() ? L"< no label >" : label);
}

void fitDroppedWidth(CComboBox& list)
{
    const int n = list.GetCount();
    if (n == 0) {
        list.SetDroppedWidth(0);
        return;
    }
    const HDC dc = ::GetDC(list.m_hWnd);
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(list.SendMessage(WM_GETFONT));
    // The list's font goes into the DC so the measured extents match what the list draws; with no
    // font set, the DC's default font measures.
    const HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    int widest = 0;
    for (int i = 0; i < n; ++i) {
        CString text;
        list.GetLBText(i, text);
        SIZE size{0, 0};
        ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
        widest = std::max(widest, static_cast<int>(size.cx + metrics.tmAveCharWidth));
    }
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(list.m_hWnd, dc);
    // For example, with a 17-pixel scroll bar and 2-pixel edges, a widest item of 120 pixels gives
    // a drop-down 141 pixels wide.
    list.SetDroppedWidth(
        static_cast<UINT>(widest + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXEDGE)));
}
