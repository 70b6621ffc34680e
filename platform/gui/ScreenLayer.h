#pragma once
// The screen layer: what a DC of the desktop (GetDC(nullptr)) and a DC got
// with DCX_LOCKWINDOWUPDATE draw on. Such DCs draw tracking outlines (the
// outline of a dragged bar, the line of a dragged sizing edge) onto the
// screen, above every window and its children. The layer keeps an image of
// the virtual screen composed from the windows' images (top-level windows
// in z-order, each with its visible children over it) and shows the pixels
// that drawing changed in a top-level Qt window above all others, shaped to
// the changed rectangles and transparent for input. When drawing leaves no
// pixel changed (an XOR outline drawn twice), that window goes, and the
// next DC starts from the windows as they are then.

#include <QImage>
#include <QRegion>

namespace platform {

// The image of the screen, with the offset of screen point (0, 0) in it;
// composed anew from the windows when nothing is drawn on it.
QImage* screenLayerSurface(QPoint& origin);
// Pixels of the image (image coordinates) changed.
void screenLayerChanged(const QRect& imageRect);
// What the layer shows over the windows, in screen coordinates (empty when
// nothing): for tests.
QRegion screenLayerShown();

} // namespace platform
