#include "MessageBoxDialog.h"

#include "GdiApi.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "PaintApi.h"
#include "TextApi.h"
#include "Win32.h"
#include "WinControlTypes.h"
#include "WindowApi.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cwctype>
#include <vector>

namespace platform {
namespace {

constexpr wchar_t kBoxClass[] = L"DravoMessageBox";
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 420;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

struct Box {
    const MessageBoxRequest* request = nullptr;
    HFONT font = nullptr;
    RECT textRect{};
    std::vector<HWND> buttons;
    int answer = 0;
    bool ended = false;
};

const wchar_t* buttonText(int id) {
    switch (id) {
    case IDOK: return L"OK";
    case IDCANCEL: return L"Cancel";
    case IDABORT: return L"&Abort";
    case IDRETRY: return L"&Retry";
    case IDIGNORE: return L"&Ignore";
    case IDYES: return L"&Yes";
    case IDNO: return L"&No";
    case IDTRYAGAIN: return L"&Try Again";
    case IDCONTINUE: return L"&Continue";
    default: return L"";
    }
}

// Escape and the close box answer Cancel where the set has one, OK in a
// box with only OK, and nothing otherwise (a yes/no question must be
// answered).
int escapeAnswer(UINT style) {
    const auto buttons = messageBoxButtons(style);
    if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end())
        return IDCANCEL;
    return buttons.size() == 1 ? buttons[0] : 0;
}

Box* boxOf(HWND hwnd) {
    return reinterpret_cast<Box*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void end(Box& box, int answer) {
    if (box.ended || answer == 0)
        return;
    box.answer = answer;
    box.ended = true;
}

// The standard icons, drawn at (x, y) in an em square of kIconSize.
void drawIcon(HDC dc, UINT icon, int x, int y) {
    COLORREF fill = RGB(0, 90, 200);
    COLORREF mark = RGB(255, 255, 255);
    const wchar_t* glyph = L"i";
    switch (icon) {
    case MB_ICONHAND: fill = RGB(210, 30, 30); glyph = nullptr; break;
    case MB_ICONQUESTION: glyph = L"?"; break;
    case MB_ICONEXCLAMATION: fill = RGB(250, 200, 20); mark = RGB(0, 0, 0); glyph = L"!"; break;
    default: break;
    }
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    if (icon == MB_ICONEXCLAMATION) {
        const POINT triangle[3] = {{x + kIconSize / 2, y + 1}, {x + kIconSize - 1, y + kIconSize - 2},
                                   {x, y + kIconSize - 2}};
        Polygon(dc, triangle, 3);
    } else {
        Ellipse(dc, x, y, x + kIconSize, y + kIconSize);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);

    if (!glyph) {
        HPEN cross = CreatePen(PS_SOLID, 4, mark);
        oldPen = SelectObject(dc, cross);
        MoveToEx(dc, x + 10, y + 10, nullptr);
        LineTo(dc, x + kIconSize - 10, y + kIconSize - 10);
        MoveToEx(dc, x + kIconSize - 10, y + 10, nullptr);
        LineTo(dc, x + 10, y + kIconSize - 10);
        SelectObject(dc, oldPen);
        DeleteObject(cross);
        return;
    }
    HFONT font = CreateFontW(-22, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, mark);
    RECT r{x, y + (icon == MB_ICONEXCLAMATION ? 4 : 0), x + kIconSize, y + kIconSize};
    DrawTextW(dc, glyph, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void paint(HWND hwnd, const Box& box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const UINT icon = box.request->style & MB_ICONMASK;
    if (icon)
        drawIcon(dc, icon, kMargin, kMargin);
    HGDIOBJ oldFont = SelectObject(dc, box.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT r = box.textRect;
    DrawTextW(dc, box.request->text.c_str(), -1, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT boxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Box* box = boxOf(hwnd);
    if (!box)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT:
        paint(hwnd, *box);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            end(*box, LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        end(*box, escapeAnswer(box->request->style));
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void registerBoxClass() {
    WNDCLASSW wc;
    if (GetClassInfoW(nullptr, kBoxClass, &wc))
        return;
    wc = WNDCLASSW();
    wc.lpfnWndProc = boxProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kBoxClass;
    RegisterClassW(&wc);
}

// Measures the text and lays out the box: icon and text side by side, the
// buttons in a centred row below them. Returns the client size.
SIZE layout(Box& box) {
    const MessageBoxRequest& request = *box.request;
    const int textLeft = kMargin + ((request.style & MB_ICONMASK) ? kIconSize + kMargin : 0);
    RECT text{0, 0, kMaxTextWidth, 0};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, box.font);
    DrawTextW(dc, request.text.empty() ? L" " : request.text.c_str(), -1, &text,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);

    const int textHeight = text.bottom - text.top;
    const int top = (request.style & MB_ICONMASK) ? kMargin + std::max(0, (kIconSize - textHeight) / 2) : kMargin;
    box.textRect = {textLeft, top, textLeft + text.right - text.left, top + textHeight};

    const int buttonCount = static_cast<int>(messageBoxButtons(request.style).size());
    const int rowWidth = buttonCount * kButtonWidth + (buttonCount - 1) * kButtonGap;
    const int width = std::max<int>(box.textRect.right + kMargin, rowWidth + 2 * kMargin);
    const int contentBottom = std::max<int>(box.textRect.bottom, (request.style & MB_ICONMASK) ? kMargin + kIconSize : 0);
    return {width, contentBottom + kMargin + kButtonHeight + kMargin};
}

HWND createBox(Box& box, HWND owner, int defaultAnswer) {
    registerBoxClass();
    const SIZE client = layout(box);
    RECT frame{0, 0, client.cx, client.cy};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner)
        GetWindowRect(owner, &area);
    const int x = area.left + (area.right - area.left - width) / 2;
    const int y = area.top + (area.bottom - area.top - height) / 2;
    HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME, kBoxClass, box.request->caption.c_str(), style, x, y, width,
                                height, owner, nullptr, nullptr, nullptr);
    if (!hwnd)
        return nullptr;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&box));

    const auto answers = messageBoxButtons(box.request->style);
    const int count = static_cast<int>(answers.size());
    int bx = (client.cx - (count * kButtonWidth + (count - 1) * kButtonGap)) / 2;
    const int by = client.cy - kMargin - kButtonHeight;
    for (int answer : answers) {
        const DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                  (answer == defaultAnswer ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                                  (box.buttons.empty() ? WS_GROUP : 0);
        HWND button = CreateWindowExW(0, L"Button", buttonText(answer), buttonStyle, bx, by, kButtonWidth,
                                      kButtonHeight, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(answer)),
                                      nullptr, nullptr);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
        box.buttons.push_back(button);
        bx += kButtonWidth + kButtonGap;
    }
    return hwnd;
}

// The box's keyboard interface, taken before the message is dispatched:
// Enter presses the focused button (else the default one), Escape answers
// as the close box does, Tab and the arrows move between the buttons, and a
// button's underlined letter presses it.
bool boxKey(HWND hwnd, Box& box, const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.hwnd != hwnd && !IsChild(hwnd, msg.hwnd)))
        return false;
    const HWND focus = GetFocus();
    const auto focused = std::find(box.buttons.begin(), box.buttons.end(), focus);
    const int vk = static_cast<int>(msg.wParam);
    switch (vk) {
    case VK_RETURN:
        end(box, focused != box.buttons.end() ? GetDlgCtrlID(focus) : defaultMessageBoxAnswer(box.request->style));
        return true;
    case VK_ESCAPE:
        end(box, escapeAnswer(box.request->style));
        return true;
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        const bool back = vk == VK_LEFT || vk == VK_UP || (vk == VK_TAB && GetKeyState(VK_SHIFT) < 0);
        const int count = static_cast<int>(box.buttons.size());
        const int at = focused != box.buttons.end() ? static_cast<int>(focused - box.buttons.begin()) : 0;
        SetFocus(box.buttons[static_cast<std::size_t>((at + (back ? count - 1 : 1)) % count)]);
        return true;
    }
    default:
        break;
    }
    if (GetKeyState(VK_CONTROL) < 0)
        return false;
    for (HWND button : box.buttons) {
        const int id = GetDlgCtrlID(button);
        const std::wstring text = buttonText(id);
        const auto amp = text.find(L'&');
        if (amp != std::wstring::npos && amp + 1 < text.size() &&
            static_cast<int>(std::towupper(text[amp + 1])) == vk) {
            end(box, id);
            return true;
        }
    }
    return false;
}

} // namespace

int runMessageBoxDialog(const MessageBoxRequest& request) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return answerOnStandardError(request);

    // The box is modal to the owner's top-level window; AfxMessageBox names
    // no owner and takes the window that is active.
    HWND owner = request.owner ? GetAncestor(request.owner, GA_ROOT) : GetActiveWindow();
    const int defaultAnswer = defaultMessageBoxAnswer(request.style);
    Box box;
    box.request = &request;
    box.font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg");
    HWND hwnd = createBox(box, owner, defaultAnswer);
    if (!hwnd) {
        DeleteObject(box.font);
        return answerOnStandardError(request);
    }
    const bool disabledOwner = owner && !EnableWindow(owner, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    SetActiveWindow(hwnd);
    for (HWND button : box.buttons) {
        if (GetDlgCtrlID(button) == defaultAnswer)
            SetFocus(button);
    }

    MSG msg;
    while (!box.ended && IsWindow(hwnd)) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // The quit is for the outer loop; the box ends as if closed.
            PostQuitMessage(static_cast<int>(msg.wParam));
            const int escape = escapeAnswer(request.style);
            end(box, escape ? escape : defaultAnswer);
            break;
        }
        if (boxKey(hwnd, box, msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The owner comes back before the box goes, so that activation returns
    // to it rather than to some other window.
    if (disabledOwner)
        EnableWindow(owner, TRUE);
    if (IsWindow(hwnd)) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    DeleteObject(box.font);
    return box.ended ? box.answer : escapeAnswer(request.style);
}

void installMessageBoxDialog() {
    setMessageBoxHandler(runMessageBoxDialog);
}

} // namespace platform
