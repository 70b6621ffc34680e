// The running message box: its modal loop, dialog procedure, timers and
// Ctrl+C copy (the building is in CXDialogTemplate.cpp).
#include "CXDialogTemplate.h"

#include "ClipboardApi.h"
#include "DialogApi.h"
#include "GdiApi.h"
#include "HelpApi.h"
#include "IconApi.h"
#include "InputApi.h"
#include "MenuApi.h"
#include "MessageApi.h"
#include "MessageBox.h"
#include "Module.h"
#include "PaintApi.h"
#include "RememberedAnswers.h"
#include "Win32.h"
#include "WindowApi.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace {

constexpr UINT_PTR kCountdownTimer = 1;
constexpr UINT_PTR kDelayTimer = 2;
constexpr UINT kTimedOut = 0x80000000u;

std::wstring windowText(HWND hwnd, int maxCount) {
    std::wstring text(static_cast<std::size_t>(maxCount) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), maxCount + 1)));
    return text;
}

bool isButtonClass(HWND hwnd) {
    wchar_t name[32]{};
    GetClassNameW(hwnd, name, 32);
    std::wstring lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return lower == L"button";
}

// The program's help file: its path with the extension replaced by ".hlp".
std::wstring helpFile() {
    const std::wstring path = platform::programPath();
    const auto dot = path.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : path.substr(0, dot) + L".hlp";
}

} // namespace

int CXDialogTemplate::display() {
    const std::vector<std::uint8_t> image = templateImage();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, image.size());
    void* locked = memory ? GlobalLock(memory) : nullptr;
    if (!locked) {
        if (memory)
            GlobalFree(memory);
        return XMB_NO_MEMORY;
    }
    std::memcpy(locked, image.data(), image.size());
    m_hwnd = CreateDialogIndirectParamW(nullptr, static_cast<LPCDLGTEMPLATE>(locked), m_owner, dialogProc,
                                        reinterpret_cast<LPARAM>(this));
    if (m_hwnd)
        runLoop();
    GlobalUnlock(memory);
    GlobalFree(memory);
    return m_result;
}

void CXDialogTemplate::runLoop() {
    // Modal as the layer's dialogs are: the window the box was asked from
    // (and the main window above a tool window) takes no input while it is up.
    // The program's close ends it with the answer that changes nothing.
    const auto endByClose = [this] {
        if (m_flags & HasCancel)
            endWith(IDCANCEL);
        else if (m_flags & OkOnly)
            endWith(IDOK);
        else
            endWith(GetDlgItem(m_hwnd, IDNO) ? IDNO : static_cast<int>(m_defaultId));
    };
    platform::ModalWindows waiting(m_owner ? GetAncestor(m_owner, GA_ROOT) : nullptr, endByClose);
    if (platform::ModalWindows::closing())
        endByClose();
    bool quit = false;
    WPARAM exitCode = 0;
    // A box destroyed from outside (with its owner) ends the loop too.
    while (!m_ended && IsWindow(m_hwnd)) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            quit = true;
            exitCode = msg.wParam;
            break;
        }
        if (msg.message == WM_KEYDOWN && copyHandler(msg))
            continue;
        if (IsDialogMessageW(m_hwnd, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (quit)
        PostQuitMessage(static_cast<int>(exitCode));
    waiting.handBackFrom(m_hwnd);
    DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
}

INT_PTR CXDialogTemplate::dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
        auto* box = reinterpret_cast<CXDialogTemplate*>(lParam);
        box->m_hwnd = hwnd;
        return box->onInitDialog();
    }
    auto* box = reinterpret_cast<CXDialogTemplate*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!box)
        return FALSE;
    switch (message) {
    case WM_TIMER:
        if (wParam == kCountdownTimer)
            box->onCountdownTick();
        else if (wParam == kDelayTimer)
            box->onDelayTick();
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        box->stopCountdown();
        return FALSE;
    case WM_COMMAND:
        box->onCommand(wParam);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        return box->onCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ERASEBKGND:
        if (!box->m_brush)
            return FALSE;
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, box->onEraseBackground(reinterpret_cast<HDC>(wParam)));
        return TRUE;
    default:
        return FALSE;
    }
}

// The icon control paints the icon on the box's ground and answers nothing
// else; its end still goes to the control so that the control's own state
// is released.
LRESULT CXDialogTemplate::iconProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<CXDialogTemplate*>(GetWindowLongPtrW(GetParent(hwnd), GWLP_USERDATA));
    if (!box || message == WM_NCDESTROY) {
        const WNDPROC previous = box ? box->m_previousIconProc : nullptr;
        return previous ? CallWindowProcW(previous, hwnd, message, wParam, lParam)
                        : DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // The control erases nothing: its ground is the box's own.
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, box->m_brush ? box->m_brush : GetSysColorBrush(COLOR_BTNFACE));
        DrawIcon(dc, 0, 0, box->m_icon);
        EndPaint(hwnd, &ps);
    }
    return 0;
}

BOOL CXDialogTemplate::onInitDialog() {
    setControlFonts();
    if (m_disable > 0) {
        m_buttonsWaiting = true;
        enableButtons(false);
        enableClose(false);
    }
    SetFocus(GetDlgItem(m_hwnd, static_cast<int>(m_defaultId)));
    if (!(m_flags & (HasCancel | OkOnly)))
        enableClose(false);
    if (m_icon) {
        HWND icon = GetDlgItem(m_hwnd, kIconId);
        m_previousIconProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(icon, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CXDialogTemplate::iconProc)));
    }
    if (m_style & MB_TOPMOST)
        SetWindowPos(m_hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (m_style & MB_SETFOREGROUND)
        SetForegroundWindow(m_hwnd);
    placeBox();
    if (m_countdown > 0)
        SetTimer(m_hwnd, kCountdownTimer, 1000, nullptr);
    if (m_disable > 0)
        SetTimer(m_hwnd, kDelayTimer, 1000, nullptr);
    SetForegroundWindow(m_hwnd);
    return FALSE;
}

void CXDialogTemplate::setControlFonts() {
    const auto font = reinterpret_cast<WPARAM>(m_font);
    SendDlgItemMessageW(m_hwnd, kTextId, WM_SETFONT, font, FALSE);
    for (int id = 1; id <= IDCUSTOM4; ++id)
        if (HWND control = GetDlgItem(m_hwnd, id))
            SendMessageW(control, WM_SETFONT, font, FALSE);
    SendDlgItemMessageW(m_hwnd, kHelpId, WM_SETFONT, font, FALSE);
    SendDlgItemMessageW(m_hwnd, kCheckBoxId, WM_SETFONT, font, FALSE);
    CheckDlgButton(m_hwnd, kCheckBoxId, BST_UNCHECKED);
    SendDlgItemMessageW(m_hwnd, kReportId, WM_SETFONT, font, FALSE);
}

// The answer buttons (ids 1 to 26); Help, Report and the check box stay usable.
void CXDialogTemplate::enableButtons(bool enable) {
    for (int id = 1; id <= IDCUSTOM4; ++id) {
        HWND control = GetDlgItem(m_hwnd, id);
        if (control && isButtonClass(control))
            EnableWindow(control, enable);
    }
}

void CXDialogTemplate::enableClose(bool enable) {
    EnableMenuItem(GetSystemMenu(m_hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void CXDialogTemplate::placeBox() {
    RECT box;
    GetWindowRect(m_hwnd, &box);
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    if (m_x || m_y) {
        SetWindowPos(m_hwnd, nullptr, m_x, m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (HWND parent = GetParent(m_hwnd)) {
        RECT p;
        GetWindowRect(parent, &p);
        SetWindowPos(m_hwnd, nullptr, (p.left + p.right) / 2 - w / 2, (p.top + p.bottom) / 2 - h / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Shows N, N - 1, ..., 1 on the default button and presses it one tick later.
void CXDialogTemplate::onCountdownTick() {
    if (m_countdown < 1) {
        KillTimer(m_hwnd, kCountdownTimer);
        SendMessageW(m_hwnd, WM_COMMAND, static_cast<WPARAM>(m_defaultId | kTimedOut), 0);
        return;
    }
    if (HWND button = GetDlgItem(m_hwnd, static_cast<int>(m_defaultId))) {
        if (!m_captionSaved) {
            m_savedCaption = windowText(button, 99);
            m_captionSaved = true;
        }
        SetWindowTextW(button, (m_savedCaption + L" = " + std::to_wstring(m_countdown)).c_str());
    }
    --m_countdown;
}

// The title counts the delay down; then the buttons become usable.
void CXDialogTemplate::onDelayTick() {
    if (m_disable < 1) {
        KillTimer(m_hwnd, kDelayTimer);
        m_buttonsWaiting = false;
        enableButtons(true);
        if (m_flags & (HasCancel | OkOnly))
            enableClose(true);
        SetWindowTextW(m_hwnd, m_caption.c_str());
        RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return;
    }
    SetWindowTextW(m_hwnd, (m_caption + L" " + std::to_wstring(m_disable)).c_str());
    --m_disable;
}

// A click anywhere on the box cancels the countdown for good.
void CXDialogTemplate::stopCountdown() {
    KillTimer(m_hwnd, kCountdownTimer);
    if (m_captionSaved)
        SetDlgItemTextW(m_hwnd, static_cast<int>(m_defaultId), m_savedCaption.c_str());
}

void CXDialogTemplate::onCommand(WPARAM wParam) {
    stopCountdown();
    const UINT id = LOWORD(wParam);
    if (id == IDCANCEL) {
        // Escape and the close box: only a box that has Cancel, or only OK,
        // can be closed without a button, and not while its buttons wait.
        if (m_buttonsWaiting)
            return;
        if (m_flags & HasCancel)
            endWith(IDCANCEL);
        else if (m_flags & OkOnly)
            endWith(IDOK);
        return;
    }
    if (id == 8 || id == kCheckBoxId)
        return;
    if (id == kHelpId) {
        const std::wstring file = helpFile();
        if (!file.empty())
            WinHelpW(m_hwnd, file.c_str(), m_helpContextId ? HELP_CONTEXT : HELP_PARTIALKEY,
                     m_helpContextId);
        return;
    }
    if (id == kReportId) {
        if (m_reportCallback)
            m_reportCallback(m_text.c_str(), m_reportData);
        return;
    }
    int result = static_cast<int>(static_cast<DWORD>(wParam));
    if (IsDlgButtonChecked(m_hwnd, kCheckBoxId) == BST_CHECKED) {
        result |= static_cast<int>(checkBoxKind() << 24);
        if (!m_valueName.empty())
            writeRememberedAnswer(m_registrySubKey.c_str(), rememberedAnswerName(m_valueName, m_valueNumber),
                                  static_cast<DWORD>(result));
    }
    endWith(result);
}

int CXDialogTemplate::passToHandler() {
    platform::MessageBoxRequest request{m_owner, m_text, m_caption, m_style, m_helpContextId, {}};
    for (const auto& item : m_items)
        if (item->kind() == CXDialogItem::Kind::Button && item->id() != kHelpId && item->id() != kReportId)
            request.buttons.push_back(static_cast<int>(item->id()));
    int result = platform::showMessageBox(request);
    if (!xmbAnswered(result))
        return result;
    const UINT checked = static_cast<UINT>(result) & XMB_CHECK_MASK;
    result &= ~static_cast<int>(XMB_CHECK_MASK);
    if (checked & (checkBoxKind() << 24) && xmbButton(result) != IDCANCEL) {
        result |= static_cast<int>(checkBoxKind() << 24);
        if (!m_valueName.empty())
            writeRememberedAnswer(m_registrySubKey.c_str(), rememberedAnswerName(m_valueName, m_valueNumber),
                                  static_cast<DWORD>(result));
    }
    return result;
}

void CXDialogTemplate::endWith(int result) {
    m_result = result;
    m_ended = true;
}

INT_PTR CXDialogTemplate::onCtlColorStatic(HDC dc, HWND control) {
    if (!m_brush)
        return FALSE;
    SetBkColor(dc, m_backgroundColour == XMB_NO_COLOUR ? GetSysColor(COLOR_WINDOW) : m_backgroundColour);
    SetTextColor(dc, m_textColour == XMB_NO_COLOUR ? GetSysColor(COLOR_WINDOWTEXT) : m_textColour);
    return GetDlgCtrlID(control) == static_cast<int>(kTextId) ? reinterpret_cast<INT_PTR>(m_brush) : FALSE;
}

// A button-face strip under a band of the background colour that reaches
// down to the text's bottom.
BOOL CXDialogTemplate::onEraseBackground(HDC dc) {
    RECT client;
    GetClientRect(m_hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT text;
    GetWindowRect(GetDlgItem(m_hwnd, kTextId), &text);
    MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&text), 2);
    RECT band{client.left, client.top, client.right, text.bottom};
    FillRect(dc, &band, m_brush);
    return TRUE;
}

// Ctrl+C while the box is the active window copies its title, text and
// button captions; the key is consumed whether or not that worked. Ctrl is
// read as it was when the key came (the key state of the queue), not as it
// is when the loop gets to the key.
bool CXDialogTemplate::copyHandler(const MSG& msg) {
    if (msg.wParam != 'C' || GetKeyState(VK_CONTROL) >= 0)
        return false;
    if (!IsWindow(m_hwnd) || GetActiveWindow() != m_hwnd || (msg.hwnd != m_hwnd && !IsChild(m_hwnd, msg.hwnd)))
        return false;
    platform::setClipboardText(clipboardText());
    return true;
}

std::wstring CXDialogTemplate::clipboardText() const {
    std::optional<std::wstring> message;
    if (HWND text = GetDlgItem(m_hwnd, kTextId))
        message = windowText(text, 4000);
    std::vector<std::wstring> buttons;
    for (HWND child = GetWindow(m_hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (isButtonClass(child))
            buttons.push_back(windowText(child, 199));
    return platform::messageBoxClipboardText(windowText(m_hwnd, 1000), message, buttons);
}
