// SDL's video as the Linux host starts it: its windows' surfaces in memory shared with the X
// server, no renderer and no OpenGL.
#pragma once

namespace sdl {

// Starts SDL's video with the host's settings; throws std::runtime_error when there is no
// display.
void startVideo();

// The windows' scale after the first screen's density, where SDL tells it.
int screenScale();

}  // namespace sdl
