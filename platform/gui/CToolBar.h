#pragma once
// The toolbar: a row of buttons with images from one bitmap strip, and
// separators. A click sends WM_COMMAND with the button's id to the frame; a
// drop-down button sends TBN_DROPDOWN instead; check buttons keep their
// state. With CBRS_TOOLTIPS the button under the resting mouse shows the
// tooltip part of its command string (after "\n"), asked for with
// TTN_NEEDTEXT, which a derived class may answer first; with CBRS_FLYBY the
// frame's message line shows the first part while the mouse is over it.
//
// Stored form (resources): a TOOLBAR resource of text, "width height" of
// one image followed by the button ids in order, 0 for a separator ('#'
// starts a comment line); and a BITMAP resource of the same id holding the
// image strip (BMP or PNG), one image per non-separator button. Light grey
// (192, 192, 192) pixels of the strip are transparent.

#include "CControlBar.h"
#include "CImageList.h"

#include <vector>

class CToolBar;

// The toolbar's button operations, as messages to the toolbar window.
class CToolBarCtrl {
public:
    HWND m_hWnd = nullptr;
    CToolBar* m_pBar = nullptr;

    DWORD SetExtendedStyle(DWORD style) const;
    DWORD GetExtendedStyle() const;
    BOOL HideButton(int id, BOOL hide = TRUE) const;
    BOOL EnableButton(int id, BOOL enable = TRUE) const;
    BOOL CheckButton(int id, BOOL check = TRUE) const;
    BOOL PressButton(int id, BOOL press = TRUE) const;
    BOOL IsButtonEnabled(int id) const;
    BOOL IsButtonChecked(int id) const;
    BOOL IsButtonHidden(int id) const;
    int GetButtonCount() const;
    int CommandToIndex(UINT id) const;
    BOOL GetItemRect(int index, LPRECT rect) const;
    CImageList* GetImageList() const;
    HWND GetToolTips() const;
};

struct NMTOOLBARW {
    NMHDR hdr;
    int iItem = 0;  // the button's command id
    struct {
        int iBitmap = 0;
        int idCommand = 0;
        BYTE fsState = 0;
        BYTE fsStyle = 0;
        DWORD_PTR dwData = 0;
        INT_PTR iString = 0;
    } tbButton;
    int cchText = 0;
    LPWSTR pszText = nullptr;
    RECT rcButton{};
};
using NMTOOLBAR = NMTOOLBARW;
using LPNMTOOLBAR = NMTOOLBARW*;

class CToolBar : public CControlBar {
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
    // The buttons and image strip of a toolbar resource; FALSE (and the bar
    // unchanged) when either is missing or damaged.
    BOOL LoadToolBar(UINT nIDResource);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    // The image strip: images of the current image size side by side.
    BOOL SetBitmap(HBITMAP hbmImageWell);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    CToolBarCtrl& GetToolBarCtrl() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;

protected:
    struct Button {
        UINT id = 0;
        BYTE style = 0;  // TBSTYLE_* / BTNS_*
        BYTE state = TBSTATE_ENABLED;
        int image = -1;
    };
    std::vector<Button> m_buttons;
    CImageList m_images;
    CSize m_sizeImage{16, 15};
    CSize m_sizeButton{23, 22};
    DWORD m_dwCtrlStyle = 0;
    DWORD m_dwExStyle = 0;
    friend class CToolBarCtrl;
    int m_pressed = -1;  // the button held down, while the mouse is captured
    int m_hot = -1;
    HWND m_hWndToolTip = nullptr;
    mutable CToolBarCtrl m_ctrl;

    int buttonWidth(const Button& button) const;
    // The buttons' rectangles for a layout along bHorz.
    std::vector<CRect> buttonRects(BOOL bHorz) const;
    int buttonAt(CPoint point) const;
    void updateTools();
    void dropDown(int index);
    void setHot(int index);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The toolbar messages (TB_*) that the control answers.
    bool toolbarMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    DECLARE_MESSAGE_MAP()
};
