#pragma once
// The find and find-and-replace dialogs: modeless dialogs that report each
// button to their owner with the registered message FINDMSGSTRINGW, its
// lParam pointing at the caller's FINDREPLACEW with the texts and flags of
// the moment. Closing the dialog reports FR_DIALOGTERM and destroys it.
// CFindReplaceDialog is the framework's object over such a dialog; it is
// made with new and deletes itself when its window goes.
//
// RegisterWindowMessageW hands out one id per name (case-insensitive) from
// 0xC000 on, the same for every caller while the program runs.

#include "CDialog.h"
#include "Win32.h"

#define FINDMSGSTRINGW L"commdlg_FindReplace"

#define FR_DOWN 0x00000001u
#define FR_WHOLEWORD 0x00000002u
#define FR_MATCHCASE 0x00000004u
#define FR_FINDNEXT 0x00000008u
#define FR_REPLACE 0x00000010u
#define FR_REPLACEALL 0x00000020u
#define FR_DIALOGTERM 0x00000040u
#define FR_NOUPDOWN 0x00000400u
#define FR_NOMATCHCASE 0x00000800u
#define FR_NOWHOLEWORD 0x00001000u
#define FR_HIDEUPDOWN 0x00004000u
#define FR_HIDEMATCHCASE 0x00008000u
#define FR_HIDEWHOLEWORD 0x00010000u

// Ids of the dialogs' controls.
#define FR_ID_FINDTEXT 0x0480
#define FR_ID_REPLACETEXT 0x0481
#define FR_ID_WHOLEWORD 0x0410
#define FR_ID_MATCHCASE 0x0411
#define FR_ID_UP 0x0420
#define FR_ID_DOWN 0x0421
#define FR_ID_REPLACE 0x0400
#define FR_ID_REPLACEALL 0x0401

struct FINDREPLACEW {
    DWORD lStructSize = sizeof(FINDREPLACEW);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    DWORD Flags = 0;
    // Buffers of the caller, of wFindWhatLen and wReplaceWithLen characters
    // (terminating null included); they must outlive the dialog.
    LPWSTR lpstrFindWhat = nullptr;
    LPWSTR lpstrReplaceWith = nullptr;
    WORD wFindWhatLen = 0;
    WORD wReplaceWithLen = 0;
    LPARAM lCustData = 0;
    UINT_PTR (*lpfnHook)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    LPCWSTR lpTemplateName = nullptr;
};
using FINDREPLACE = FINDREPLACEW;
using LPFINDREPLACEW = FINDREPLACEW*;

UINT RegisterWindowMessageW(LPCWSTR name);
inline UINT RegisterWindowMessage(LPCWSTR name) { return RegisterWindowMessageW(name); }
// The dialog's window, or null when the structure is unusable (no owner, no
// search buffer, or no replace buffer for ReplaceTextW).
HWND FindTextW(FINDREPLACEW* fr);
HWND ReplaceTextW(FINDREPLACEW* fr);
inline HWND FindText(FINDREPLACEW* fr) { return FindTextW(fr); }
inline HWND ReplaceText(FINDREPLACEW* fr) { return ReplaceTextW(fr); }

class CFindReplaceDialog : public CDialog {
public:
    CFindReplaceDialog();

    // Makes the modeless dialog: the find dialog (findOnly) or the replace
    // dialog, starting with the texts given and the FR_* flags.
    BOOL Create(BOOL findOnly, LPCWSTR findWhat, LPCWSTR replaceWith = nullptr, DWORD flags = FR_DOWN,
                CWnd* parent = nullptr);
    // The dialog object behind a registered message's lParam.
    static CFindReplaceDialog* GetNotifier(LPARAM lParam);

    CString GetFindString() const { return m_findWhat; }
    CString GetReplaceString() const { return m_replaceWith; }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

    FINDREPLACEW m_fr;

protected:
    // The buttons are the dialog's own: they report to the owner.
    BOOL OnCommand(WPARAM, LPARAM) override { return FALSE; }
    void PostNcDestroy() override;

private:
    static constexpr int kTextLength = 128;
    wchar_t m_findWhat[kTextLength] = {};
    wchar_t m_replaceWith[kTextLength] = {};
};
