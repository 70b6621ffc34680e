/*
 * Hosts the renderer's drawing window: it hands its window and size to the render context and
 * scene, draws a SceneFrame of the scene and channels on paint and print, and turns mouse, wheel
 * and key input into scene calls. A press is mapped to an action and dropped when its target is
 * hidden; an accepted drag is kept in m_dragButton, with the mouse captured, until the same button
 * is released. With no drag, the cursor follows what lies under the mouse, is kept in m_cursor and
 * is applied in OnSetCursor. Double clicks and mode toggles go to the main window as commands.
 */
#include "CRenderView.h"

#include "AppResources.h"
#include "CDC.h"
#include "CMainFrame.h"
#include "CommandIds.h"
#include "CPrintInfo.h"
#include "CVolRenderApp.h"
#include "CursorApi.h"
#include "GlScene.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "PrivateMessages.h"
#include "RenderContext.h"
#include "RenderViewPrintImage.h"
#include "SceneFrame.h"
#include "VirtualKeys.h"
#include "Win32.h"
#include "WindowApi.h"

namespace {

// The help context a click in context-help mode reports for the view.
constexpr LRESULT kViewHelpContext = 98333;

// GetKeyState sets the high bit of its SHORT result while the key is down, so a negative value
// means the key is pressed.
bool isKeyDown(int virtualKey)
{
    return ::GetKeyState(virtualKey) < 0;
}

} // namespace

IMPLEMENT_DYNCREATE(CRenderView, CHoverView)

BEGIN_MESSAGE_MAP(CRenderView, CHoverView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CRenderView::CRenderView()
    : m_cursor(::LoadCursorW(nullptr, IDC_ARROW)),
      m_rotateCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ROTATE_CURSOR))),
      m_handCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_HAND_CURSOR))),
      m_zoomCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ZOOM_CURSOR)))
{
}

BOOL CRenderView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The render context draws into this window, so the areas of sibling and child windows are
    // clipped out of its painting.
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CHoverView::PreCreateWindow(cs);
}

int CRenderView::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CHoverView::OnCreate(createStruct) == -1)
        return -1;
    // If the render context cannot attach to the new window, creation fails with -1, so the view
    // never exists without one.
    return RenderContext::getInstance()->init(m_hWnd) ? 0 : -1;
}

void CRenderView::OnSize(UINT type, int cx, int cy)
{
    CHoverView::OnSize(type, cx, cy);
    // The base handler runs first; then the render context and the scene both take the new client
    // size of cx by cy pixels.
    RenderContext::getInstance()->resize(cx, cy);
    theVolRenderApp().getScene().resize(cx, cy);
}

// The frame covers the whole client area: erasing first would only flicker.
BOOL CRenderView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CRenderView::OnDraw(CDC* dc)
{
    CVolRenderApp& app = theVolRenderApp();
    // Each paint builds a SceneFrame from the current scene and channels; when printing, the page
    // layout's print image is added after the render.
    SceneFrame frame(app.getScene(), app.getVolChannelMngr());
    RenderContext::getInstance()->render(dc->GetSafeHdc(), frame);
    if (dc->IsPrinting())
        printRenderViewImage(*dc, app.getPageLayoutSettings());
}

BOOL CRenderView::OnPreparePrinting(CPrintInfo* info)
{
    return DoPreparePrinting(info);
}

void CRenderView::OnFilePrintPreview()
{
    CHoverView::OnFilePrintPreview();
}

void CRenderView::redraw()
{
    // Drawing goes through the main frame's redrawView; if the parent frame is not a CMainFrame,
    // nothing is drawn.
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->redrawView();
}

CSize CRenderView::clientSize() const
{
    CRect client;
    GetClientRect(&client);
    return CSize(client.Width(), client.Height());
}

void CRenderView::takeFocus()
{
    if (::GetFocus() != m_hWnd)
        SetFocus();
}

// The action comes from the button, the interaction mode, the mouse flags and whether Alt or Space
// is held. It is then marked ignored when its target cannot be seen: a missing or hidden cutting
// shape, a hidden clip box, or, in every case, the stylus.
PressAction CRenderView::pressAction(ViewButton button, UINT flags) const
{
    CVolRenderApp& app = theVolRenderApp();
    PressAction action =
        choosePressAction(button, app.getInteractionMode(), flags, isKeyDown(VK_MENU), isKeyDown(VK_SPACE));
    GlScene& scene = app.getScene();
    bool visible = true;
    switch (action.needs) {
    case PressTarget::none:
        break;
    case PressTarget::cuttingShape:
        visible = scene.getCuttingShape() && scene.getCuttingShape()->isVisible();
        break;
    case PressTarget::clipBox:
        visible = scene.getClipPlanes().isVisible();
        break;
    case PressTarget::stylus:
        // The scene has no 3D pointer to show.
        visible = false;
        break;
    }
    if (!visible)
        action.ignored = true;
    return action;
}

HCURSOR CRenderView::cursorHandle(ViewCursor cursor) const
{
    switch (cursor) {
    case ViewCursor::none:
        // none gives no handle, so showCursor keeps the current cursor.
        return nullptr;
    case ViewCursor::arrow:
        return ::LoadCursorW(nullptr, IDC_ARROW);
    case ViewCursor::hand:
        return m_handCursor;
    case ViewCursor::rotate:
        return m_rotateCursor;
    case ViewCursor::zoom:
        return m_zoomCursor;
    case ViewCursor::sizeAll:
        return ::LoadCursorW(nullptr, IDC_SIZEALL);
    case ViewCursor::sizeWE:
        return ::LoadCursorW(nullptr, IDC_SIZEWE);
    case ViewCursor::sizeNS:
        return ::LoadCursorW(nullptr, IDC_SIZENS);
    }
    return nullptr;
}

void CRenderView::showCursor(ViewCursor cursor)
{
    if (HCURSOR handle = cursorHandle(cursor)) {
        m_cursor = handle;
        ::SetCursor(m_cursor);
    }
}

void CRenderView::OnLButtonDown(UINT flags, CPoint point)
{
    CHoverView::OnLButtonDown(flags, point);
    takeFocus();
    const PressAction action = pressAction(ViewButton::left, flags);
    if (action.ignored)
        return;
    // The preset cursor is taken from the action code before onMouseDown, which may rewrite state.
    // A state of 0 afterwards means the scene took no drag, so nothing is captured or redrawn.
    const ViewCursor preset = presetPressCursor(ViewButton::left, action.code);
    int state = action.code;
    theVolRenderApp().getScene().onMouseDown(state, point, clientSize());
    if (state == 0)
        return;
    // 1 stands for the left button, 2 for the middle and 3 for the right; 0 means no drag. endDrag
    // compares against this value.
    m_dragButton = 1;
    const ViewCursor chosen = leftDragCursor(state);
    showCursor(chosen != ViewCursor::none ? chosen : preset);
    // Capture keeps the release coming to this view even when it happens outside the window.
    SetCapture();
    redraw();
}

bool CRenderView::startOtherDrag(ViewButton button, UINT flags, CPoint point)
{
    takeFocus();
    const PressAction action = pressAction(button, flags);
    if (action.ignored)
        return false;
    // Unlike the left button, the drag is recorded and the mouse captured even when onMouseDown
    // leaves state at 0; only the cursor depends on the state.
    m_dragButton = button == ViewButton::middle ? 2 : 3;
    int state = action.code;
    theVolRenderApp().getScene().onMouseDown(state, point, clientSize());
    if (state != 0)
        showCursor(presetPressCursor(button, action.code));
    SetCapture();
    redraw();
    // Returns false only for an ignored press, and then the caller skips the base handler.
    return true;
}

void CRenderView::OnMButtonDown(UINT flags, CPoint point)
{
    if (startOtherDrag(ViewButton::middle, flags, point))
        CHoverView::OnMButtonDown(flags, point);
}

void CRenderView::OnRButtonDown(UINT flags, CPoint point)
{
    if (startOtherDrag(ViewButton::right, flags, point))
        CHoverView::OnRButtonDown(flags, point);
}

bool CRenderView::endDrag(int button, CPoint point)
{
    // Only the button that started the drag ends it: a left drag released with the right button
    // compares 1 with 3 and changes nothing.
    if (m_dragButton != button)
        return false;
    theVolRenderApp().getScene().onMouseUp(point);
    ::ReleaseCapture();
    m_dragButton = 0;
    redraw();
    return true;
}

void CRenderView::OnLButtonUp(UINT flags, CPoint point)
{
    endDrag(1, point);
    CHoverView::OnLButtonUp(flags, point);
}

void CRenderView::OnMButtonUp(UINT flags, CPoint point)
{
    endDrag(2, point);
    CHoverView::OnMButtonUp(flags, point);
}

void CRenderView::OnRButtonUp(UINT flags, CPoint point)
{
    endDrag(3, point);
    CHoverView::OnRButtonUp(flags, point);
}

// Without a drag the cursor follows what lies under the mouse: sizing
// cursors over the colour bar's edges, the rotate cursor over its corners,
// the hand over its body and tick labels, the scale bar, the legend and a
// label.
void CRenderView::OnMouseMove(UINT flags, CPoint point)
{
    if (m_dragButton != 0) {
        theVolRenderApp().getScene().onMouseMove(point, clientSize());
        redraw();
    } else {
        m_cursor = cursorHandle(hoverCursor(point));
    }
    CHoverView::OnMouseMove(flags, point);
}

BOOL CRenderView::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // Over the client area the stored cursor is set, and returning TRUE stops the default
    // handling, which would otherwise restore the window class cursor.
    if (hitTest == HTCLIENT) {
        ::SetCursor(m_cursor);
        return TRUE;
    }
    return CHoverView::OnSetCursor(window, hitTest, message);
}

ViewCursor CRenderView::hoverCursor(CPoint point)
{
    // The colour bar is tested first, so where it overlaps the scale bar, the legend or a label,
    // its edge, corner or body cursor wins.
    switch (GlTransFunctPreviewBar::hitTest(point)) {
    case topEdge:
    case bottomEdge:
        return ViewCursor::sizeNS;
    case leftEdge:
    case rightEdge:
        return ViewCursor::sizeWE;
    case topLeftCorner:
    case topRightCorner:
    case bottomLeftCorner:
    case bottomRightCorner:
        return ViewCursor::rotate;
    case barBody:
    case tickLabel:
        return ViewCursor::hand;
    default:
        break;
    }
    const bool onOverlay = theVolRenderApp().getScene().getScaleBar().hitTest(point) || GlLegend::hitTest(point) ||
                           GlLabels::hitTest(point) != -1;
    return onOverlay ? ViewCursor::hand : ViewCursor::arrow;
}

// The legend, a label and the colour bar open the annotations; the scale
// bar switches the scale markers off.
void CRenderView::OnLButtonDblClk(UINT flags, CPoint point)
{
    const HWND main = theVolRenderApp().getMainWindow();
    if (GlLegend::hitTest(point) || GlLabels::hitTest(point) != -1 ||
        GlTransFunctPreviewBar::hitTest(point) != noElement)
        ::SendMessageW(main, WM_COMMAND, ID_ANNOTATIONS, 0);
    else if (theVolRenderApp().getScene().getScaleBar().hitTest(point))
        ::SendMessageW(main, WM_COMMAND, ID_SHOW_SCALE_MARKERS, 0);
    else
        toggleCameraObjectMode();
    CHoverView::OnLButtonDblClk(flags, point);
}

void CRenderView::OnRButtonDblClk(UINT flags, CPoint point)
{
    toggleCameraObjectMode();
    CHoverView::OnRButtonDblClk(flags, point);
}

// The frame's handler changes the mode and refreshes the tool windows
// before the sound plays.
void CRenderView::toggleCameraObjectMode()
{
    HWND mainWindow = theVolRenderApp().getMainWindow();
    // Mode 1 switches to moving the camera, with the default sound and a 2400 Hz beep; any other
    // mode switches to moving the object, with the asterisk sound and an 800 Hz beep.
    if (theVolRenderApp().getInteractionMode() == 1) {
        ::SendMessageW(mainWindow, WM_COMMAND, ID_MOVE_CAMERA, 0);
        ::PlaySoundW(L"SystemDefault", nullptr, SND_ALIAS | SND_ASYNC);
        ::Beep(2400, 30);
    } else {
        ::SendMessageW(mainWindow, WM_COMMAND, ID_MOVE_OBJECT, 0);
        ::PlaySoundW(L"SystemAsterisk", nullptr, SND_ALIAS | SND_ASYNC);
        ::Beep(800, 30);
    }
}

BOOL CRenderView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    const std::optional<int> keyFactor = wheelKeyFactor(flags);
    // Without a key factor, the wheel gets only the default handling and the camera stays where it
    // is.
    if (!keyFactor)
        return CHoverView::OnMouseWheel(flags, delta, point);
    CVolRenderApp& app = theVolRenderApp();
    // One wheel notch is 120 units: a delta of 240 gives 2 notches, and -120 gives -1.
    const float notches = static_cast<float>(delta) / 120.0f;
    // One stopwatch for every wheel message of the process.
    static WheelStopwatch stopwatch;
    const float interval = stopwatch.interval(notches);
    // A key factor other than 0 is used as it is; 0 lets the factor follow the notch count and the
    // interval since the previous wheel message.
    const int factor = *keyFactor != 0 ? *keyFactor : adaptiveWheelFactor(notches, interval);
    const float shift = wheelCameraShift(notches, factor, app.getPreferences().getMouseWheelMode());
    // The shift moves the view along z only. The camera-position message is posted, so the frame
    // handles it after this handler returns.
    app.getScene().getView().translateBy(CglXYZ<float>(0.0f, 0.0f, shift));
    ::PostMessageW(app.getMainWindow(), UWM_CAMERA_POS_CHANGED, 0, 0);
    redraw();
    return CHoverView::OnMouseWheel(flags, delta, point);
}

void CRenderView::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // The command's target depends on whether Ctrl and Alt are held; keys that are not step keys
    // reach only the base handler.
    if (isSceneStepKey(key)) {
        theVolRenderApp().getScene().onKeyCommand(static_cast<int>(key),
                                                  keyCommandTarget(isKeyDown(VK_CONTROL), isKeyDown(VK_MENU)));
        redraw();
    }
    CHoverView::OnKeyDown(key, repeat, flags);
}

// Alt with a step key moves the cutting shape. Other Alt keys go on to the
// default handling, so that the frame's Alt shortcuts (the menu's letters,
// closing) still work while the view has the focus.
void CRenderView::OnSysKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (!isSceneStepKey(key)) {
        CHoverView::OnSysKeyDown(key, repeat, flags);
        return;
    }
    // Here Alt counts as held and Ctrl is ignored, and the base handler is skipped, so a step key
    // never goes on to the default Alt handling.
    theVolRenderApp().getScene().onKeyCommand(static_cast<int>(key), keyCommandTarget(false, true));
    redraw();
}

LRESULT CRenderView::OnHelpHitTest(WPARAM, LPARAM)
{
    return kViewHelpContext;
}
