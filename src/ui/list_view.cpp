// The list control.
#include "ui/list_view.h"

#include <algorithm>
#include <utility>

#include "base/virtual_keys.h"
#include "ui/canvas.h"
#include "ui/form.h"

namespace ui {
namespace {

constexpr int WheelRows = 3;
constexpr int CellPadding = 3;

}  // namespace

ListView::ListView(std::string name) : Control(std::move(name)) {
  setBounds({0, 0, 200, 120});
  setColor(colors::Window);
}

void ListView::setColumns(std::vector<ListColumn> columns) {
  columns_ = std::move(columns);
  invalidate();
}

void ListView::setRowCount(int count) {
  rowCount_ = std::max(0, count);
  const int row = std::min(selected_, rowCount_ - 1);
  scrollTo(topRow_);
  if (row != selected_) {
    selected_ = row;
    if (OnChange) OnChange(*this);
  }
  invalidate();
}

void ListView::setSelected(int row) {
  row = rowCount_ == 0 ? -1 : std::clamp(row, 0, rowCount_ - 1);
  if (row >= 0 && row < topRow_) scrollTo(row);
  if (row >= topRow_ + visibleRows()) scrollTo(row - visibleRows() + 1);
  if (row == selected_) return;
  selected_ = row;
  invalidate();
  if (OnChange) OnChange(*this);
}

int ListView::visibleRows() const {
  return std::max(1, (height() - headerHeight() - 2) / rowHeight_);
}

void ListView::setSortMark(int column, bool descending) {
  if (column == sortColumn_ && descending == sortDescending_) return;
  sortColumn_ = column;
  sortDescending_ = descending;
  invalidate();
}

int ListView::rowAt(int y) const {
  if (y < headerHeight() + 1) return -1;
  const int row = topRow_ + (y - headerHeight() - 1) / rowHeight_;
  return row < rowCount_ ? row : -1;
}

void ListView::setRowHeight(int height) {
  rowHeight_ = std::max(1, height);
  invalidate();
}

void ListView::setSelectionColors(Color back, Color text) {
  selectionBack_ = back;
  selectionText_ = text;
  invalidate();
}

void ListView::setHeaderColor(Color color) {
  headerColor_ = color;
  invalidate();
}

void ListView::scrollTo(int top) {
  top = std::clamp(top, 0, std::max(0, rowCount_ - visibleRows()));
  if (top == topRow_) return;
  topRow_ = top;
  invalidate();
}

void ListView::pressStarted(MouseButton button, Point at) {
  if (button != MouseButton::Left) return;
  if (at.y < headerHeight()) {
    int right = 1;
    for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
      right += columns_[column].width;
      if (at.x < right) {
        if (OnColumnClick) OnColumnClick(*this, column);
        return;
      }
    }
    return;
  }
  if (const int row = rowAt(at.y); row >= 0) setSelected(row);
}

void ListView::keyHandled(std::uint16_t key, ShiftState /*shift*/) {
  const int page = std::max(1, visibleRows() - 1);
  switch (key) {
    case base::vk::Up: setSelected(selected_ - 1); break;
    case base::vk::Down: setSelected(selected_ + 1); break;
    case base::vk::Prior: setSelected(selected_ - page); break;
    case base::vk::Next: setSelected(std::max(selected_, 0) + page); break;
    case base::vk::Home: setSelected(0); break;
    case base::vk::End: setSelected(rowCount_ - 1); break;
    case base::vk::Return:
      if (selected_ >= 0 && OnActivate) OnActivate(*this);
      break;
    default: break;
  }
}

void ListView::wheelTurned(int notches) {
  scrollTo(topRow_ - notches * WheelRows);
}

void ListView::paintHeader(Canvas& canvas) {
  int x = 1;
  for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
    const ListColumn& heading = columns_[column];
    const Rect cell{x, 1, heading.width, headerHeight() - 1};
    canvas.fillRect(cell, headerColor_);
    canvas.horizontalLine(cell.left, cell.right() - 1, cell.bottom() - 1, colors::Gray);
    canvas.verticalLine(cell.right() - 1, cell.top, cell.bottom() - 1, colors::Gray);
    std::string title = heading.title;
    if (column == sortColumn_) title += sortDescending_ ? " v" : " ^";
    Canvas inside = canvas.child(cell);
    inside.drawText(CellPadding, 1, font(), title);
    x += heading.width;
  }
}

void ListView::paintRow(Canvas& canvas, int row, int y) {
  const bool chosen = row == selected_;
  const Form* f = form();
  const bool focused = f != nullptr && f->focused() == this;
  if (chosen) canvas.fillRect({1, y, width() - 2, rowHeight_}, selectionBack_);
  int x = 1;
  for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
    const ListColumn& heading = columns_[column];
    const std::string text = cellText ? cellText(row, column) : std::string();
    Canvas cell = canvas.child({x, y, heading.width, rowHeight_});
    const int textWidth = cell.measureText(font(), text).width;
    int left = CellPadding;
    if (heading.alignment == Alignment::Right) left = heading.width - CellPadding - textWidth;
    if (heading.alignment == Alignment::Center) left = (heading.width - textWidth) / 2;
    cell.drawText(left, 1, font(), chosen ? selectionText_ : font().color, text);
    x += heading.width;
  }
  if (chosen && focused) canvas.dottedFrame({1, y, width() - 2, rowHeight_}, selectionText_);
}

void ListView::paint(Canvas& canvas) {
  canvas.fillRect({0, 0, width(), height()}, color());
  paintHeader(canvas);
  Canvas rows = canvas.child({0, headerHeight() + 1, width(), height() - headerHeight() - 2});
  const int last = std::min(rowCount_, topRow_ + visibleRows() + 1);
  for (int row = topRow_; row < last; ++row) paintRow(rows, row, (row - topRow_) * rowHeight_);
  canvas.frameRect({0, 0, width(), height()}, colors::Gray);
}

}  // namespace ui
