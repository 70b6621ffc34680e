#pragma once
// Files dropped on a window. A window that accepts files (DragAcceptFiles,
// WS_EX_ACCEPTFILES), or the nearest of its parents that does, gets
// WM_DROPFILES with an HDROP for the local files of a desktop drop; the
// receiver reads it with DragQueryFileW and frees it with DragFinish.

#include "WinUserTypes.h"

void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFFFFFF the number of files; with a null buffer the length
// of the file's path; else copies the path and returns its length.
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT maxCount);
inline UINT DragQueryFile(HDROP drop, UINT index, LPWSTR buffer, UINT maxCount) {
    return DragQueryFileW(drop, index, buffer, maxCount);
}
// The drop point in the client coordinates of the receiving window; TRUE
// when it lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
