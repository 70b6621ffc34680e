// The overlays' fonts, labels and scale bar measure and draw text through
// the window layer, which needs the process's Qt application: every test of
// this executable runs with one.
#include "GlWindowTest.h"
