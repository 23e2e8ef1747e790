// The layout builders: every property is set once, before the window is first painted.
#include "app/layout_kit.h"

#include <utility>

namespace app::layout {

// Turns one layout row into a control: a builder creates it by name inside the parent, copies the
// row's rectangle and looks onto it and returns a reference for the caller to keep. Each builder
// reads only some of the looks, so hidden(), for example, acts on labels but not on panels or
// images. The order of calls on one parent is the order of creation, and so of drawing.
ui::Label& addLabel(ui::Container& parent, std::string name, ui::Rect at,
                    const std::string& caption, const Look& look) {
  auto& label = parent.add<ui::Label>(std::move(name));
  label.setBounds(at);
  label.setFont(look.font_);
  label.setAlignment(look.alignment_.value_or(ui::Alignment::Left));
  if (look.color_) label.setColor(*look.color_);
  label.setOpaque(look.opaque_);
  label.setAutoSize(look.autoSize_);
  label.setCaption(caption);
  label.setHint(look.hint_);
  label.setTag(look.tag_);
  label.setVisible(look.visible_);
  return label;
}

ui::Panel& addPanel(ui::Container& parent, std::string name, ui::Rect at,
                    const std::string& caption, const Look& look) {
  auto& panel = parent.add<ui::Panel>(std::move(name));
  panel.setBounds(at);
  // A look without a colour leaves the panel with the one it was created with.
  if (look.color_) panel.setColor(*look.color_);
  panel.setFont(look.font_);
  panel.setAlignment(look.alignment_.value_or(ui::Alignment::Center));
  panel.setCaption(caption);
  panel.setHint(look.hint_);
  return panel;
}

ui::Image& addImage(ui::Container& parent, std::string name, ui::Rect at, Picture picture,
                    const Look& look) {
  auto& image = parent.add<ui::Image>(std::move(name));
  image.setBounds(at);
  image.setPicture(std::move(picture));
  image.setStretched(look.stretched_);
  image.setCentred(look.centred_);
  image.setTransparent(look.transparent_);
  image.setCursor(look.cursor_);
  image.setHint(look.hint_);
  image.setTag(look.tag_);
  return image;
}

}  // namespace app::layout
