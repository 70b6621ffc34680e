#pragma once
// The file open and save dialogs on Qt's own (non-native) file dialog.
//
// The dialog is a window of the dialog class holding the Qt file dialog. A
// child template (OFN_ENABLETEMPLATE, a program template by id) becomes a
// child dialog that fills the window; its control 1119, when it has one,
// marks where the file dialog goes, and its other controls move right or
// down when the file dialog needs more room than that. The child's
// procedure is the hook (OFN_ENABLEHOOK; a hook without a template gets an
// empty child): it receives WM_INITDIALOG with the OPENFILENAMEW, then
// WM_NOTIFY with an OFNOTIFYW for CDN_INITDONE, CDN_FOLDERCHANGE,
// CDN_SELCHANGE, CDN_TYPECHANGE and CDN_FILEOK (a non-zero answer keeps
// the dialog open). The dialog answers the CDM_ messages, and WM_COMMAND
// IDOK or IDCANCEL posted to it ends it as its own buttons do.
//
// The standard controls are found by their usual ids (1090 file-name
// label, 1148 file-name box, 1089 and 1136 file-type label and list, 1091
// and 1137 look-in label and list, 1120 the file list, IDOK, IDCANCEL):
// hidden windows of the dialog that follow the places of the Qt file
// dialog's parts, so that a child can line its controls up with them.

#include "WinCommonDialogs.h"
#include "WinControlTypes.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
    DWORD lStructSize = sizeof(OPENFILENAMEW);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    // Pairs of description and patterns ("*.bmp;*.jpg"), each ended by a
    // zero, the list ended by a second zero.
    LPCWSTR lpstrFilter = nullptr;
    LPWSTR lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;  // 1-based; 0 is taken as 1
    LPWSTR lpstrFile = nullptr;  // initial name in, chosen path out
    DWORD nMaxFile = 0;
    LPWSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCWSTR lpstrInitialDir = nullptr;
    LPCWSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCWSTR lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook = nullptr;
    LPCWSTR lpTemplateName = nullptr;
    void* pvReserved = nullptr;
    DWORD dwReserved = 0;
    DWORD FlagsEx = 0;
};
using OPENFILENAME = OPENFILENAMEW;
using LPOPENFILENAMEW = OPENFILENAMEW*;

struct OFNOTIFYW {
    NMHDR hdr;
    OPENFILENAMEW* lpOFN = nullptr;
    LPWSTR pszFile = nullptr;
};
using OFNOTIFY = OFNOTIFYW;
using LPOFNOTIFY = OFNOTIFYW*;

#define CDM_FIRST (WM_USER + 100)
#define CDM_GETSPEC (CDM_FIRST + 0)
#define CDM_GETFILEPATH (CDM_FIRST + 1)
#define CDM_GETFOLDERPATH (CDM_FIRST + 2)
#define CDM_SETCONTROLTEXT (CDM_FIRST + 4)
#define CDM_HIDECONTROL (CDM_FIRST + 5)
#define CDM_SETDEFEXT (CDM_FIRST + 6)

#define FNERR_BUFFERTOOSMALL 0x3003
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_DIALOGFAILURE 0xFFFF

// TRUE with the chosen path in lpstrFile; FALSE when cancelled (extended
// error 0) or failed (CommDlgExtendedError tells why).
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
DWORD CommDlgExtendedError();

inline BOOL GetOpenFileName(OPENFILENAMEW* ofn) { return GetOpenFileNameW(ofn); }
inline BOOL GetSaveFileName(OPENFILENAMEW* ofn) { return GetSaveFileNameW(ofn); }
