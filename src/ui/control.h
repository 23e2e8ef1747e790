// The base of every control: place, looks, state and the events the dispatcher raises.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/font_engine.h"
#include "ui/geometry.h"
#include "ui/host.h"
#include "ui/shift_state.h"

namespace ui {

class Application;
class Canvas;
class Container;
class Control;
class Form;

enum class Alignment : std::uint8_t { Left, Right, Center };

// A control's font: face, character height, weight and colour.
struct Font {
  FontSpec typeface;
  Color color = colors::WindowText;
  friend bool operator==(const Font&, const Font&) = default;
};

using NotifyEvent = std::function<void(Control& sender)>;
using MouseEvent =
    std::function<void(Control& sender, MouseButton button, ShiftState shift, int x, int y)>;
using MouseMoveEvent = std::function<void(Control& sender, ShiftState shift, int x, int y)>;
// `key` is a Windows virtual-key code; a handler sets it to 0 to stop it going further.
using KeyEvent = std::function<void(Control& sender, std::uint16_t& key, ShiftState shift)>;
// `key` is the typed 8-bit character; a handler sets it to 0 to swallow it.
using KeyPressEvent = std::function<void(Control& sender, char& key)>;

class Control {
 public:
  explicit Control(std::string name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  Container* parent() const { return parent_; }
  // The form the control lies on; a form answers itself.
  virtual Form* form();
  // Windowed controls (panels, buttons, edit boxes, up-downs, group boxes) lie above the
  // graphic ones (labels, images) of the same parent and get the mouse first.
  virtual bool windowed() const = 0;

  // Place and size in the parent's client area, in pixels.
  int left() const { return bounds_.left; }
  int top() const { return bounds_.top; }
  int width() const { return bounds_.width; }
  int height() const { return bounds_.height; }
  const Rect& bounds() const { return bounds_; }
  void setLeft(int left);
  void setTop(int top);
  void setWidth(int width);
  void setHeight(int height);
  void setBounds(const Rect& bounds);
  // The control's rectangle in its form's client area.
  Rect boundsInForm() const;
  // True when the control and every parent up to its form are visible.
  bool showing() const;

  bool visible() const { return visible_; }
  void setVisible(bool visible);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  std::int32_t tag() const { return tag_; }
  void setTag(std::int32_t tag) { tag_ = tag; }

  // Caption of labels, panels, buttons and group boxes; the text of an edit box.
  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& caption);
  Color color() const { return color_; }
  void setColor(Color color);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  void setFontColor(Color color);
  Alignment alignment() const { return alignment_; }
  void setAlignment(Alignment alignment);

  const std::string& hint() const { return hint_; }
  void setHint(const std::string& hint);
  Cursor cursor() const { return cursor_; }
  void setCursor(Cursor cursor) { cursor_ = cursor; }

  // The control's own part in the input the dispatcher turns into events. Positions are in
  // the control's client area.

  // The control that gets the mouse at `at`: this one, or a container's child lying there.
  virtual Control& controlAt(Point /*at*/) { return *this; }
  // True when Tab may move the focus to the control.
  virtual bool tabStop() const { return false; }
  // Appends the controls Tab visits when the form has no tab order: this one if it is a tab
  // stop, then a container's children's, in the order they were added.
  virtual void appendTabStops(std::vector<Control*>& order);
  // True when a press of `button` on the control gives it the focus.
  virtual bool takesFocusOnPress(MouseButton /*button*/) const { return false; }

  NotifyEvent OnClick;
  NotifyEvent OnDblClick;
  MouseEvent OnMouseDown;
  MouseMoveEvent OnMouseMove;
  MouseEvent OnMouseUp;
  // Keys reach the focused control (and the form, with key preview or when nothing has the
  // focus); OnExit runs when the control loses the focus.
  KeyEvent OnKeyDown;
  KeyPressEvent OnKeyPress;
  NotifyEvent OnExit;

  // Paints the control at its place; `canvas` is clipped and has its origin at the control's
  // top-left corner. Called by the form's paint pass only.
  virtual void paint(Canvas& canvas) = 0;

  // True when `other` is this control or lies inside it.
  bool contains(const Control& other) const;

 protected:
  Control(std::string name, bool visible);
  // Marks the control's rectangle (as it is now) for repainting.
  void invalidate();
  // Called when the caption or font changed, before repainting: auto-size labels resize.
  virtual void contentChanged() {}
  // Called after the visibility changed (forms map or unmap their window).
  virtual void visibilityChanged() {}
  // The application of the control's form, or nullptr while it lies on no form.
  Application* application();

 private:
  friend class Application;
  friend class Container;
  friend class Form;

  // The dispatcher's calls around the events it raises.
  // Shows the control pushed in or not: a left press pushes it in; a move while it holds the
  // mouse keeps it in while the left button is held with the pointer inside and lets it out
  // otherwise; the left release lets it out. Most controls have no such look.
  virtual void showPushed(bool /*pushed*/) {}
  // A press on the control, once the focus has moved and before OnDblClick and OnMouseDown.
  virtual void pressStarted(MouseButton /*button*/, Point /*at*/) {}
  // The same press once its handlers have run.
  virtual void pressHandled(MouseButton /*button*/, Point /*at*/) {}
  // A key-down or a typed character that the form's and the control's handlers let through
  // while the control has the focus.
  virtual void keyHandled(std::uint16_t /*key*/, ShiftState /*shift*/) {}
  virtual void characterHandled(char /*key*/) {}
  // The wheel turned over the control: notches away from the user positive.
  virtual void wheelTurned(int /*notches*/) {}

  std::string name_;
  Container* parent_ = nullptr;
  Rect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  std::int32_t tag_ = 0;
  std::string caption_;
  Color color_ = colors::ButtonFace;
  Font font_;
  Alignment alignment_ = Alignment::Left;
  std::string hint_;
  Cursor cursor_ = Cursor::Default;
};

// A control that holds children: forms, panels and group boxes. Children are kept in the order
// they were added, which is their drawing order within their layer (graphic or windowed).
class Container : public Control {
 public:
  using Control::Control;

  // Adds a child, which the container owns; returns a reference to it.
  template <typename T, typename... Args>
  T& add(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *child;
    adopt(std::move(child));
    return ref;
  }
  const std::vector<std::unique_ptr<Control>>& children() const { return children_; }
  // Looks a control up by name in this container and below; nullptr if none.
  Control* find(const std::string& name);

  // Windowed children above graphic ones, later above earlier, children inside their
  // container; invisible and disabled ones let the mouse through to what lies below.
  Control& controlAt(Point at) override;
  void appendTabStops(std::vector<Control*>& order) override;

 protected:
  // Paints the graphic children in order, then the windowed ones above them.
  void paintChildren(Canvas& canvas);

 private:
  void adopt(std::unique_ptr<Control> child);

  std::vector<std::unique_ptr<Control>> children_;
};

}  // namespace ui
