/*
 * Holds per-command replacement tooltip and status texts in a map and answers the tooltip
 * control's text requests from it. setCustomTooltip splits a command-string style text and stores
 * the pair. onNeedText finds the tool's command id and copies the tooltip into the notification's
 * fixed buffer, wide or converted. It then puts the status text into pane 0 of the main frame's
 * status bar.
 */
#include "CCustomTooltipToolbar.h"

#include "CFrameWnd.h"
#include "CStatusBar.h"
#include "CWinApp.h"
#include "CodePage.h"
#include "WinControlTypes.h"

#include <algorithm>

namespace {

// Copies text into a fixed tooltip buffer, cut to fit with its terminator.
template <typename Char, std::size_t N>
void copyCut(Char (&buffer)[N], const std::basic_string<Char>& text) {
    // At most N - 1 characters are copied, so the terminator always fits.
    const std::size_t count = std::min(text.size(), N - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = Char{};
}

// The tool's id: its window's control id for a tool registered by window.
UINT toolId(const NMHDR& header, UINT flags) {
    if (flags & TTF_IDISHWND)
        return static_cast<UINT>(GetDlgCtrlID(reinterpret_cast<HWND>(header.idFrom)));
    return static_cast<UINT>(header.idFrom);
}

} // namespace

// Notifications are matched by the tool's id, which for a tool registered
// by window is its handle: every id is taken, not only control ids.
BEGIN_MESSAGE_MAP(CCustomTooltipToolbar, CToolBar)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFFFFFFu, onNeedText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFFFFFFu, onNeedText)
END_MESSAGE_MAP()

CCustomTooltipToolbar::~CCustomTooltipToolbar() {
    releaseTooltipMap();
}

void CCustomTooltipToolbar::setCustomTooltip(UINT commandId, const std::wstring& text) {
    const std::size_t split = text.find(L'\n');
    if (split == std::wstring::npos) {
        setTooltipTexts(commandId, std::wstring(), text);
        return;
    }
    const std::size_t end = text.find(L'\n', split + 1);
    // Example: "Open file\nOpen\nMore" gives split 9 and end 14, so the tooltip is the 4
    // characters "Open" and the status text is "Open file".
    const std::size_t length = end == std::wstring::npos ? std::wstring::npos : end - split - 1;
    setTooltipTexts(commandId, text.substr(split + 1, length), text.substr(0, split));
}

void CCustomTooltipToolbar::setTooltipTexts(UINT commandId, const std::wstring& tooltip,
                                            const std::wstring& statusText) {
    m_customTips[commandId] = {tooltip, statusText};
}

void CCustomTooltipToolbar::clearCustomTooltips() {
    m_customTips.clear();
}

void CCustomTooltipToolbar::releaseTooltipMap() {
    m_customTips.clear();
}

BOOL CCustomTooltipToolbar::onNeedText(UINT, NMHDR* header, LRESULT* result) {
    const bool wide = header->code == TTN_NEEDTEXTW;
    const UINT flags = wide ? reinterpret_cast<NMTTDISPINFOW*>(header)->uFlags
                            : reinterpret_cast<NMTTDISPINFOA*>(header)->uFlags;
    std::wstring tooltip;
    std::wstring statusText;
    // An id of 0 skips the lookup and answers with empty texts.
    if (const UINT id = toolId(*header, flags)) {
        const auto entry = m_customTips.find(id);
        if (entry == m_customTips.end())
            return FALSE;
        tooltip = entry->second.first;
        statusText = entry->second.second;
    }
    if (wide)
        copyCut(reinterpret_cast<NMTTDISPINFOW*>(header)->szText, tooltip);
    else
        copyCut(reinterpret_cast<NMTTDISPINFOA*>(header)->szText, platform::wideTo1252(tooltip));
    if (result)
        *result = 0;
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // Without a main frame, or with a message bar that is not a CStatusBar, no status text is
    // shown.
    if (auto* statusBar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr)
        statusBar->SetPaneText(0, statusText.c_str(), TRUE);
    return TRUE;
}
