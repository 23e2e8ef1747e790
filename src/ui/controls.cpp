// Labels, images, panels, push buttons, up-downs and group boxes: their properties and looks.
#include "ui/controls.h"

#include <algorithm>

#include "base/virtual_keys.h"
#include "ui/application.h"
#include "ui/canvas.h"
#include "ui/form.h"

namespace ui {

namespace {

namespace vk = base::vk;

// x of a text of `textWidth` in a box of `boxWidth` under `alignment`.
int alignedLeft(Alignment alignment, int boxWidth, int textWidth) {
  switch (alignment) {
    case Alignment::Left: return 0;
    // In a box of 100 a text of 40 starts at 60 here and at 30 when centred. A text wider than the
    // box gives a negative x, so its start falls outside the box.
    case Alignment::Right: return boxWidth - textWidth;
    case Alignment::Center: return (boxWidth - textWidth) / 2;
  }
  return 0;
}

// Greyed text as the system draws disabled captions: a white copy one pixel down-right.
void drawDisabledText(Canvas& canvas, int x, int y, const Font& font, std::string_view text) {
  // The white copy goes first, so that the grey text covers it where they overlap.
  canvas.drawText(x + 1, y + 1, font, colors::White, text);
  canvas.drawText(x, y, font, colors::Gray, text);
}

// The standard raised edge of a push button: white and light outside-top-left, grey and
// black bottom-right; pushed in it shows a black frame around a grey one.
void drawButtonFrame(Canvas& canvas, const Rect& r, bool down) {
  if (down) {
    canvas.frameRect(r, colors::Black);
    canvas.frameRect({r.left + 1, r.top + 1, r.width - 2, r.height - 2}, colors::Gray);
    return;
  }
  // These are the last column and row inside the rectangle. The white lines stop one pixel short
  // of them, which leaves the top-right and bottom-left corners to the black lines.
  const int right = r.right() - 1, bottom = r.bottom() - 1;
  canvas.horizontalLine(r.left, right - 1, r.top, colors::White);
  canvas.verticalLine(r.left, r.top, bottom - 1, colors::White);
  canvas.horizontalLine(r.left, right, bottom, colors::Black);
  canvas.verticalLine(right, r.top, bottom, colors::Black);
  canvas.horizontalLine(r.left + 1, right - 2, r.top + 1, colors::ButtonFace);
  canvas.verticalLine(r.left + 1, r.top + 1, bottom - 2, colors::ButtonFace);
  canvas.horizontalLine(r.left + 1, right - 1, bottom - 1, colors::Gray);
  canvas.verticalLine(right - 1, r.top + 1, bottom - 1, colors::Gray);
}

// A small solid triangle pointing up or down, centred in `r`.
void drawArrow(Canvas& canvas, const Rect& r, bool up, Color color) {
  const int rows = 3;
  const int cx = r.left + r.width / 2, top = r.top + (r.height - rows) / 2;
  for (int i = 0; i < rows; ++i) {
    // Half the row's width without the middle pixel: pointing up, the rows are 1, 3 and 5 pixels
    // wide; pointing down, 5, 3 and 1.
    const int half = up ? i : rows - 1 - i;
    canvas.horizontalLine(cx - half, cx + half, top + i, color);
  }
}

}  // namespace

Label::Label(std::string name) : Control(std::move(name)) {
  // No parent is set yet during construction, so this only stores the default size and repaints
  // nothing.
  setBounds({0, 0, 65, 13});
}

void Label::setAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  // Switching auto-size on fits the label at once; switching it off keeps the last size.
  contentChanged();
}

void Label::setOpaque(bool opaque) {
  if (opaque == opaque_) return;
  opaque_ = opaque;
  invalidate();
}

void Label::contentChanged() {
  // The fonts belong to the application, so a label that lies on no form keeps its size; adopt()
  // calls this again once the label has its parent.
  Application* app = application();
  if (!autoSize_ || !app) return;
  // An empty caption measures as one blank, as the system does.
  const TextExtent e = app->fonts().measure(font().typeface, caption().empty() ? " " : caption());
  // Keeps the right edge in place: at left 10 and width 65, a text of 40 moves left to 35, and the
  // edge stays at 75.
  const int left =
      alignment() == Alignment::Right ? this->left() + width() - e.width : this->left();
  setBounds({left, top(), e.width, e.height});
}

void Label::paint(Canvas& canvas) {
  if (opaque_) canvas.fillRect({0, 0, width(), height()}, color());
  if (caption().empty()) return;
  const int x = alignedLeft(alignment(), width(), canvas.measureText(font(), caption()).width);
  if (enabled()) {
    canvas.drawText(x, 0, font(), caption());
  } else {
    drawDisabledText(canvas, x, 0, font(), caption());
  }
}

Image::Image(std::string name) : Control(std::move(name)) {
  setBounds({0, 0, 105, 105});
}

void Image::setPicture(std::shared_ptr<const Bitmap> picture) {
  // Compares pointers, not pixels, so another bitmap with the same content still counts as a
  // change.
  if (picture == picture_) return;
  picture_ = std::move(picture);
  invalidate();
}

void Image::setStretched(bool stretched) {
  if (stretched == stretched_) return;
  stretched_ = stretched;
  invalidate();
}

void Image::setCentred(bool centred) {
  if (centred == centred_) return;
  centred_ = centred;
  invalidate();
}

void Image::setTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  invalidate();
}

void Image::paint(Canvas& canvas) {
  // An empty picture has nothing to draw, and with a height of 0 the key pixel below would be
  // looked up in row -1.
  if (!picture_ || picture_->width() == 0 || picture_->height() == 0) return;
  std::optional<Color> key;
  if (transparent_) key = picture_->pixel(0, picture_->height() - 1);
  // Stretching wins when the image is both stretched and centred.
  if (stretched_) {
    canvas.drawStretched(*picture_, {0, 0, width(), height()}, key);
  } else if (centred_) {
    // A picture larger than the control gets a negative offset and loses both sides evenly: 145
    // pixels in a width of 105 start at -20.
    canvas.drawBitmap(*picture_, (width() - picture_->width()) / 2,
                      (height() - picture_->height()) / 2, key);
  } else {
    canvas.drawBitmap(*picture_, 0, 0, key);
  }
}

Panel::Panel(std::string name) : Container(std::move(name)) {
  setBounds({0, 0, 185, 41});
  setAlignment(Alignment::Center);
}

void Panel::paint(Canvas& canvas) {
  canvas.fillRect({0, 0, width(), height()}, color());
  if (!caption().empty()) {
    const TextExtent e = canvas.measureText(font(), caption());
    canvas.drawText(alignedLeft(alignment(), width(), e.width), (height() - e.height) / 2, font(),
                    caption());
  }
  // The children come last, so they cover the panel's background and caption.
  paintChildren(canvas);
}

PushButton::PushButton(std::string name) : Control(std::move(name)) {
  setBounds({0, 0, 75, 25});
}

void PushButton::setDown(bool down) {
  // Each mouse move during a capture reports the pushed state again; without this check every one
  // would repaint the button.
  if (down == down_) return;
  down_ = down;
  invalidate();
}

bool PushButton::takesFocusOnPress(MouseButton button) const {
  return button == MouseButton::Left && tabStop_;
}

void PushButton::keyHandled(std::uint16_t key, ShiftState /*shift*/) {
  // Raises OnClick directly, without the pushed look or any mouse events.
  if ((key == vk::Space || key == vk::Return) && OnClick) OnClick(*this);
}

void PushButton::paint(Canvas& canvas) {
  const Rect all{0, 0, width(), height()};
  Form* f = form();
  const bool focused = f && f->focused() == this;
  canvas.fillRect(all, colors::ButtonFace);
  // A focused button wears the black frame of the default button.
  const Rect bevel = focused ? Rect{1, 1, width() - 2, height() - 2} : all;
  // The bevel is one pixel smaller on each side when focused, so it does not paint over this
  // frame.
  if (focused) canvas.frameRect(all, colors::Black);
  drawButtonFrame(canvas, bevel, down_);
  const TextExtent e = canvas.measureText(font(), caption());
  // The caption moves one pixel right and down with the pushed button: a text of 30 in a width of
  // 75 starts at 22, or at 23 when pushed.
  const int shift = down_ ? 1 : 0;
  const int x = (width() - e.width) / 2 + shift, y = (height() - e.height) / 2 + shift;
  if (enabled()) {
    canvas.drawText(x, y, font(), caption());
  } else {
    drawDisabledText(canvas, x, y, font(), caption());
  }
  if (focused) canvas.dottedFrame({4, 4, width() - 8, height() - 8}, colors::Black);
}

UpDown::UpDown(std::string name) : Control(std::move(name)) {
  setBounds({0, 0, 16, 24});
}

void UpDown::setPosition(int position) {
  // Values outside the range are pulled to its nearest end. OnChange is not raised here, only in
  // step().
  position_ = std::clamp(position, min_, max_);
}

void UpDown::setRange(int min, int max) {
  min_ = min;
  // std::clamp needs its low bound not above the high one, so a reversed range shrinks to its
  // minimum: setRange(10, 5) leaves 10 as both ends and as the position.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
}

void UpDown::step(UpDownDirection direction) {
  const int before = position_;
  setPosition(position_ + (direction == UpDownDirection::Up ? 1 : -1));
  // At an end of the range the clamp leaves the position as it was, so a further step that way
  // raises nothing.
  if (position_ != before && OnChange) OnChange(*this, direction);
}

void UpDown::pressHandled(MouseButton button, Point at) {
  if (button == MouseButton::Left) {
    // Splits at the same row as paint(): with a height of 25, rows 0 to 11 step up and the rest
    // step down.
    step(at.y < height() / 2 ? UpDownDirection::Up : UpDownDirection::Down);
  }
}

void UpDown::keyHandled(std::uint16_t key, ShiftState /*shift*/) {
  if (key == vk::Up) step(UpDownDirection::Up);
  if (key == vk::Down) step(UpDownDirection::Down);
}

void UpDown::paint(Canvas& canvas) {
  const int half = height() / 2;
  // With an odd height the lower button gets the spare row: 25 splits into 12 and 13.
  const Rect upper{0, 0, width(), half}, lower{0, half, width(), height() - half};
  const Color arrow = enabled() ? colors::Black : colors::Gray;
  for (const Rect& r : {upper, lower}) {
    canvas.fillRect(r, colors::ButtonFace);
    drawButtonFrame(canvas, r, false);
  }
  drawArrow(canvas, upper, true, arrow);
  drawArrow(canvas, lower, false, arrow);
}

GroupBox::GroupBox(std::string name) : Container(std::move(name)) {
  setBounds({0, 0, 185, 105});
}

void GroupBox::paint(Canvas& canvas) {
  canvas.fillRect({0, 0, width(), height()}, color());
  // Measuring a blank for an empty caption keeps the line height, so the frame does not jump when
  // the caption is cleared.
  const TextExtent e = canvas.measureText(font(), caption().empty() ? " " : caption());
  // The top edge runs through the middle of the caption line: a text height of 13 puts it at row
  // 6.
  const int frameTop = e.height / 2;
  // The etched frame: a grey outline with a white one a pixel down-right.
  canvas.frameRect({1, frameTop + 1, width() - 1, height() - frameTop - 1}, colors::White);
  // Drawn after the white outline, so that grey wins where the two cross. Each is one pixel
  // smaller than the space it has, which lets the shifted white one fit inside the control.
  canvas.frameRect({0, frameTop, width() - 1, height() - frameTop - 1}, colors::Gray);
  if (!caption().empty()) {
    // Clears a gap in the frame, two pixels wider than the caption on either side, so it must come
    // after the frame and before the text.
    canvas.fillRect({6, 0, e.width + 4, e.height}, color());
    canvas.drawText(8, 0, font(), enabled() ? font().color : colors::Gray, caption());
  }
  paintChildren(canvas);
}

}  // namespace ui
