// Small builders that place one control of a window with the looks its layout row gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/pictures.h"
#include "ui/controls.h"

namespace app::layout {

// The looks of one layout row, set fluently: Tahoma 13 px, regular, window-text colour,
// no background, visible, unless changed.
class Look {
 public:
  Look& fontColor(ui::Color color) {
    font_.color = color;
    return *this;
  }
  Look& fontHeight(int pixels) {
    font_.typeface.height = pixels;
    return *this;
  }
  Look& face(std::string name) {
    font_.typeface.name = std::move(name);
    return *this;
  }
  Look& bold() {
    font_.typeface.bold = true;
    return *this;
  }
  Look& align(ui::Alignment alignment) {
    alignment_ = alignment;
    return *this;
  }
  // A panel's colour, or the colour an opaque label fills its rectangle with.
  Look& color(ui::Color color) {
    color_ = color;
    return *this;
  }
  Look& opaque(ui::Color color) {
    opaque_ = true;
    return this->color(color);
  }
  Look& autoSize() {
    autoSize_ = true;
    return *this;
  }
  Look& hint(std::string text) {
    hint_ = std::move(text);
    return *this;
  }
  Look& tag(std::int32_t tag) {
    tag_ = tag;
    return *this;
  }
  Look& hidden() {
    visible_ = false;
    return *this;
  }
  Look& stretched() {
    stretched_ = true;
    return *this;
  }
  Look& centred() {
    centred_ = true;
    return *this;
  }
  Look& transparent() {
    transparent_ = true;
    return *this;
  }
  Look& cursor(ui::Cursor cursor) {
    cursor_ = cursor;
    return *this;
  }

  const ui::Font& font() const { return font_; }

 private:
  friend ui::Label& addLabel(ui::Container&, std::string, ui::Rect, const std::string&,
                             const Look&);
  friend ui::Panel& addPanel(ui::Container&, std::string, ui::Rect, const std::string&,
                             const Look&);
  friend ui::Image& addImage(ui::Container&, std::string, ui::Rect, Picture, const Look&);

  ui::Font font_;
  std::optional<ui::Alignment> alignment_;
  std::optional<ui::Color> color_;
  bool opaque_ = false;
  bool autoSize_ = false;
  std::string hint_;
  std::int32_t tag_ = 0;
  bool visible_ = true;
  bool stretched_ = false;
  bool centred_ = false;
  bool transparent_ = false;
  ui::Cursor cursor_ = ui::Cursor::Default;
};

// Labels are left-aligned unless the look aligns them.
ui::Label& addLabel(ui::Container& parent, std::string name, ui::Rect at,
                    const std::string& caption, const Look& look = {});
// Panels centre their caption unless the look aligns it.
ui::Panel& addPanel(ui::Container& parent, std::string name, ui::Rect at,
                    const std::string& caption, const Look& look);
// Images draw their picture unscaled from the top-left corner unless stretched or centred.
ui::Image& addImage(ui::Container& parent, std::string name, ui::Rect at, Picture picture,
                    const Look& look = {});

}  // namespace app::layout
