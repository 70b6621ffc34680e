#pragma once
// The grid's in-cell editors. CUGEditBase holds what every editor shares:
// the keys that end an edit or move it to a neighbouring cell (Tab, Enter,
// the arrows, Escape), the screening of typed characters through the
// control's and the data source's onEditKey, and handing the text back to
// the control (finishCellEdit) when the editor loses the focus. CUGEdit is
// the plain text editor: it also catches Escape before a hosting dialog
// sees it, shows the I-beam and grows over the neighbouring cells while its
// text gets longer than the cell.

#include "CGdiObject.h"
#include "ControlClasses.h"

class CUGCtrl;

// Control ids of the control's own editors.
#define UGID_EDIT 123
#define UGID_MASKEDEDIT 124

class CUGEditBase : public CEdit {
public:
    CUGEditBase();
    ~CUGEditBase() override;

    int getLastKey() const { return m_lastKey; }
    // Repaints the host window under the editor and the editor itself, so
    // that a themed editor, which paints no background of its own, shows
    // the cell beneath.
    void invalidateUnderEditor();

    int m_nextCol = 0;
    int m_nextRow = 0;
    int m_cancel = 0;
    int m_moveOn = 0;
    int m_lastKey = 0;
    CBrush m_nullBrush;
    CUGCtrl* m_ctrl = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Offers a character to the data source and the control; 0 drops it.
    int screenKey(UINT* key);
    // Themed: a transparent text background and no brush of its own.
    HBRUSH CtlColor(CDC* dc, UINT kind);
    DECLARE_MESSAGE_MAP()

private:
    LRESULT onKeyDown(UINT key, WPARAM wParam, LPARAM lParam);
    LRESULT onChar(WPARAM wParam, LPARAM lParam);
    LRESULT onSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT onKillFocus(WPARAM wParam, LPARAM lParam);
    // Ends the edit by giving the focus to the control; with moveOn the
    // control goes on editing (col, row) when the owner allows it.
    LRESULT leave(int cancel, int moveOn, int col, int row);
    void takeFocusBackLater();
    // With the visual styles switched on the editor paints the themed
    // cell and its text itself; false when the theme cannot draw, and the
    // edit then paints the plain way.
    bool paintThemed();
    void drawThemedLines(CDC& dc, const RECT& client);
};

class CUGEdit : public CUGEditBase {
public:
    // Returns the previous setting.
    int setAutoGrow(int on);
    void growToText();
    BOOL PreTranslateMessage(MSG* msg) override;

    int m_autoGrow = 1;
    int m_growThisEdit = 0;

protected:
    void OnSetFocus(CWnd* old);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnUpdate();
    DECLARE_MESSAGE_MAP()
};
