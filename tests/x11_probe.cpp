/*
 * Asks the X server about an SDL window over SDL's own display connection. Each public function
 * first goes through Handles, which supplies the display and window id and waits for the server to
 * catch up, and then makes its query or request. Without an X11 window the functions return false
 * or an empty Picture, or do nothing.
 */
#include "x11_probe.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace bw::x11 {

namespace {
bool Handles(SDL_Window* window, Display*& display, ::Window& xwindow) {
    SDL_SysWMinfo info;
    // SDL checks this version before filling the struct, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    // Requests still queued, such as a move or resize, are processed first, so later queries see
    // their effect.
    XSync(display, False);
    return true;
}
}  // namespace

bool Locate(SDL_Window* window, Rect& out) {
    Display* d = nullptr;
    ::Window w = 0;
    if (!Handles(window, d, w)) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return false;
    ::Window child = 0;
    // The attributes' x and y are relative to the parent, which may be a window manager's frame,
    // so the window's origin is translated to root coordinates instead.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &out.x, &out.y, &child);
    out.width = a.width;
    out.height = a.height;
    return true;
}

bool Pointer(SDL_Window* window, int& x, int& y) {
    Display* d = nullptr;
    ::Window w = 0;
    if (!Handles(window, d, w)) return false;
    ::Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    return XQueryPointer(d, w, &root, &child, &x, &y, &wx, &wy, &mask) != 0;
}

void WarpInto(SDL_Window* window, int x, int y) {
    Display* d = nullptr;
    ::Window w = 0;
    if (!Handles(window, d, w)) return;
    XWarpPointer(d, None, w, 0, 0, 0, 0, x, y);
    XSync(d, False);
}

bool ClassAndTitle(SDL_Window* window, std::string& windowClass, std::string& title) {
    Display* d = nullptr;
    ::Window w = 0;
    if (!Handles(window, d, w)) return false;
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
        windowClass = hint.res_class ? hint.res_class : "";
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    // A missing class or title still gives true and leaves that string as the caller passed it.
    return true;
}

Picture Icon(SDL_Window* window) {
    Picture p;
    Display* d = nullptr;
    ::Window w = 0;
    if (!Handles(window, d, w)) return p;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 16, False, XA_CARDINAL, &type, &format, &count,
                       &after, &data);
    if (!data) return p;
    const auto* longs = reinterpret_cast<const unsigned long*>(data);  // 32-bit items come as longs
    // Width and height precede the pixels: a 16×16 image needs 2 + 256 = 258 items. A first image
    // cut off by the 65536-item read limit gives an empty Picture.
    if (count >= 2 && count >= 2 + longs[0] * longs[1]) {
        p.width = static_cast<int>(longs[0]);
        p.height = static_cast<int>(longs[1]);
        for (unsigned long i = 0; i < longs[0] * longs[1]; ++i) p.pixels.push_back(static_cast<std::uint32_t>(longs[2 + i]));
    }
    XFree(data);
    return p;
}

Picture ShownCursor(SDL_Window* window) {
    Picture p;
    Display* d = nullptr;
    ::Window w = 0;
    if (!Handles(window, d, w)) return p;
    // The cursor belongs to the whole display; the window only serves to reach the connection.
    XFixesCursorImage* shown = XFixesGetCursorImage(d);
    if (!shown) return p;
    p.width = shown->width;
    p.height = shown->height;
    p.hotX = shown->xhot;
    p.hotY = shown->yhot;
    for (int i = 0; i < p.width * p.height; ++i) p.pixels.push_back(static_cast<std::uint32_t>(shown->pixels[i]));
    XFree(shown);
    return p;
}

}  // namespace bw::x11
