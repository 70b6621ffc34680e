#pragma once
// The layer's inside: the EGL displays of the process. Not for the program's
// code, which uses the WGL functions or HeadlessGlContext.

#include <EGL/egl.h>

#include <string>

namespace platform {

// The display without a window system (Mesa's surfaceless platform, else the
// default display), opened on first use and never terminated: eglTerminate
// would pull it from under the contexts of other objects. EGL_NO_DISPLAY
// when none can be opened.
EGLDisplay surfacelessEglDisplay();
// The display of the X server that Qt's xcb platform talks to, opened on
// first use; EGL_NO_DISPLAY when Qt does not run on xcb or EGL cannot reach
// the server.
EGLDisplay x11EglDisplay();

// "EGL error 0x3003" for the calling thread's last EGL error.
std::string eglErrorText();

} // namespace platform
