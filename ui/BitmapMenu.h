#pragma once
// Menus that show toolbar icons. BitmapMenu<T> sits between a frame-window
// class T (CFrameWnd) and the program's frame: every item of the frame's
// drop-down menus shows the image its command has on one of the registered
// toolbars, so menus and toolbars share one set of icons without set-up
// per item. Items whose command is on no registered toolbar keep an empty
// image area; a checked item shows its check mark instead of the image.
//
// The template has no message map of its own. The deriving frame registers
// its toolbars once they are created and loaded, unregisters them before
// they are destroyed, and passes the three menu messages on through its
// own map:
//
//     class CMainFrame : public BitmapMenu<CFrameWnd> { ... DECLARE_MESSAGE_MAP() };
//
//     BEGIN_MESSAGE_MAP(CMainFrame, BitmapMenu<CFrameWnd>)
//         ON_WM_INITMENUPOPUP()
//         ON_WM_MEASUREITEM()
//         ON_WM_DRAWITEM()
//         ...
//     END_MESSAGE_MAP()
//
// A frame that handles one of these messages itself calls the BitmapMenu
// handler from its own.

#include "CDC.h"
#include "CMenu.h"
#include "CToolBar.h"
#include "WinControlTypes.h"

#include <cstddef>
#include <set>

// The part of the bitmap menus that does not depend on the frame class.
class BitmapMenuImages {
public:
    // Registering a toolbar twice changes nothing.
    void addToolBar(CToolBar* toolBar);
    // The number of entries removed, 0 or 1.
    std::size_t removeToolBar(CToolBar* toolBar);

    // The command's button image: imageIndex -1 when no registered toolbar
    // with a window has the command. A command on several toolbars takes
    // the image of the toolbar at the lowest address.
    void findToolBarImage(UINT commandId, int& imageIndex, CImageList*& imageList) const;
    // The highlighted item's image area: a raised 1-pixel frame on the menu
    // colour, so that the image never sits on the selection colour.
    static void drawSelectedFrame(CDC* dc, CSize area);
    // A flat silhouette of the image in the DC's text colour; the image's
    // background (and any highlight-coloured pixel) takes the DC's
    // background colour.
    static void drawDisabledImage(CImageList* imageList, CDC* dc, int imageIndex, CPoint position,
                                  CSize imageSize);

protected:
    BitmapMenuImages() = default;
    ~BitmapMenuImages() = default;

    bool hasToolBars() const { return !m_toolBars.empty(); }
    // Asks for every item's bitmap to be measured and drawn by the frame,
    // check mark and image sharing one place.
    static void preparePopup(CMenu* popup);
    // The item's height grows to hold the image with a pixel above and
    // below; the width keeps the image's aspect ratio at that height.
    void measureMenuItem(MEASUREITEMSTRUCT& item) const;
    void drawMenuItem(const DRAWITEMSTRUCT& item) const;

private:
    std::set<CToolBar*> m_toolBars;  // ordered by address; the frame owns them
    int m_imageGap = 3;              // free pixels right of the image in its area
};

template <typename T>
class BitmapMenu : public T, public BitmapMenuImages {
public:
    BitmapMenu() = default;
    ~BitmapMenu() override = default;

protected:
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu) {
        T::OnInitMenuPopup(popup, index, systemMenu);
        // Without toolbars the popups are left entirely to the system. The
        // window menu is prepared like any other popup.
        if (hasToolBars())
            preparePopup(popup);
    }

    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item) {
        if (!item || item->CtlType != ODT_MENU) {
            T::OnMeasureItem(id, item);
            return;
        }
        measureMenuItem(*item);
    }

    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
        T::OnDrawItem(id, item);
        if (item && item->CtlType == ODT_MENU)
            drawMenuItem(*item);
    }
};
