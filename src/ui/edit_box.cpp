// The one-line edit box: caret, selection, editing keys, clipboard and its look.
#include <algorithm>
#include <cstdlib>

#include "base/virtual_keys.h"
#include "ui/application.h"
#include "ui/canvas.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/host.h"

namespace ui {

namespace {

namespace vk = base::vk;

// Handles typing, caret movement, clipboard keys and painting for a one-line text field. The
// selection is the span between anchor_ and caret_, in either order, and an empty span is a plain
// caret. Key, character and mouse handlers move both ends through select, which clamps them to the
// text, and edits go through replaceSelection. Painting turns the same two indexes into pixel
// positions by measuring the text before them.
constexpr char CharSelectAll = 1;
constexpr char CharCopy = 3;
constexpr char CharBackspace = 8;
constexpr char CharPaste = 22;
constexpr char CharCut = 24;

constexpr Color SelectionBack = colors::Navy;
constexpr Color SelectionText = colors::White;

}  // namespace

EditBox::EditBox(std::string name) : Control(std::move(name)) {
  setBounds({0, 0, 121, 21});
  setColor(colors::Window);
}

// Out-of-range positions are clamped rather than refused, so callers may pass caret_ - 1 or caret_
// + 1 without checking the ends of the text.
void EditBox::select(int anchor, int caret) {
  const int length = static_cast<int>(caption().size());
  anchor = std::clamp(anchor, 0, length);
  caret = std::clamp(caret, 0, length);
  if (anchor == anchor_ && caret == caret_) return;
  anchor_ = anchor;
  caret_ = caret;
  invalidate();
}

void EditBox::selectAll() {
  select(0, static_cast<int>(caption().size()));
}

std::string EditBox::selectedText() const {
  const auto from = static_cast<std::size_t>(std::min(anchor_, caret_));
  const auto to = static_cast<std::size_t>(std::max(anchor_, caret_));
  return caption().substr(from, to - from);
}

void EditBox::contentChanged() {
  // Text set from outside puts the caret at its start.
  anchor_ = 0;
  caret_ = 0;
}

void EditBox::replaceSelection(const std::string& text) {
  const auto from = static_cast<std::size_t>(std::min(anchor_, caret_));
  const auto to = static_cast<std::size_t>(std::max(anchor_, caret_));
  std::string edited = caption();
  edited.replace(from, to - from, text);
  setCaption(edited);
  const int at = static_cast<int>(from + text.size());
  select(at, at);
  if (OnChange) OnChange(*this);
}

void EditBox::keyHandled(std::uint16_t key, ShiftState shift) {
  const int length = static_cast<int>(caption().size());
  const bool extend = shift.has(Shift::Shift);
  // With Shift held the anchor stays put and the selection grows or shrinks; otherwise both ends
  // move together.
  auto moveTo = [&](int at) { select(extend ? anchor_ : at, at); };
  switch (key) {
    case vk::Left:
      // Without Shift, an existing selection collapses to its left end instead of moving a step:
      // anchor 2 and caret 5 give 2, not 4.
      moveTo(!extend && anchor_ != caret_ ? std::min(anchor_, caret_) : caret_ - 1);
      break;
    case vk::Right:
      moveTo(!extend && anchor_ != caret_ ? std::max(anchor_, caret_) : caret_ + 1);
      break;
    case vk::Home: moveTo(0); break;
    case vk::End: moveTo(length); break;
    case vk::Delete:
      if (readOnly_) break;
      // Selects the next character so that one path does the removal. At the end of the text the
      // clamp leaves the span empty and nothing is removed.
      if (anchor_ == caret_) select(caret_, caret_ + 1);
      replaceSelection("");
      break;
    default: break;
  }
}

void EditBox::characterHandled(char key) {
  Application* app = application();
  switch (key) {
    case CharSelectAll: selectAll(); return;
    case CharCopy:
      if (app && anchor_ != caret_) app->host().setClipboardText(selectedText());
      return;
    case CharCut:
      if (readOnly_ || !app || anchor_ == caret_) return;
      // The text must be copied before replaceSelection removes it.
      app->host().setClipboardText(selectedText());
      replaceSelection("");
      return;
    case CharPaste:
      if (!readOnly_ && app) replaceSelection(app->host().clipboardText());
      return;
    case CharBackspace:
      if (readOnly_) return;
      // At position 0 the clamp keeps the span empty, so the text is unchanged.
      if (anchor_ == caret_) select(caret_ - 1, caret_);
      replaceSelection("");
      return;
    default: break;
  }
  // The cast keeps characters from 128 up: where char is signed, 0xE9 would be -23 and be dropped
  // as a control character.
  if (readOnly_ || static_cast<unsigned char>(key) < 32) return;
  replaceSelection(std::string(1, key));
}

int EditBox::textLeft() const {
  return 3;
}

int EditBox::textTop() {
  Application* app = application();
  const int cell = app ? app->fonts().measure(font().typeface, " ").height : height();
  // A height of 21 and a cell of 16 give 2. Without an application the cell equals the height, so
  // the result is 1.
  return std::max(1, (height() - cell) / 2);
}

void EditBox::pressStarted(MouseButton button, Point at) {
  if (button == MouseButton::Left) placeCaret(at.x);
}

void EditBox::placeCaret(int x) {
  Application* app = application();
  if (!app) return;
  const int length = static_cast<int>(caption().size());
  int best = 0;
  int bestDistance = std::abs(x - textLeft());
  for (int i = 1; i <= length; ++i) {
    const int edge =
        textLeft() +
        app->fonts().measure(font().typeface, std::string_view(caption()).substr(0, i)).width;
    // The strict comparison keeps the earlier position on a tie. With edges at 3, 10 and 17, x = 8
    // is nearest to 10, so the caret goes to 1.
    if (std::abs(x - edge) < bestDistance) {
      best = i;
      bestDistance = std::abs(x - edge);
    }
  }
  select(best, best);
}

void EditBox::paint(Canvas& canvas) {
  canvas.fillRect({0, 0, width(), height()}, color());
  canvas.frameRect({0, 0, width(), height()}, colors::Black);
  Canvas inner = canvas.child({1, 1, width() - 2, height() - 2});
  // The inner canvas starts one pixel inside the border, so one is taken off to match the
  // positions placeCaret uses.
  const int x = textLeft() - 1, y = textTop() - 1;
  const std::string_view text = caption();
  const Color textColor = enabled() ? font().color : colors::Gray;
  inner.drawText(x, y, font(), textColor, text);
  Form* f = form();
  if (!f || f->focused() != this) return;
  auto edge = [&](int i) {
    return x + canvas.measureText(font(), text.substr(0, static_cast<std::size_t>(i))).width;
  };
  const int cell = canvas.measureText(font(), " ").height;
  const int from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  if (from != to) {
    const int left = edge(from);
    inner.fillRect({left, y, edge(to) - left, cell}, SelectionBack);
    // Draws the selected characters again over the bar, which has covered the first drawing of
    // them.
    inner.drawText(
        left, y, font(), SelectionText,
        text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
  }
  inner.verticalLine(edge(caret_), y, y + cell - 1, font().color);
}

}  // namespace ui
