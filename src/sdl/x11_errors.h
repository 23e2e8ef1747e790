// The one X error the Linux host lets pass: a wakeup SDL sent to a window destroyed since.
#pragma once

namespace sdl {

// Installs an X error handler in front of the one installed before (Xlib's own, which prints
// the error and ends the program) that ignores a BadWindow answer to a SendEvent request. SDL
// wakes its event wait by sending an event to a window on a connection of its own, so the
// server may take that event after the host's own request destroying the window; the host
// sends no events to windows itself. Idempotent.
void passLateWakeups();

}  // namespace sdl
