// Prints the X pointer's shape as the runs under Xvfb and Wine check it: the extent of its
// opaque pixels and a digest of its image, "WIDTHxHEIGHT DIGEST". An up-down pointer is
// taller than wide, a left-right one wider than tall, and equal digests are equal pointers.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  int eventBase = 0;
  int errorBase = 0;
  XFixesCursorImage* image = XFixesQueryExtension(display, &eventBase, &errorBase)
                                 ? XFixesGetCursorImage(display)
                                 : nullptr;
  if (image == nullptr) {
    std::fprintf(stderr, "the X server does not show its pointer\n");
    XCloseDisplay(display);
    return 2;
  }
  int left = image->width, top = image->height, right = -1, bottom = -1;
  std::uint64_t digest = 14695981039346656037ull;  // FNV-1a over the pixels, row by row
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const auto argb = static_cast<std::uint32_t>(image->pixels[y * image->width + x]);
      digest = (digest ^ argb) * 1099511628211ull;
      if ((argb >> 24) < 0x80) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  std::printf("%dx%d %016llx\n", std::max(0, right - left + 1), std::max(0, bottom - top + 1),
              static_cast<unsigned long long>(digest));
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
