#pragma once
// Where every window of the program lies, as text: what a script that
// drives the program reads to check a layout by the windows' real
// geometry (see IdleSign.h for how it asks).

#include <string>

namespace platform {

// One line per window: the top-level windows in z-order, each followed by
// its children, depth first, in z-order. The fields, separated by blanks:
//   handle parent visible left top right bottom shownLeft shownTop
//   shownRight shownBottom id class text
// handle and parent are hexadecimal (parent 0 for a top-level window);
// visible is 1 when the window and all its ancestors are visible; the
// rectangle is the window's on the screen, and the shown one is the part of
// it that lies inside the client area of every ancestor (all 0 when none
// does); class and text are in ASCII, with blanks in the class, and quotes,
// backslashes and characters other than printable ASCII in both, replaced
// by '_'.
std::string describeWindowLayout();

} // namespace platform
