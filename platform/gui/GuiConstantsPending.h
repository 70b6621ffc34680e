#pragma once
// Windows constants the window layer needs that the value layer
// (platform/win32) does not define yet. Move each one there when it gains it.

#include "WinTypes.h"

#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000

#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

#define HC_ACTION 0

#define CW_USEDEFAULT (static_cast<int>(0x80000000))

#define MAKEINTATOM(atom) (reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(atom))))

#ifndef ERROR
#define ERROR 0
#endif

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define XBUTTON1 0x0001
#define XBUTTON2 0x0002
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06

#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72

struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};

#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (static_cast<int>(0xFFFFFFFF))

#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
