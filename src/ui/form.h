// A top-level window: client area, border, surface (framebuffer), focus and keyboard routing.
#pragma once

#include <memory>
#include <vector>

#include "ui/bitmap.h"
#include "ui/control.h"

namespace ui {

class Application;

enum class BorderStyle : std::uint8_t {
  SingleFixed,  // fixed size, title bar with system menu and minimise box, no maximise box
  Sizeable,
  None,  // no title bar and no frame
};

// Marks drawn straight onto a form's surface (the button frames): they skip pixels covered by
// windowed children and vanish when their region is repainted.
class SurfacePen {
 public:
  // Marks within `area` of the form's client area: the windowed children over it are found
  // once, here, not at every pixel.
  SurfacePen(Form& form, const Rect& area);
  void setColor(Color color) { color_ = color; }
  void moveTo(int x, int y) { at_ = {x, y}; }
  // Draws a one-pixel line that covers its start point and stops one pixel short of (x, y),
  // then moves there. Pixels outside the area are left as they are.
  void lineTo(int x, int y);

 private:
  bool marks(Point p) const;

  Form& form_;
  Rect area_;
  std::vector<Rect> covers_;  // the windowed children's rectangles over the area
  Color color_ = colors::Black;
  Point at_;
};

class Form : public Container {
 public:
  // The first form created becomes the application's main form.
  Form(Application& app, std::string name);
  ~Form() override;

  bool windowed() const override { return true; }
  Form* form() override { return this; }
  Application& application() { return app_; }

  // The client area is the form's width and height; left and top are its place on the screen.
  void setClientSize(int width, int height);
  BorderStyle border() const { return border_; }
  void setBorder(BorderStyle border) { border_ = border; }
  bool centred() const { return centred_; }
  void setCentred(bool centred) { centred_ = centred; }
  bool keyPreview() const { return keyPreview_; }
  void setKeyPreview(bool keyPreview) { keyPreview_ = keyPreview; }
  bool showHints() const { return showHints_; }
  void setShowHints(bool showHints) { showHints_ = showHints; }
  const std::shared_ptr<const Bitmap>& icon() const { return icon_; }
  void setIcon(std::shared_ptr<const Bitmap> icon) { icon_ = std::move(icon); }

  // Shows the form (OnShow runs each time it becomes visible); a visible form comes to the front.
  void show();
  void hide();
  // Closes as the close box does: OnClose, then hidden; closing the main form ends the program.
  void close();

  // Keyboard focus: an edit box, push button or up-down of this form, or none. A control that
  // is hidden or disabled (or lies in one that is) cannot take it; moving the focus away from a
  // control raises its OnExit.
  Control* focused() const { return focused_; }
  void setFocus(Control* control);
  // The order in which Tab moves the focus; controls out of the tab order are skipped.
  void setTabOrder(std::vector<Control*> order) { tabOrder_ = std::move(order); }
  const std::vector<Control*>& tabOrder() const { return tabOrder_; }

  // The framebuffer, client-sized from the first paint on: a form never painted (a dialog never
  // shown) holds no pixels, and marks on it are left out, as that paint covers them anyway.
  const Bitmap& surface() const { return surface_; }
  // A pen for marks anywhere on the surface, or only within `area`.
  SurfacePen pen() { return SurfacePen(*this, surface_.bounds()); }
  SurfacePen pen(const Rect& area) { return SurfacePen(*this, area); }
  // Marks a region for repainting.
  void invalidate(const Rect& region);
  // Repaints every invalid region into the surface and returns the rectangles the host must
  // present: those repainted and those touched by marks since the last call.
  std::vector<Rect> paintInvalid();
  bool needsPresent() const;

  NotifyEvent OnShow;
  NotifyEvent OnClose;

  void paint(Canvas& canvas) override;

 protected:
  void contentChanged() override;
  void visibilityChanged() override;

 private:
  friend class SurfacePen;
  // The rectangles of the windowed children over any part of `region`: a mark there skips them.
  std::vector<Rect> windowedCovers(const Rect& region) const;
  void markPixel(Point p, Color color) { surface_.setPixel(p.x, p.y, color); }
  // Remembers a region touched by marks for the next present.
  void noteMarked(const Rect& region);
  bool canTakeFocus(Control& control);

  Application& app_;
  BorderStyle border_ = BorderStyle::SingleFixed;
  bool centred_ = false;
  bool keyPreview_ = false;
  bool showHints_ = true;
  std::shared_ptr<const Bitmap> icon_;
  Control* focused_ = nullptr;
  std::vector<Control*> tabOrder_;
  Bitmap surface_;
  std::vector<Rect> invalid_;
  std::vector<Rect> marked_;
};

}  // namespace ui
