#pragma once
// Lets a script that drives the program on X11 wait until the program has
// done everything it was given, rather than for a fixed time.
//
// The script writes a number into the CARDINAL property _DRAVO_IDLE_QUERY
// of one of the program's top-level windows. The X server delivers that
// change after every input the script sent before it; once the program has
// handled all of it (posted messages, paints and the frames they draw, due
// timers, keys still with the input method) and its loop has nothing left
// to do, it writes the same number into _DRAVO_IDLE of that window. The
// next message it takes sets _DRAVO_IDLE to 0 again. So "_DRAVO_IDLE is my
// number, before and after I read the window back" means the picture read
// back is final. Without a query nothing is written.
//
// In the same way a number written into _DRAVO_LAYOUT_QUERY is answered,
// at the next moment with nothing left to do, by the text property
// _DRAVO_LAYOUT of that window: the number on a line of its own, then
// where every window of the program lies (describeWindowLayout in
// LayoutReport.h).

namespace platform {

// Watches for queries when Qt runs on X11; called once the Qt application
// exists.
void installIdleSign();
// The queue took a message: an answered query is void from now on.
void noteQueueWork();

} // namespace platform
