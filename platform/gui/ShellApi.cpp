/*
 * Keeps the data of file drops in a handle table and answers the shell drag-and-drop calls from
 * it. dropFiles looks from the window under the point up through its parents for one whose
 * extended style accepts files. It stores the file list and the client-relative point under a new
 * HDROP and posts WM_DROPFILES. The receiver reads that data with DragQueryFileW and
 * DragQueryPoint and releases it with DragFinish. DragAcceptFiles sets the style bit that
 * dropFiles looks for and turns Qt drop acceptance on or off for the window's widget.
 */
#include "ShellApi.h"

#include "HandleTable.h"
#include "InputTranslation.h"
#include "MessageApi.h"
#include "Win32.h"
#include "WindowApi.h"
#include "WindowInternals.h"
#include "WindowWidget.h"

#include <QWidget>

#include <algorithm>
#include <cwchar>
#include <memory>

namespace {

struct DropData {
    std::vector<std::wstring> files;
    POINT point{};
    bool inClient = false;
};

platform::HandleTable<DropData>& drops() {
    static platform::HandleTable<DropData> table(0x44);
    return table;
}

} // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
    // The style is read before the window check, but the value is used only when the window
    // exists.
    if (!IsWindow(hwnd))
        return;
    SetWindowLongW(hwnd, GWL_EXSTYLE,
                   static_cast<LONG>(accept ? (exStyle | WS_EX_ACCEPTFILES) : (exStyle & ~DWORD(WS_EX_ACCEPTFILES))));
    if (platform::Window* w = platform::findWindow(hwnd); w && w->widget)
        w->widget->setAcceptDrops(accept != FALSE);
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT maxCount) {
    const DropData* data = drop ? drops().find(drop) : nullptr;
    if (!data)
        return 0;
    // Index 0xFFFFFFFF asks for the file count, not a path.
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(data->files.size());
    if (index >= data->files.size())
        return 0;
    const std::wstring& file = data->files[index];
    if (!buffer)
        return static_cast<UINT>(file.size());
    // A maxCount of 0 leaves no room even for the terminator, so nothing is written.
    if (maxCount == 0)
        return 0;
    // At most maxCount - 1 characters are copied, then the terminator: a 10-character path with
    // maxCount 5 copies 4 and returns 4. The returned count excludes the terminator.
    const std::size_t n = std::min<std::size_t>(file.size(), maxCount - 1);
    std::wmemcpy(buffer, file.data(), n);
    buffer[n] = 0;
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    const DropData* data = drop ? drops().find(drop) : nullptr;
    if (!data || !point)
        return FALSE;
    *point = data->point;
    return data->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
    if (drop)
        drops().remove(drop);
}

namespace platform {

bool dropFiles(POINT screen, const std::vector<std::wstring>& files) {
    if (files.empty())
        return false;
    HWND target = WindowFromPoint(screen);
    while (target && !(static_cast<DWORD>(GetWindowLongW(target, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES))
        target = GetParent(target);
    if (!target)
        return false;
    auto data = std::make_unique<DropData>();
    data->files = files;
    data->point = screen;
    ScreenToClient(target, &data->point);
    RECT client;
    GetClientRect(target, &client);
    // inClient is false when the point falls outside the target's client area, for example on its
    // frame, or outside a parent found further up the chain.
    data->inClient = PtInRect(&client, data->point) != FALSE;
    const HDROP drop = drops().insert<HDROP>(std::move(data));
    // If posting fails, no receiver will ever call DragFinish, so the handle is freed here.
    if (!PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
        DragFinish(drop);
        return false;
    }
    return true;
}

} // namespace platform
