// A form's window on SDL's dummy video driver: the form's pixels arrive on the window's own
// surface in its pixel format, only the invalid regions on each present, the whole form when
// the system lost the window's pixels or SDL made the window's surface anew; at a scale, each
// pixel a square of that size.
#include "sdl/form_window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "sdl/clock.h"
#include "sdl/host.h"
#include "support/toolkit/headless_fonts.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace sdl {
namespace {

// Red, green and blue all differ, so that a swap of two channels shows.
constexpr ui::Color FormColor = 0x204080;
constexpr ui::Color PadColor = 0x10C0F0;
constexpr ui::Color OtherPadColor = 0xE06030;
constexpr ui::Rect PadBounds{8, 8, 16, 16};
constexpr ui::Point InForm{40, 20};
constexpr ui::Point InPad{12, 12};

// A 64 × 32 form of one colour with a panel of another, shown in its window once.
class FormWindowPixels : public testing::Test {
 protected:
  FormWindowPixels() {
    form_.setClientSize(64, 32);
    form_.setColor(FormColor);
    pad_.setBounds(PadBounds);
    pad_.setColor(PadColor);
    window_ = std::make_unique<FormWindow>(form_);  // made at the form's size, as the host does
    window_->show();
    window_->present();
  }

  static const char* dummyDriver() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    return "dummy";
  }

  SDL_Surface& windowSurface() { return windowSurface(*window_); }
  static SDL_Surface& windowSurface(const FormWindow& window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window.window());
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    return *surface;
  }
  // The window surface's pixel at `at` as 0x00BBGGRR.
  ui::Color shown(ui::Point at) { return shown(*window_, at); }
  static ui::Color shown(const FormWindow& window, ui::Point at) {
    const SDL_Surface& surface = windowSurface(window);
    const auto* row = static_cast<const Uint8*>(surface.pixels) + at.y * surface.pitch;
    const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[at.x];
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface.format, &r, &g, &b);
    return static_cast<ui::Color>(b) << 16 | static_cast<ui::Color>(g) << 8 | r;
  }
  // Paints the window's surface black behind the window's back, so that the next present
  // shows which pixels it copied.
  void blacken() { blacken(*window_); }
  static void blacken(const FormWindow& window) {
    SDL_FillRect(&windowSurface(window), nullptr, 0);
  }

  const char* driver_ = dummyDriver();
  Clock clock_;
  Host host_{clock_, ErrorReporter::recording("")};
  ui::Application app_{host_, clock_, toolkit_test::headlessFonts()};
  ui::Form form_{app_, "Pixels"};
  ui::Panel& pad_ = form_.add<ui::Panel>("Pad");
  std::unique_ptr<FormWindow> window_;
};

TEST_F(FormWindowPixels, TheFirstPresentShowsTheWholeFormInTheWindowsFormat) {
  ASSERT_EQ(windowSurface().w, 64);
  ASSERT_EQ(windowSurface().h, 32);
  EXPECT_EQ(shown(InForm), FormColor);
  EXPECT_EQ(shown(InPad), PadColor);
  EXPECT_EQ(shown({63, 31}), FormColor) << "the last pixel";
}

TEST_F(FormWindowPixels, LaterPresentsCopyOnlyWhatWasRepainted) {
  blacken();
  window_->present();
  EXPECT_EQ(shown(InPad), ui::colors::Black) << "nothing was invalid";

  pad_.setColor(OtherPadColor);
  form_.invalidate(PadBounds);  // the form is not shown: its controls invalidate nothing
  window_->present();
  EXPECT_EQ(shown(InPad), OtherPadColor);
  EXPECT_EQ(shown({PadBounds.right() - 1, PadBounds.bottom() - 1}), OtherPadColor);
  EXPECT_EQ(shown({PadBounds.right(), PadBounds.top}), ui::colors::Black) << "right of the pad";
  EXPECT_EQ(shown(InForm), ui::colors::Black);
}

TEST_F(FormWindowPixels, LostPixelsAndANewWindowSurfaceGetTheWholeForm) {
  blacken();
  window_->exposed();
  window_->present();
  EXPECT_EQ(shown(InForm), FormColor) << "after an expose";
  EXPECT_EQ(shown(InPad), PadColor) << "after an expose";

  // Resized and back to its size, the window has a surface SDL made anew; the form itself
  // has nothing to repaint.
  SDL_SetWindowSize(window_->window(), 96, 48);
  SDL_GetWindowSurface(window_->window());
  SDL_SetWindowSize(window_->window(), 64, 32);
  window_->present();
  EXPECT_EQ(shown(InForm), FormColor) << "on a new surface";
  EXPECT_EQ(shown(InPad), PadColor) << "on a new surface";
}

TEST_F(FormWindowPixels, AFormResizedThroughItsSizeIsShownAtItsNewSize) {
  form_.setClientSize(96, 48);
  window_->followForm();
  window_->present();
  ASSERT_EQ(windowSurface().w, 96);
  ASSERT_EQ(windowSurface().h, 48);
  EXPECT_EQ(shown({95, 47}), FormColor);
  EXPECT_EQ(shown(InPad), PadColor);
}

TEST_F(FormWindowPixels, AtScaleTwoEachPixelIsASquareOfFour) {
  FormWindow scaled(form_, 2);
  scaled.show();
  scaled.present();
  ASSERT_EQ(windowSurface(scaled).w, 128);
  ASSERT_EQ(windowSurface(scaled).h, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) {
      ASSERT_EQ(shown(scaled, {x, y}), form_.surface().pixel(x / 2, y / 2)) << x << "," << y;
    }
  }

  blacken(scaled);
  pad_.setColor(OtherPadColor);
  form_.invalidate(PadBounds);
  scaled.present();
  EXPECT_EQ(shown(scaled, {2 * PadBounds.left, 2 * PadBounds.top}), OtherPadColor);
  EXPECT_EQ(shown(scaled, {2 * PadBounds.right() - 1, 2 * PadBounds.bottom() - 1}), OtherPadColor);
  EXPECT_EQ(shown(scaled, {2 * PadBounds.right(), 2 * PadBounds.top}), ui::colors::Black)
      << "right of the pad";
  EXPECT_EQ(shown(scaled, {2 * PadBounds.left - 1, 2 * PadBounds.top}), ui::colors::Black)
      << "left of the pad";
}

}  // namespace
}  // namespace sdl
