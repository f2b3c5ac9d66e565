#include "platform/sdl/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace plat {
namespace {

// The window named by `atom` on `w`, or 0.
Window WindowProperty(::Display* dpy, Window w, Atom atom) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(dpy, w, atom, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data) {
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return named;
}

int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

}  // namespace

std::optional<X11Desktop> ProbeX11Desktop() {
  ::Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return std::nullopt;
  X11Desktop desktop;
  // The window manager names a check window on the root window, and the check
  // window names itself: a name left behind by a window manager that has
  // ended names a window that is gone (an error, ignored here).
  const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != None) {
    auto previous = XSetErrorHandler(IgnoreXError);
    const Window named = WindowProperty(dpy, DefaultRootWindow(dpy), check);
    desktop.windowManager = named != 0 && WindowProperty(dpy, named, check) == named;
    XSync(dpy, False);
    XSetErrorHandler(previous);
  }
  int opcode, event, error;
  desktop.directRendering =
      XQueryExtension(dpy, "DRI3", &opcode, &event, &error) || XQueryExtension(dpy, "DRI2", &opcode, &event, &error);
  XCloseDisplay(dpy);
  return desktop;
}

}  // namespace plat
