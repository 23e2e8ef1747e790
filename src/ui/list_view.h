// A list of rows in columns under a header: the rows' texts come from the owner, which says how
// many there are; one row is selected, the list scrolls to keep it in view.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class ListView;

struct ListColumn {
  std::string title;
  int width = 0;  // pixels
  Alignment alignment = Alignment::Left;
};

class ListView final : public Control {
 public:
  explicit ListView(std::string name);
  bool windowed() const override { return true; }
  bool tabStop() const override { return true; }
  bool takesFocusOnPress(MouseButton /*button*/) const override { return true; }

  void setColumns(std::vector<ListColumn> columns);
  const std::vector<ListColumn>& columns() const { return columns_; }
  // The rows changed: how many there are now. The selection stays on its row number, within
  // the rows (-1, none, when there are none).
  void setRowCount(int count);
  int rowCount() const { return rowCount_; }
  // The row selected, -1 for none; selecting a row scrolls it into view and raises OnChange
  // when it is another row.
  int selected() const { return selected_; }
  void setSelected(int row);
  // The first row shown and how many rows fit below the header.
  int topRow() const { return topRow_; }
  int visibleRows() const;
  // Marks the column the rows are ordered by in its header (-1 none).
  void setSortMark(int column, bool descending);
  // The row at y (control coordinates), -1 when none.
  int rowAt(int y) const;
  int rowHeight() const { return rowHeight_; }
  int headerHeight() const { return rowHeight_ + 2; }
  void setRowHeight(int height);
  // The selection's colours.
  void setSelectionColors(Color back, Color text);
  void setHeaderColor(Color color);

  void paint(Canvas& canvas) override;

  // A row's text in a column, 8-bit as every caption.
  std::function<std::string(int row, int column)> cellText;
  // The selection moved to another row.
  NotifyEvent OnChange;
  // Enter on the selected row.
  NotifyEvent OnActivate;
  // A left press on a column's header.
  std::function<void(ListView& sender, int column)> OnColumnClick;

 private:
  // A left press on the header clicks its column, on a row selects it.
  void pressStarted(MouseButton button, Point at) override;
  // Up, Down, Page Up, Page Down, Home, End move the selection; Enter activates.
  void keyHandled(std::uint16_t key, ShiftState shift) override;
  // Three rows a notch; the selection stays.
  void wheelTurned(int notches) override;
  void scrollTo(int top);
  void paintHeader(Canvas& canvas);
  void paintRow(Canvas& canvas, int row, int y);

  std::vector<ListColumn> columns_;
  int rowCount_ = 0;
  int selected_ = -1;
  int topRow_ = 0;
  int rowHeight_ = 16;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
  Color selectionBack_ = 0x6A240A;
  Color selectionText_ = colors::White;
  Color headerColor_ = colors::ButtonFace;
};

}  // namespace ui
