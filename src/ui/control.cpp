// The control base: property setters that invalidate what they change, and the container.
#include "ui/control.h"

#include "ui/application.h"
#include "ui/canvas.h"
#include "ui/form.h"

namespace ui {

// Holds the state that controls share and the tree that containers build from them. Setters return
// early on an unchanged value, and those that alter the looks mark the control's area through
// invalidate(), which climbs to the form, clips by the parents and hands the form one rectangle.
// Where a change may move or resize the control, it is marked both before and after. A container
// owns its children and walks them to find names, collect tab stops, paint and hit-test, the hit
// test running in the reverse of the painting order.
Control::Control(std::string name) : Control(std::move(name), true) {}

Control::Control(std::string name, bool visible) : name_(std::move(name)), visible_(visible) {}

Control::~Control() = default;

// Climbs the parent links until a form's override answers; a tree that hangs on no form ends in
// nullptr, so callers check the result.
Form* Control::form() {
  return parent_ ? parent_->form() : nullptr;
}

Application* Control::application() {
  Form* f = form();
  return f ? &f->application() : nullptr;
}

bool Control::contains(const Control& other) const {
  for (const Control* c = &other; c; c = c->parent_) {
    if (c == this) return true;
  }
  return false;
}

Rect Control::boundsInForm() const {
  // The topmost control counts as the origin, so its own left and top are left out. A button at
  // (5, 6) in a panel at (10, 20) on a form gives (15, 26).
  if (!parent_) return {0, 0, bounds_.width, bounds_.height};
  const Rect parentRect = parent_->boundsInForm();
  return bounds_.offset(parentRect.left, parentRect.top);
}

bool Control::showing() const {
  for (const Control* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

void Control::invalidate() {
  Form* f = form();
  if (!f || !showing()) return;
  // Only the part inside every parent can show.
  Rect visibleRect = boundsInForm();
  // The loop stops short of the topmost parent, whose bounds do not clip here.
  for (const Container* p = parent_; p && p->parent_; p = p->parent_) {
    visibleRect = visibleRect.intersect(p->boundsInForm());
  }
  f->invalidate(visibleRect);
}

void Control::setLeft(int left) {
  setBounds({left, bounds_.top, bounds_.width, bounds_.height});
}
void Control::setTop(int top) {
  setBounds({bounds_.left, top, bounds_.width, bounds_.height});
}
void Control::setWidth(int width) {
  setBounds({bounds_.left, bounds_.top, width, bounds_.height});
}
void Control::setHeight(int height) {
  setBounds({bounds_.left, bounds_.top, bounds_.width, height});
}

void Control::setBounds(const Rect& bounds) {
  if (bounds == bounds_) return;
  // invalidate() reads bounds_, so the old place must be marked before the assignment; otherwise
  // the control's old image would stay behind.
  invalidate();
  bounds_ = bounds;
  invalidate();
}

void Control::setVisible(bool visible) {
  if (visible == visible_) return;
  // invalidate() skips hidden controls, so this call works when hiding and the one after the
  // assignment when showing.
  invalidate();
  visible_ = visible;
  invalidate();
  Form* f = form();
  // A hidden control must not keep the focus, nor may anything inside it. A form that hides itself
  // leaves its focus alone.
  if (!visible && f && f != this && f->focused() && contains(*f->focused())) f->setFocus(nullptr);
  visibilityChanged();
}

void Control::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  invalidate();
  Form* f = form();
  if (!enabled && f && f != this && f->focused() && contains(*f->focused())) f->setFocus(nullptr);
}

void Control::setCaption(const std::string& caption) {
  if (caption == caption_) return;
  invalidate();
  caption_ = caption;
  // May resize the control, so it stands between the two marks: the first covers the old
  // rectangle, the second the new one.
  contentChanged();
  invalidate();
}

void Control::setColor(Color color) {
  if (color == color_) return;
  color_ = color;
  invalidate();
}

void Control::setFont(const Font& font) {
  if (font == font_) return;
  invalidate();
  font_ = font;
  contentChanged();
  invalidate();
}

void Control::setFontColor(Color color) {
  // Works on a copy, so that setFont() can still compare it with the old font.
  Font f = font_;
  f.color = color;
  setFont(f);
}

void Control::setAlignment(Alignment alignment) {
  if (alignment == alignment_) return;
  invalidate();
  alignment_ = alignment;
  contentChanged();
  invalidate();
}

void Control::setHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  if (Application* app = application()) app->hintChanged(*this);
}

void Control::appendTabStops(std::vector<Control*>& order) {
  if (tabStop()) order.push_back(this);
}

// Searches depth first in the order of adding, so of several controls with the same name the first
// one met wins.
Control* Container::find(const std::string& name) {
  if (this->name() == name) return this;
  for (const auto& child : children_) {
    if (child->name() == name) return child.get();
    if (auto* c = dynamic_cast<Container*>(child.get())) {
      if (Control* found = c->find(name)) return found;
    }
  }
  return nullptr;
}

Control& Container::controlAt(Point at) {
  // The layers and the children run opposite to paintChildren(), so the control painted last, on
  // top, is found first.
  for (const bool windowedLayer : {true, false}) {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
      Control& child = **it;
      if (child.windowed() == windowedLayer && child.visible() && child.enabled() &&
          child.bounds().contains(at)) {
        // The point moves into the child's coordinates: (30, 40) over a child at (10, 20) becomes
        // (20, 20).
        return child.controlAt({at.x - child.left(), at.y - child.top()});
      }
    }
  }
  return *this;
}

void Container::appendTabStops(std::vector<Control*>& order) {
  Control::appendTabStops(order);
  for (const auto& child : children_) child->appendTabStops(order);
}

void Container::adopt(std::unique_ptr<Control> child) {
  // The parent link must be set before contentChanged() and invalidate(), which reach the
  // application and the form through it.
  child->parent_ = this;
  children_.push_back(std::move(child));
  children_.back()->contentChanged();
  children_.back()->invalidate();
}

void Container::paintChildren(Canvas& canvas) {
  for (const bool windowedLayer : {false, true}) {
    for (const auto& child : children_) {
      if (child->windowed() != windowedLayer || !child->visible()) continue;
      Canvas inner = canvas.child(child->bounds());
      // A child clipped away entirely is skipped together with everything inside it.
      if (!inner.empty()) child->paint(inner);
    }
  }
}

}  // namespace ui
