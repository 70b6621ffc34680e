#pragma once
// A window class whose procedure records every message, for the window
// layer's tests, and the Qt application they need (made once per process).

#include "GdiApi.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "MessagePump.h"
#include "PaintApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QString>

#include <functional>
#include <vector>

namespace guitest {

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages seen by windows of the recording classes, in order.
std::vector<Logged>& log();
// Only the given messages of the log, in order.
std::vector<UINT> messagesOf(const std::vector<UINT>& wanted, HWND hwnd = nullptr);
// Runs before the default handling; returning true ends the message with
// the result stored in *result.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT* result)>;
void setHandler(Handler handler);

// "Recorder" (with CS_DBLCLKS, white background) and "PlainRecorder".
LPCWSTR recorderClass();
LPCWSTR plainRecorderClass();

HWND createTopLevel(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE);
HWND createChild(HWND parent, int id, int x, int y, int width, int height,
                 DWORD style = WS_CHILD | WS_VISIBLE, LPCWSTR cls = nullptr);

// Input as the window system delivers it: Qt's own events, sent to the Qt
// widget Qt would pick (the one under the point; for keys, the window's own
// widget, which has the focus), rather than the layer's entry points.
void qtClick(HWND hwnd, int x, int y);  // client coordinates
void qtKey(HWND hwnd, int qtKey, const QString& text = {});

// The message pump of every window test.
using dravo::test::pump;
using dravo::test::pumpUntil;

} // namespace guitest
