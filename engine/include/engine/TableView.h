#pragma once
// A vertical (or horizontal) list of cells over a data source, with cell reuse.
// Main thread only.
//
// Only the cells that overlap the view exist; a cell scrolled out (or dropped by
// reloadData) is reset and kept for dequeueCell(). With TOP_DOWN fill order, cell 0 is at
// the top and the content starts at the top of the view. A tap (a touch that ends without
// having scrolled) on a cell calls the delegate's tableCellTouched. The table view does
// not own its data source or delegate.

#include <sys/types.h>

#include <vector>

#include "engine/ScrollView.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
 public:
  static TableViewCell* create();

  bool init() override;
  std::string getDescription() const override;

  ssize_t getIdx() const { return _idx; }
  void setIdx(ssize_t idx) { _idx = idx; }
  // Called when the cell is taken off the screen for reuse.
  virtual void reset() { _idx = -1; }

 public:
  TableViewCell() = default;

 protected:
  ssize_t _idx = -1;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual Size tableCellSizeForIndex(TableView* table, ssize_t /*idx*/) { return cellSizeForTable(table); }
  virtual Size cellSizeForTable(TableView* /*table*/) { return Size::ZERO; }
  // A cell for the index: dequeueCell() or a new autoreleased one.
  virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
  virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual void tableCellTouched(TableView* /*table*/, TableViewCell* /*cell*/) {}
  virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
  virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
  virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

class TableView : public ScrollView {
 public:
  enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

  static TableView* create(TableViewDataSource* dataSource, const Size& size);
  static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container);
  ~TableView() override;

  bool initWithViewSize(const Size& size, Node* container = nullptr) override;
  std::string getDescription() const override;

  void setDataSource(TableViewDataSource* source) { _dataSource = source; }
  TableViewDataSource* getDataSource() const { return _dataSource; }
  // Also receives the scroll view's scroll and zoom calls.
  void setDelegate(TableViewDelegate* delegate);
  TableViewDelegate* getDelegate() const { return _tableDelegate; }
  void setVerticalFillOrder(VerticalFillOrder order);
  VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

  // Asks the data source again for the count and for every visible cell.
  void reloadData();
  // A cell kept for reuse, or nullptr.
  TableViewCell* dequeueCell();
  // The cell on screen for the index, or nullptr.
  TableViewCell* cellAtIndex(ssize_t idx) const;
  void updateCellAtIndex(ssize_t idx);
  void insertCellAtIndex(ssize_t idx);
  void removeCellAtIndex(ssize_t idx);
  // The cells on screen, by index.
  std::vector<TableViewCell*> getCellsInUse() const;
  std::size_t getFreeCellCount() const { return _freeCells.size(); }

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

 public:
  TableView() = default;

 protected:
  void onScrolled() override;
  void updateContentSize();
  Vec2 offsetFromIndex(ssize_t idx) const;
  ssize_t indexFromOffset(Vec2 offset) const;
  void recycleCell(TableViewCell* cell);
  void placeCell(TableViewCell* cell, ssize_t idx);
  void fillVisibleCells();
  TableViewCell* cellAtPoint(const Vec2& worldPoint) const;

  TableViewDataSource* _dataSource = nullptr;
  TableViewDelegate* _tableDelegate = nullptr;
  VerticalFillOrder _fillOrder = VerticalFillOrder::BOTTOM_UP;
  std::vector<float> _cellStarts;  // offset of each cell along the scroll axis, plus the end
  std::vector<TableViewCell*> _cellsUsed;  // retained, sorted by index
  std::vector<TableViewCell*> _freeCells;  // retained
  TableViewCell* _touchedCell = nullptr;
};

}  // namespace engine
