// One SDL window showing one form: its border and caption, its place, its icon, and the
// invalid regions of its surface copied to the window's own surface and shown, each pixel of
// the form a square of scale × scale on the screen.
#pragma once

#include <cstdint>

#include "sdl/input_translation.h"
#include "ui/geometry.h"

struct SDL_Window;

namespace ui {
class Form;
}

namespace sdl {

class FormWindow {
 public:
  // Creates the window hidden, centred on the screen when the form says so, at the form's
  // place otherwise (in the screen's pixels). Throws std::runtime_error with SDL's message when
  // SDL cannot.
  explicit FormWindow(ui::Form& form, int scale = 1);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  ui::Form& form() const { return form_; }
  SDL_Window* window() const { return window_; }
  std::uint32_t id() const { return id_; }
  int scale() const { return scale_; }
  DoubleClickCounter& clicks() { return clicks_; }

  void show();
  void hide();
  void raise();
  bool shown() const { return shown_; }
  // Takes the form's caption and client size again.
  void followForm();
  // A sizeable window was resized by the user to this size in the screen's pixels: the form
  // takes the new client size.
  void resized(int width, int height);

  // Repaints the form's invalid regions and shows those; the whole form when the system lost
  // the window's pixels or SDL made the window's surface anew.
  void present();
  void exposed() { lost_ = true; }

  // The client area's top-left corner on the screen.
  ui::Point clientOrigin() const;
  // The whole window on the screen, its border and title bar included where the window
  // manager tells them.
  ui::Rect frame() const;

 private:
  void applyIcon();
  // True once for each window surface SDL makes (at the first present and after a resize).
  bool takeNewSurface();

  ui::Form& form_;
  int scale_;
  SDL_Window* window_ = nullptr;
  std::uint32_t id_ = 0;
  bool shown_ = false;
  bool lost_ = true;
  DoubleClickCounter clicks_;
};

}  // namespace sdl
