#pragma once
// A toolbar whose tooltip and status-bar texts can be replaced per command
// at run time. A button with a replacement shows its tooltip text, and
// pane 0 of the main window's status bar shows its status text while the
// tooltip is up; every other button keeps the texts of its command string.

#include "CToolBar.h"

#include <map>
#include <string>
#include <utility>

class CCustomTooltipToolbar : public CToolBar {
public:
    CCustomTooltipToolbar() = default;
    ~CCustomTooltipToolbar() override;

    // text in the form of a command string: status text, "\n", tooltip.
    // Parts beyond the second are ignored; without a newline the tooltip is
    // empty.
    void setCustomTooltip(UINT commandId, const std::wstring& text);
    // Replaces an earlier pair for the command.
    void setTooltipTexts(UINT commandId, const std::wstring& tooltip, const std::wstring& statusText);
    // Every button shows its standard texts again.
    void clearCustomTooltips();
    // Frees every entry; run by the destructor before the toolbar's own.
    void releaseTooltipMap();

protected:
    // TTN_NEEDTEXTW and TTN_NEEDTEXTA for any tool: FALSE for a command
    // without a replacement, which lets the standard texts through.
    BOOL onNeedText(UINT id, NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // command id -> (tooltip, status text)
    std::map<UINT, std::pair<std::wstring, std::wstring>> m_customTips;
};
