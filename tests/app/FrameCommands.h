#pragma once
// What the tests of the main frame's commands share: a command-update
// object that records what an update handler made of an item, and a
// channel set of test channels without volume data.
#include "CCmdUI.h"
#include "CMenu.h"
#include "CglXYZ.h"
#include "VolChannelMngr.h"
#include "Win32.h"

#include <cstdint>
#include <vector>

namespace dravo::test {

// What an update handler made of a menu item or button.
class RecordingCmdUI : public CCmdUI {
public:
    RecordingCmdUI(UINT id, CMenu* menu)
    {
        m_nID = id;
        m_pMenu = menu;
    }
    void Enable(BOOL on) override
    {
        enabled = on != FALSE;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { checked = check != 0; }
    void SetRadio(BOOL on) override { checked = on != FALSE; }

    bool enabled = true;
    bool checked = false;
};

// Adds one channel set holding one channel per entry, active as given, and
// selects the first channel. The channels share one geometry.
inline void addTestChannels(VolChannelMngr& mngr, const std::vector<bool>& active)
{
    VolFileInfo file;
    file.fileName = L"scan";
    VolumeGeometryInfo geometry;
    geometry.originalDims = CglXYZ<std::int32_t>(512, 480, 1200);
    geometry.dims = CglXYZ<std::int32_t>(256, 240, 600);
    geometry.bytesPerVoxel = 1;
    VolChannelSet set(VolChannel(file), geometry);
    for (std::size_t i = 1; i < active.size(); ++i)
        set.addVolChannel(VolChannel(file));
    for (std::size_t i = 0; i < active.size(); ++i)
        set.getVolChannel(static_cast<int>(i)).setActive(active[i]);
    mngr.addSet(set);
    mngr.select(0);
}

// Makes the view validate its paints without drawing: test channels have
// no volume textures to draw with.
inline WNDPROC& viewProcedureBeforePaintsIgnored()
{
    static WNDPROC procedure = nullptr;
    return procedure;
}

inline LRESULT paintNothing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return CallWindowProcW(viewProcedureBeforePaintsIgnored(), hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
    return 0;
}

inline void ignoreViewPaints(HWND view)
{
    viewProcedureBeforePaintsIgnored() =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&paintNothing)));
}

} // namespace dravo::test
