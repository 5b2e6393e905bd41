// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

union SDL_Event;
struct SDL_Window;

namespace velunis {

// The window taken away from outside: its X connection breaks (the server
// goes away, or another client kills it with xdotool windowkill) or another
// client destroys it (xdotool windowclose). Xlib would print a line and exit
// with status 1 at once, or the program would go on without a window. The
// run ends instead as when the window is closed (RunEnded), so the shell is
// hung up and reaped and the PDFs are written, and the program exits with
// status 0. SIGPIPE is ignored from then on, so that a write to the closed
// connection fails instead of killing the program.
//
// `lost` is set when that happens: SDL must then not be shut down, as its
// last requests on the gone window would meet errors that Xlib's restored
// default handler exits on. Nothing happens for another video driver.
void WatchTheXWindow(SDL_Window* window, bool& lost);

// Whether `event` (an SDL_SYSWMEVENT) says that the window was destroyed.
bool DestroyedFromOutside(const SDL_Event& event, SDL_Window* window);

}  // namespace velunis
