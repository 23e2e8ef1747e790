// The main window's pictures, painted pixel by pixel: sizes and roles as the layout needs them.
#include "app/pictures.h"

#include <algorithm>
#include <utility>

#include "deck/palette.h"
#include "ui/color.h"

namespace app {
namespace {

constexpr ui::Color grey(int level) {
  return ui::rgb(level, level, level);
}

// The display face: light cyan, a touch darker at the top like lit glass.
ui::Color faceAt(int row, int rows) {
  const int lift = row * 12 / std::max(1, rows - 1);
  return ui::rgb(196 + lift, 236 + lift / 2, 236 + lift / 2);
}

Picture paintDisplay() {
  constexpr int W = 86, H = 40;
  ui::Bitmap b(W, H);
  for (int y = 0; y < H; ++y) b.fill({0, y, W, 1}, faceAt(y, H));
  // Rings from the outside in: dark top-left (the shadow of a recess), lighter bottom-right.
  struct Ring {
    ui::Color topLeft;
    ui::Color bottomRight;
  };
  constexpr Ring rings[] = {{grey(14), grey(14)},
                            {ui::rgb(36, 44, 44), ui::rgb(92, 110, 110)},
                            {ui::rgb(112, 142, 142), ui::rgb(168, 204, 204)}};
  for (int i = 0; i < 3; ++i) {
    const int l = i, t = i, r = W - 1 - i, btm = H - 1 - i;
    b.fill({l, t, r - l + 1, 1}, rings[i].topLeft);
    b.fill({l, t, 1, btm - t + 1}, rings[i].topLeft);
    b.fill({l + 1, btm, r - l, 1}, rings[i].bottomRight);
    b.fill({r, t + 1, 1, btm - t}, rings[i].bottomRight);
  }
  return std::make_shared<const ui::Bitmap>(std::move(b));
}

Picture paintDisplayStrip() {
  constexpr int W = 10, H = 35;
  ui::Bitmap b(W, H);
  for (int y = 0; y < H; ++y) b.fill({0, y, W, 1}, faceAt(y, H));
  constexpr ui::Color upperEdge[] = {grey(14), ui::rgb(36, 44, 44), ui::rgb(112, 142, 142)};
  for (int y = 0; y < 3; ++y) b.fill({0, y, W, 1}, upperEdge[y]);
  return std::make_shared<const ui::Bitmap>(std::move(b));
}

// A fader slot along the long side of a track: `along` runs the knob's way, `across` the other.
// The scale's ticks stand where the knob's index line can go, `firstTick` to `lastTick`.
class Slot {
 public:
  Slot(bool vertical, int length, int breadth)
      : vertical_(vertical),
        breadth_(breadth),
        // The window's own grey, so that the tracks sit on it seamlessly.
        bitmap_(vertical ? breadth : length, vertical ? length : breadth, palette::Window) {}

  void put(int along, int across, ui::Color c) {
    if (vertical_)
      bitmap_.setPixel(across, along, c);
    else
      bitmap_.setPixel(along, across, c);
  }
  void groove(int from, int to) {
    const int mid = breadth_ / 2, l = mid - 3, r = mid + 2;
    for (int a = from; a <= to; ++a) {
      for (int c = l; c <= r; ++c) put(a, c, grey(8));
      put(a, l, grey(22));        // shadow side
      put(a, r, grey(100));       // lit side
      put(a, mid - 1, grey(26));  // the rail the knob rides on
    }
    for (int c = l; c <= r; ++c) {
      put(from, c, grey(22));
      put(to, c, grey(100));
    }
  }
  void scale(int firstTick, int lastTick, int ticks) {
    const int mid = breadth_ / 2;
    for (int i = 0; i < ticks; ++i) {
      const int at = firstTick + (lastTick - firstTick) * i / (ticks - 1);
      const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
      const int reach = major ? 8 : 5;
      for (int k = 0; k < reach; ++k) {
        put(at, mid - 6 - k, major ? grey(150) : grey(104));
        put(at, mid + 5 + k, major ? grey(150) : grey(104));
      }
    }
  }
  Picture done() { return std::make_shared<const ui::Bitmap>(std::move(bitmap_)); }

 private:
  bool vertical_ = true;
  int breadth_ = 0;
  ui::Bitmap bitmap_;
};

// Vertical knobs' index lines run from 75 to 193 in the window, that is rows 11 to 129 of the
// track; the crossfader's from 233 to 355, columns 9 to 131 of its track.
Picture paintTrack(bool vertical) {
  Slot slot(vertical, 142, 30);
  const int first = vertical ? 11 : 9, last = vertical ? 129 : 131;
  slot.scale(first, last, 11);
  slot.groove(first - 6, last + 6);
  return slot.done();
}

// A knob cap, outlined, lit from above and ribbed, with a white index line through its middle:
// across the knob (rows) when `indexAcross`, along it (columns) otherwise.
Picture paintKnob(int w, int h, bool indexAcross, ui::Color corner) {
  ui::Bitmap b(w, h, grey(8));
  const int n = indexAcross ? h : w;  // the rows (or columns) across the index line
  for (int i = 1; i < n - 1; ++i) {
    const int level = 118 - (i - 1) * 64 / std::max(1, n - 3);
    if (indexAcross)
      b.fill({1, i, w - 2, 1}, grey(level));
    else
      b.fill({i, 1, 1, h - 2}, grey(level));
  }
  const int mid = n / 2;
  for (const int rib : {mid - 4, mid - 2, mid + 2, mid + 4}) {
    if (indexAcross)
      b.fill({3, rib, w - 6, 1}, grey(24));
    else
      b.fill({rib, 3, 1, h - 6}, grey(24));
  }
  if (indexAcross)
    b.fill({1, mid, w - 2, 1}, ui::colors::White);
  else
    b.fill({mid, 1, 1, h - 2}, ui::colors::White);
  for (const ui::Point p :
       {ui::Point{0, 0}, ui::Point{w - 1, 0}, ui::Point{0, h - 1}, ui::Point{w - 1, h - 1}})
    b.setPixel(p.x, p.y, corner);
  return std::make_shared<const ui::Bitmap>(std::move(b));
}

// Two chevrons, two pixels thick, pointing up (or down when `down`).
Picture paintArrow(bool down) {
  constexpr int W = 13, H = 25;
  ui::Bitmap b(W, H, palette::NudgeButton);
  for (const int apex : {7, 12}) {
    for (int i = 0; i <= 5; ++i) {
      for (int thick = 0; thick < 2; ++thick) {
        const int y = apex + i + thick;
        const int row = down ? H - 1 - y : y;
        b.setPixel(6 - i, row, grey(208));
        b.setPixel(6 + i, row, grey(208));
      }
    }
  }
  return std::make_shared<const ui::Bitmap>(std::move(b));
}

// The icon in the 16 colours of the standard palette: two cyan platters over a crossfader.
Picture paintIcon() {
  constexpr ui::Color Cyan = ui::rgb(0, 255, 255), DarkCyan = ui::rgb(0, 128, 128);
  constexpr ui::Color Silver = ui::colors::Silver, Gray = ui::colors::Gray;
  ui::Bitmap b(32, 32, Gray);
  b.fill({1, 1, 30, 30}, ui::colors::Black);
  for (const int cx : {8, 23}) {
    constexpr int cy = 11;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d2 <= 49) b.setPixel(x, y, d2 >= 36 ? DarkCyan : Cyan);
        if (d2 <= 2) b.setPixel(x, y, ui::colors::White);
      }
    }
  }
  b.fill({4, 25, 24, 2}, Gray);
  b.fill({14, 22, 4, 8}, Silver);
  b.fill({15, 22, 2, 8}, ui::colors::White);
  return std::make_shared<const ui::Bitmap>(std::move(b));
}

}  // namespace

Pictures paintPictures() {
  return {.display = paintDisplay(),
          .displayStrip = paintDisplayStrip(),
          .verticalTrack = paintTrack(true),
          .horizontalTrack = paintTrack(false),
          .faderKnob = paintKnob(23, 15, true, KnobKeyColor),
          .crossfaderKnob = paintKnob(15, 23, false, palette::Window),
          .upArrow = paintArrow(false),
          .downArrow = paintArrow(true),
          .icon = paintIcon()};
}

}  // namespace app
