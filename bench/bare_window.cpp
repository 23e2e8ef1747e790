// The start and memory benchmarks' peer: a bare SDL window of the console's size on the Linux
// host's present path. SDL is started as the host starts it (its surface in memory shared with
// the X server, no renderer), one frame is filled and shown through the window's surface, the
// input log gets the console's "presented Form1" line, and the window idles until SIGTERM.
//   bare-window WIDTH HEIGHT   (the console's client size in its own pixels)
#include <SDL2/SDL.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "sdl/input_log.h"
#include "sdl/video_start.h"
#include "sdl/window_parts.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: bare-window WIDTH HEIGHT\n";
    return 2;
  }
  try {
    sdl::startVideo();
    const int scale = sdl::screenScale();
    const int width = std::atoi(argv[1]) * scale, height = std::atoi(argv[2]) * scale;
    SDL_Window* window = SDL_CreateWindow("Bare window", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_HIDDEN);
    if (!window) throw std::runtime_error(SDL_GetError());
    SDL_ShowWindow(window);
    SDL_Surface& surface = sdl::windowSurface(window);
    SDL_FillRect(&surface, nullptr, SDL_MapRGB(surface.format, 0xC0, 0xC0, 0xC0));
    const SDL_Rect whole{0, 0, surface.w, surface.h};
    SDL_UpdateWindowSurfaceRects(window, &whole, 1);
    sdl::InputLog::fromEnvironment().presented("Form1");
    // SDL makes SIGTERM a quit event.
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "bare-window: " << error.what() << "\n";
    return 1;
  }
}
