#pragma once

// The input shape of a window on X11 (the SHAPE extension's input kind):
// where the window takes pointer input. Outside it, presses, motion and
// crossings go to whatever window lies below, exactly as if the window were
// not there; inside it the window gets them, and enter and leave events
// follow its edge. Qt's window mask only cuts the outline (the bounding
// shape), and its transparent-for-input flag only offers all or nothing.
//
// Both calls create the native window if it does not exist yet; shapes stay
// through unmapping and mapping again. They do nothing off X11 or on a
// server without SHAPE 1.1.

class QRegion;
class QWindow;

namespace quillet {

// Takes pointer input only inside `region` (window coordinates, device
// independent pixels); an empty region lets every click through.
void setInputShape(QWindow& window, const QRegion& region);

// Takes pointer input wherever the window is drawn (its bounding shape).
void clearInputShape(QWindow& window);

// Whether the display can shape input at all (false off X11).
bool canShapeInput();

}  // namespace quillet
