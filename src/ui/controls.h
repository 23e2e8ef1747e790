// The standard controls: label, image, panel, push button, edit box, up-down, group box.
#pragma once

#include <memory>

#include "ui/bitmap.h"
#include "ui/control.h"

namespace ui {

// One line of text; paints no background unless opaque. Auto-size makes its size follow the
// text (a right-aligned one keeps its right edge).
class Label final : public Control {
 public:
  explicit Label(std::string name);
  bool windowed() const override { return false; }
  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool autoSize);
  bool opaque() const { return opaque_; }
  void setOpaque(bool opaque);
  void paint(Canvas& canvas) override;

 protected:
  void contentChanged() override;

 private:
  bool autoSize_ = false;
  bool opaque_ = false;
};

// A picture: unscaled from the top-left corner and clipped, stretched to the control, or
// centred; a transparent image leaves out the colour of the picture's bottom-left pixel.
class Image final : public Control {
 public:
  explicit Image(std::string name);
  bool windowed() const override { return false; }
  void setPicture(std::shared_ptr<const Bitmap> picture);
  const std::shared_ptr<const Bitmap>& picture() const { return picture_; }
  bool stretched() const { return stretched_; }
  void setStretched(bool stretched);
  bool centred() const { return centred_; }
  void setCentred(bool centred);
  bool transparent() const { return transparent_; }
  void setTransparent(bool transparent);
  void paint(Canvas& canvas) override;

 private:
  std::shared_ptr<const Bitmap> picture_;
  bool stretched_ = false;
  bool centred_ = false;
  bool transparent_ = false;
};

// A flat rectangle in its colour with an optional one-line caption, vertically centred and
// centred (the default), right- or left-aligned; children are clipped to it. Panels never take
// the keyboard focus.
class Panel final : public Container {
 public:
  explicit Panel(std::string name);
  bool windowed() const override { return true; }
  void paint(Canvas& canvas) override;
};

// A standard push button; takes the focus when clicked unless it is out of the tab order.
// Space and Enter click it while it has the focus.
class PushButton final : public Control {
 public:
  explicit PushButton(std::string name);
  bool windowed() const override { return true; }
  bool tabStop() const override { return tabStop_; }
  void setTabStop(bool tabStop) { tabStop_ = tabStop; }
  bool takesFocusOnPress(MouseButton button) const override;
  // Drawn pushed in while the left button holds it with the pointer inside.
  bool down() const { return down_; }
  void setDown(bool down);
  void paint(Canvas& canvas) override;

 private:
  void showPushed(bool pushed) override { setDown(pushed); }
  void keyHandled(std::uint16_t key, ShiftState shift) override;

  bool tabStop_ = true;
  bool down_ = false;
};

// A one-line text box; its caption is its text. Takes the focus when pressed with any button
// (a left press places the caret) and typed characters while focused.
class EditBox final : public Control {
 public:
  explicit EditBox(std::string name);
  bool windowed() const override { return true; }
  bool tabStop() const override { return tabStop_; }
  void setTabStop(bool tabStop) { tabStop_ = tabStop; }
  bool takesFocusOnPress(MouseButton /*button*/) const override { return true; }
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Selection: the caret stands at `caret`; the selected text runs between `anchor` and it.
  int caret() const { return caret_; }
  int anchor() const { return anchor_; }
  void select(int anchor, int caret);
  void selectAll();
  std::string selectedText() const;
  void paint(Canvas& canvas) override;

  // The user typed, deleted, cut or pasted (after the text changed).
  NotifyEvent OnChange;

 protected:
  void contentChanged() override;

 private:
  void pressStarted(MouseButton button, Point at) override;
  // Editing keys (after OnKeyDown): Left, Right, Home, End (with Shift they extend the
  // selection) and Delete.
  void keyHandled(std::uint16_t key, ShiftState shift) override;
  // A typed character (after OnKeyPress): text replaces the selection, Backspace, Ctrl+A
  // selects all, Ctrl+C/X/V go through the host's clipboard.
  void characterHandled(char key) override;
  // Puts the caret at the character boundary nearest to x (control coordinates).
  void placeCaret(int x);
  void replaceSelection(const std::string& text);
  int textLeft() const;
  int textTop();

  bool tabStop_ = true;
  bool readOnly_ = false;
  int caret_ = 0;
  int anchor_ = 0;
};

enum class UpDownDirection : std::uint8_t { Up, Down };

// Two arrow buttons over a hidden position within [min, max]; a left press on an arrow (after
// its handlers) or the Up and Down keys while focused move the position by one and raise
// OnChange only when it changed (no wrap-around).
class UpDown final : public Control {
 public:
  explicit UpDown(std::string name);
  bool windowed() const override { return true; }
  int position() const { return position_; }
  void setPosition(int position);
  int min() const { return min_; }
  int max() const { return max_; }
  void setRange(int min, int max);
  bool tabStop() const override { return tabStop_; }
  void setTabStop(bool tabStop) { tabStop_ = tabStop; }
  // Moves the position one step as a press on an arrow does.
  void step(UpDownDirection direction);
  void paint(Canvas& canvas) override;

  std::function<void(Control& sender, UpDownDirection direction)> OnChange;

 private:
  void pressHandled(MouseButton button, Point at) override;
  void keyHandled(std::uint16_t key, ShiftState shift) override;

  int position_ = 0;
  int min_ = 0;
  int max_ = 100;
  bool tabStop_ = true;
};

// A captioned etched frame that holds other controls.
class GroupBox final : public Container {
 public:
  explicit GroupBox(std::string name);
  bool windowed() const override { return true; }
  void paint(Canvas& canvas) override;
};

}  // namespace ui
