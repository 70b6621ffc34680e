#include "MessageBoxDialog.h"

#include "ClipboardApi.h"
#include "DialogApi.h"
#include "GdiApi.h"
#include "IconApi.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "PaintApi.h"
#include "TextApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QApplication>
#include <QThread>

#include <algorithm>

namespace platform {
namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 420;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

struct Box {
    const MessageBoxRequest* request = nullptr;
    RECT textRect{};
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

// A box that the program's close ends (see ModalWindows) gives Escape's
// answer, and a question without one the answer that changes nothing: No,
// else Abort.
int closedAnswer(UINT style) {
    if (const int escape = escapeAnswer(style))
        return escape;
    const auto buttons = messageBoxButtons(style);
    for (int answer : {IDNO, IDABORT})
        if (std::find(buttons.begin(), buttons.end(), answer) != buttons.end())
            return answer;
    return defaultMessageBoxAnswer(style);
}

Box* boxOf(HWND dialog) {
    return reinterpret_cast<Box*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

HFONT fontOf(HWND dialog) {
    return reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
}

// The standard icon of the style's icon bits.
HICON standardIcon(UINT icon) {
    switch (icon) {
    case MB_ICONHAND: return LoadIconW(nullptr, IDI_HAND);
    case MB_ICONQUESTION: return LoadIconW(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return LoadIconW(nullptr, IDI_EXCLAMATION);
    default: return LoadIconW(nullptr, IDI_ASTERISK);
    }
}

void paint(HWND dialog, const Box& box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    const UINT icon = box.request->style & MB_ICONMASK;
    if (icon)
        DrawIcon(dc, kMargin, kMargin, standardIcon(icon));
    HGDIOBJ oldFont = SelectObject(dc, fontOf(dialog));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT r = box.textRect;
    DrawTextW(dc, box.request->text.c_str(), -1, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    EndPaint(dialog, &ps);
}

// Measures the text in the dialog's font and lays the box out in pixels:
// icon and text side by side, the buttons in a centred row below them, the
// box centred over its owner.
void layout(HWND dialog, Box& box) {
    const MessageBoxRequest& request = *box.request;
    const bool icon = (request.style & MB_ICONMASK) != 0;
    RECT text{0, 0, kMaxTextWidth, 0};
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, fontOf(dialog));
    DrawTextW(dc, request.text.empty() ? L" " : request.text.c_str(), -1, &text,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);

    const int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
    const int textHeight = text.bottom - text.top;
    const int top = icon ? kMargin + std::max(0, (kIconSize - textHeight) / 2) : kMargin;
    box.textRect = {textLeft, top, textLeft + text.right - text.left, top + textHeight};

    const int count = static_cast<int>(messageBoxButtons(request.style).size());
    const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    const int width = std::max<int>(box.textRect.right + kMargin, rowWidth + 2 * kMargin);
    const int contentBottom = std::max<int>(box.textRect.bottom, icon ? kMargin + kIconSize : 0);
    const int buttonTop = contentBottom + kMargin;
    int x = (width - rowWidth) / 2;
    for (int answer : messageBoxButtons(request.style)) {
        SetWindowPos(GetDlgItem(dialog, answer), nullptr, x, buttonTop, kButtonWidth, kButtonHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        x += kButtonWidth + kButtonGap;
    }

    RECT frame{0, 0, width, buttonTop + kButtonHeight + kMargin};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    const int cx = frame.right - frame.left;
    const int cy = frame.bottom - frame.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND owner = GetWindow(dialog, GW_OWNER))
        GetWindowRect(owner, &area);
    SetWindowPos(dialog, nullptr, std::max<int>(0, (area.left + area.right - cx) / 2),
                 std::max<int>(0, (area.top + area.bottom - cy) / 2), cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR boxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        Box* box = reinterpret_cast<Box*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        layout(dialog, *box);
        SetFocus(GetDlgItem(dialog, defaultMessageBoxAnswer(box->request->style)));
        return FALSE;
    }
    Box* box = boxOf(dialog);
    if (!box)
        return FALSE;
    switch (msg) {
    case WM_PAINT:
        paint(dialog, *box);
        return TRUE;
    case WM_COMMAND: {
        // Escape and the close box come as IDCANCEL, also to a box without
        // a Cancel button.
        const int id = LOWORD(wParam);
        const auto answers = messageBoxButtons(box->request->style);
        const int answer = id == IDCANCEL ? escapeAnswer(box->request->style) : id;
        if (answer && std::find(answers.begin(), answers.end(), answer) != answers.end())
            EndDialog(dialog, answer);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

DialogTemplate boxTemplate(const MessageBoxRequest& request) {
    DialogTemplate t;
    t.caption = request.caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.pointSize = 8;
    t.faceName = L"MS Shell Dlg";
    const int defaultAnswer = defaultMessageBoxAnswer(request.style);
    for (int answer : messageBoxButtons(request.style)) {
        DialogItem button;
        button.className = L"Button";
        button.id = static_cast<UINT>(answer);
        button.text = buttonText(answer);
        button.style = WS_VISIBLE | WS_TABSTOP | (answer == defaultAnswer ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                       (t.items.empty() ? WS_GROUP : 0);
        t.items.push_back(button);
    }
    return t;
}

// The box as text, as Ctrl+C copies it.
std::wstring boxText(const MessageBoxRequest& request) {
    std::vector<std::wstring> buttons;
    for (int answer : messageBoxButtons(request.style))
        buttons.push_back(buttonText(answer));
    return messageBoxClipboardText(request.caption, request.text, buttons);
}

// The dialog manager's keyboard (a button's underlined letter presses it,
// with or without Alt), and Ctrl+C copying the box's text, as message
// boxes do.
bool boxMessage(HWND dialog, MSG* msg) {
    const bool inBox = msg->hwnd == dialog || IsChild(dialog, msg->hwnd);
    if (msg->message == WM_KEYDOWN && inBox && msg->wParam == 'C' && GetKeyState(VK_CONTROL) < 0 &&
        GetKeyState(VK_MENU) >= 0) {
        setClipboardText(boxText(*boxOf(dialog)->request));
        return true;
    }
    return IsDialogMessageW(dialog, msg) != FALSE;
}

} // namespace

int runMessageBoxDialog(const MessageBoxRequest& request) {
    // Windows need the widget application and its thread.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return answerOnStandardError(request);

    // AfxMessageBox names no owner: the box belongs to the active window.
    HWND owner = modalOwner(request.owner);
    Box box;
    box.request = &request;
    HWND dialog = createDialog(boxTemplate(request), owner, boxProc, reinterpret_cast<LPARAM>(&box));
    if (!dialog)
        return answerOnStandardError(request);
    const INT_PTR answer = runModalDialog(dialog, owner, boxMessage, closedAnswer(request.style));
    DestroyWindow(dialog);
    if (answer > 0)
        return static_cast<int>(answer);
    // A quit ended the box: it answers as if closed.
    const int escape = escapeAnswer(request.style);
    return escape ? escape : defaultMessageBoxAnswer(request.style);
}

void installMessageBoxDialog() {
    setMessageBoxHandler(runMessageBoxDialog, true);
}

} // namespace platform
