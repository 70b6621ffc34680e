#pragma once
// The plot in which the user shapes one curve of a channel's transfer
// function: the channel's histogram in grey, the other curves in their
// colours and the edited curve with a square marker at each knot. A press
// on a marker moves it, a press between markers inserts one, a marker
// dragged far off the window or double-clicked goes. Each change goes
// straight into the transfer function; the parent hears of it through
// UWM_TRANS_FUNCT_CHANGED, at most every 100 ms while a marker is dragged
// and always at the release. The histogram and the other curves are drawn
// once into a cached bitmap.

#include "CGdiObject.h"
#include "CWnd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CMenu;
class TransferFunction;
class TransFunctEditorHost;
class VolChannel;

class CTransFunctWnd : public CWnd {
public:
    // Hit tolerance and half the size of a marker, in pixels.
    static constexpr int tolerance = 5;
    // Shortest time between two notifications of a drag, in milliseconds.
    static constexpr DWORD notifyInterval = 100;

    // The context menu's commands.
    enum Command : UINT {
        cmdRemoveMarker = 40007,
        cmdResetActive = 40008,
        cmdResetAll = 40009,
        cmdLogHistogram = 40010,
        cmdUseSplines = 40011,
        cmdRgbFromColor = 40012
    };
    // The mouse states.
    enum MouseState : int { idle = 0, pressed = 1, doubleClicked = 2, menuOpen = 3 };

    // Which marker a client point hits: on marker index (yHit when within
    // the tolerance in y too), between index and index + 1, or nothing
    // (index == markers.size(), neither flag).
    struct Hit {
        std::size_t index = 0;
        bool between = false;
        bool yHit = false;
        bool onMarker(std::size_t n) const { return index < n && !between; }
    };
    static Hit hitTest(const std::vector<CPoint>& markers, CPoint point);

    CTransFunctWnd();
    ~CTransFunctWnd() override;

    void setHost(TransFunctEditorHost* host) { m_host = host; }

    // The channel's transfer function and histogram, editing curve type.
    void setVolChannel(VolChannel& channel, int type);
    void setTransFunct(TransferFunction* transFunct, const std::vector<std::uint64_t>& histogram, int type);
    void clear();
    void setActiveTransform(int type);
    void setRange(float lo, float hi);
    // After a size change.
    void updateLayout();
    void refresh();
    // Counts per bin; a largest count of 1 or less draws no bars.
    void setHistogram(const std::vector<std::uint64_t>& counts);

    // The knots of a curve of the transfer function as client pixels.
    std::vector<CPoint> getMarkerPoints(int type) const;
    CPoint transFunctToClient(float x, float y) const;
    std::pair<float, float> clientToTransFunct(CPoint point) const;

    // The context menu for a click at a client point, as it would open.
    // Selects the marker the point hits when it is an interior one.
    bool buildContextMenu(CPoint point, CMenu& menu);

    const std::vector<CPoint>& getMarkers() const { return m_markers; }
    int getSelected() const { return m_selected; }
    // Where a menu asked for from the keyboard (Shift+F10, the menu key)
    // opens, in client coordinates: at the selected marker (the one last
    // pressed), else at the window's top-left corner.
    CPoint keyboardMenuPoint() const;
    int getActiveType() const { return m_activeType; }
    int getMouseState() const { return m_mouseState; }
    bool isLogHistogram() const { return m_logHistogram; }
    bool hasHistogram() const { return m_hasHistogram; }
    std::pair<float, float> getRange() const { return {m_lo, m_hi}; }
    // The background cache exists (the histogram and inactive curves drawn).
    bool hasCachedBackground() const { return m_background.GetSafeHandle() != nullptr; }

    // The clock of the drag throttle; tests give their own.
    using TickSource = DWORD (*)();
    static void setTickSource(TickSource source);
    // Forgets the last released marker and the last drag notification.
    static void resetDragState();

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    // The placeholder static lets the mouse through; this window takes it.
    LRESULT OnNcHitTest(CPoint) { return HTCLIENT; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnContextMenu(CWnd* wnd, CPoint screenPoint);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    struct Box {
        float left;
        float width;
        float linHeight;
        float logHeight;
    };

    bool insertMarker(std::size_t i, CPoint point);
    void moveMarker(std::size_t i, CPoint point, bool notify);
    void removeMarker(std::size_t i);
    void insertKnotAt(int type, std::size_t i, float x, float y);
    void setKnotAt(int type, std::size_t i, float x, float y);
    void createRgbMarkersFromColor();
    void notifyChanged();
    void updateMarkers();
    void dropCache();
    void repaint();
    void onMenuCommand(UINT id);
    CSize clientSize() const;
    void setCursorFor(int state);

    void drawBackground(CDC& target);
    void drawHistogram(CDC& dc, CSize size) const;
    void drawCurve(CDC& dc, int type, CSize size) const;
    void drawMarkers(CDC& dc) const;
    std::vector<int> inactiveCurves() const;

    TransFunctEditorHost* m_host = nullptr;
    TransferFunction* m_transFunct = nullptr;
    int m_activeType = 4;
    float m_lo = 0.0f;
    float m_hi = 1.0f;
    int m_selected = -1;
    std::vector<CPoint> m_markers;
    CPoint m_menuPoint{0, 0};
    bool m_logHistogram = true;
    bool m_hasHistogram = false;
    std::vector<Box> m_boxes;
    CBitmap m_background;
    std::map<int, COLORREF> m_curveColors;
    COLORREF m_histogramColor;
    COLORREF m_backgroundColor;
    int m_mouseState = idle;
    bool m_yHit = false;
    bool m_dragRunning = false;
};
