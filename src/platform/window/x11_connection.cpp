// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <csignal>
#include <cstdio>

namespace velunis {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

// Xlib's default handler for a broken connection exits; this one leaves
// the end to OnConnectionBroken.
int KeepGoing(Display*) { return 0; }

// Called by Xlib after the connection broke, in place of its exit. It
// returns: the display stays marked broken, later calls on it do nothing,
// and the event loop meets the quit event.
void OnConnectionBroken(Display*, void* lost) {
    *static_cast<bool*>(lost) = true;
    std::fputs("velunis: the connection to the X server broke; the run ends as when the window is closed\n", stderr);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Xlib's default error handler exits on any protocol error; once the window
// is gone from the server every request on it is one. They are ignored: the
// connection's end, or the window's destruction, ends the run.
int IgnoreProtocolError(Display*, XErrorEvent*) { return 0; }

}  // namespace

void WatchTheXWindow(SDL_Window* window, bool& lost) {
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return;
    // A request written after the server closed the connection would raise
    // SIGPIPE and kill the program before Xlib sees the connection broken;
    // ignored, the write fails and the run ends as below. The shell's
    // interpreter gets the default action back.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(KeepGoing);
    XSetIOErrorExitHandler(info.info.x11.display, OnConnectionBroken, &lost);
    XSetErrorHandler(IgnoreProtocolError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool DestroyedFromOutside(const SDL_Event& event, SDL_Window* window) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    SDL_SysWMinfo info;
    return x.type == DestroyNotify && X11Info(window, info) && x.xdestroywindow.window == info.info.x11.window;
}

#else

void WatchTheXWindow(SDL_Window*, bool&) {}
bool DestroyedFromOutside(const SDL_Event&, SDL_Window*) { return false; }

#endif

}  // namespace velunis
