/*
 * Shows a long list with only as many cells as the view needs. updateContentSize() asks the data
 * source for the cell sizes and turns them into running offsets, and every scroll leads through
 * onScrolled() to fillVisibleCells(), which recycles cells that left the view and requests those
 * that entered. Cells move between _cellsUsed, kept sorted by index, and _freeCells, and each list
 * owns one reference per cell. Touches are handled by ScrollView first, with highlighting and taps
 * added on top.
 */
#include "engine/TableView.h"

#include <algorithm>

#include "CoreInternal.h"
#include "engine/Touch.h"

namespace engine {

// ---- TableViewCell ----

TableViewCell* TableViewCell::create() {
  auto* c = new TableViewCell();
  c->init();
  c->autorelease();
  return c;
}

bool TableViewCell::init() { return true; }

std::string TableViewCell::getDescription() const {
  return detail::describeNode(this, "TableViewCell") + " idx=" + std::to_string(_idx);
}

// ---- TableView ----

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size) {
  return create(dataSource, size, nullptr);
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container) {
  auto* t = new TableView();
  if (!t->initWithViewSize(size, container)) {
    delete t;
    return nullptr;
  }
  t->_dataSource = dataSource;
  // Measures the content but places no cells; they appear with reloadData() or the first scroll.
  t->updateContentSize();
  t->autorelease();
  return t;
}

TableView::~TableView() {
  for (auto* c : _cellsUsed) c->release();
  for (auto* c : _freeCells) c->release();
}

bool TableView::initWithViewSize(const Size& size, Node* container) {
  if (!ScrollView::initWithViewSize(size, container)) return false;
  _direction = Direction::VERTICAL;
  return true;
}

std::string TableView::getDescription() const {
  return detail::describeNode(this, "TableView") + " view=(" + std::to_string(static_cast<int>(_viewSize.width)) +
         "," + std::to_string(static_cast<int>(_viewSize.height)) + ") cells=" + std::to_string(_cellsUsed.size());
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  _tableDelegate = delegate;
  // One delegate gets both kinds of call: scrolling from ScrollView, cells from this class.
  ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
  if (_fillOrder == order) return;
  _fillOrder = order;
  // Placed cells still sit where the old order put them, so they must be laid out again. With none
  // placed, storing the order is enough.
  if (!_cellsUsed.empty()) reloadData();
}

void TableView::updateContentSize() {
  // Holds one entry more than there are cells: heights 40, 60 and 50 give 0, 40, 100, 150. Cell i
  // spans entries i to i + 1, and the last entry is the total.
  _cellStarts.assign(1, 0.0f);
  const ssize_t n = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
  const bool horizontal = _direction == Direction::HORIZONTAL;
  for (ssize_t i = 0; i < n; ++i) {
    Size s = _dataSource->tableCellSizeForIndex(this, i);
    _cellStarts.push_back(_cellStarts.back() + (horizontal ? s.width : s.height));
  }
  const float total = _cellStarts.back();
  Size size = horizontal ? Size(total, _viewSize.height) : Size(_viewSize.width, total);
  if (_container) _container->setContentSize(size);
  // Show the start of the content: the left edge, or the top.
  Vec2 offset = horizontal ? Vec2::ZERO : Vec2(0, minContainerOffset().y);
  if (_container) _container->setPosition(offset);
}

// Needs an index from 0 to the cell count minus 1. With heights 40, 60 and 50 filled top down, row
// 0 lies at y = 150 - 40 = 110 and row 2 at 0.
Vec2 TableView::offsetFromIndex(ssize_t idx) const {
  const float start = _cellStarts[static_cast<std::size_t>(idx)];
  if (_direction == Direction::HORIZONTAL) return Vec2(start, 0);
  if (_fillOrder == VerticalFillOrder::TOP_DOWN) {
    const float total = _cellStarts.back();
    return Vec2(0, total - _cellStarts[static_cast<std::size_t>(idx) + 1]);
  }
  return Vec2(0, start);
}

ssize_t TableView::indexFromOffset(Vec2 offset) const {
  const ssize_t n = static_cast<ssize_t>(_cellStarts.size()) - 1;
  if (n <= 0) return -1;
  float along = _direction == Direction::HORIZONTAL ? offset.x : offset.y;
  // Offsets grow upwards but top-down rows are counted from the top, so y = 120 in content 150
  // high becomes 30, inside a first row of 40.
  if (_direction != Direction::HORIZONTAL && _fillOrder == VerticalFillOrder::TOP_DOWN) along = _cellStarts.back() - along;
  if (along < 0 || along > _cellStarts.back()) return -1;
  for (ssize_t i = 0; i < n; ++i) {
    // A point exactly on a border belongs to the cell with the lower index.
    if (along <= _cellStarts[static_cast<std::size_t>(i) + 1]) return i;
  }
  return n - 1;
}

// The caller must already have taken the cell out of _cellsUsed, because that list's reference
// passes to _freeCells. The delegate is told first, while the cell still has its index and parent.
void TableView::recycleCell(TableViewCell* cell) {
  if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
  // Otherwise the end of the touch would unhighlight or tap a cell that may by then show another
  // row.
  if (cell == _touchedCell) _touchedCell = nullptr;
  _freeCells.push_back(cell);  // takes over the reference from _cellsUsed
  if (cell->getParent()) cell->removeFromParentAndCleanup(true);
  cell->reset();
}

void TableView::placeCell(TableViewCell* cell, ssize_t idx) {
  auto freeIt = std::find(_freeCells.begin(), _freeCells.end(), cell);
  if (freeIt != _freeCells.end()) {
    // Handed back by the data source without dequeueCell: take it off the free list.
    _freeCells.erase(freeIt);
    // The free list's reference goes to the pool, which keeps the cell alive until the retain
    // below.
    cell->autorelease();
  }
  cell->setAnchorPoint(Vec2::ZERO);
  cell->setPosition(offsetFromIndex(idx));
  cell->setIdx(idx);
  if (cell->getParent() != _container) {
    if (cell->getParent()) cell->removeFromParentAndCleanup(false);
    _container->addChild(cell);
  }
  // This reference belongs to _cellsUsed, apart from whatever the container holds.
  cell->retain();
  // The binary search needs _cellsUsed in index order. fillVisibleCells() preserves that order
  // when it filters the list.
  auto pos = std::lower_bound(_cellsUsed.begin(), _cellsUsed.end(), idx,
                              [](TableViewCell* c, ssize_t i) { return c->getIdx() < i; });
  _cellsUsed.insert(pos, cell);
}

void TableView::fillVisibleCells() {
  if (!_dataSource || !_container) return;
  const ssize_t n = static_cast<ssize_t>(_cellStarts.size()) - 1;
  const bool horizontal = _direction == Direction::HORIZONTAL;
  const Vec2 off = getContentOffset();
  // The visible span of the container along the scroll axis.
  float lo = horizontal ? -off.x : -off.y;
  float hi = lo + (horizontal ? _viewSize.width : _viewSize.height);
  // Turns the span around to count from the top, as _cellStarts does: content 500, view 200 and
  // offset -300 give 300 to 500, which becomes 0 to 200.
  if (!horizontal && _fillOrder == VerticalFillOrder::TOP_DOWN) {
    const float total = _cellStarts.back();
    float top = total - hi;
    hi = total - lo;
    lo = top;
  }
  auto visible = [&](ssize_t i) {
    // Strict comparisons leave out a cell that only touches the edge of the view.
    return _cellStarts[static_cast<std::size_t>(i)] < hi && _cellStarts[static_cast<std::size_t>(i) + 1] > lo;
  };
  // Recycle what scrolled out (or no longer exists).
  std::vector<TableViewCell*> used;
  used.swap(_cellsUsed);
  // Recycling comes before the requests below, so the data source can dequeue a cell that scrolled
  // out in this same pass. Cells that stay are neither moved nor requested again, so callers that
  // change sizes must recycle them first.
  for (TableViewCell* c : used) {
    if (c->getIdx() >= 0 && c->getIdx() < n && visible(c->getIdx())) {
      _cellsUsed.push_back(c);
    } else {
      recycleCell(c);
    }
  }
  for (ssize_t i = 0; i < n; ++i) {
    if (!visible(i) || cellAtIndex(i)) continue;
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, i);
    // A null cell leaves a gap, and the row is requested again at the next fill.
    if (!cell) continue;
    placeCell(cell, i);
  }
}

void TableView::onScrolled() { fillVisibleCells(); }

void TableView::reloadData() {
  std::vector<TableViewCell*> used;
  used.swap(_cellsUsed);
  for (TableViewCell* c : used) recycleCell(c);
  // Also moves the container back to the start of the content, so a reload loses the scroll
  // position.
  updateContentSize();
  fillVisibleCells();
  // updateContentSize() positions the container directly, without setContentOffset(), so the
  // delegate has to be told here.
  if (_tableDelegate) _tableDelegate->scrollViewDidScroll(this);
}

TableViewCell* TableView::dequeueCell() {
  // Null tells the data source to create a new cell; otherwise the cell that has been free longest
  // is reused.
  if (_freeCells.empty()) return nullptr;
  TableViewCell* cell = _freeCells.front();
  _freeCells.erase(_freeCells.begin());
  cell->autorelease();  // hand our reference to the pool; the caller or the table keeps it
  return cell;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
  for (TableViewCell* c : _cellsUsed) {
    if (c->getIdx() == idx) return c;
  }
  return nullptr;
}

void TableView::updateCellAtIndex(ssize_t idx) {
  const ssize_t n = static_cast<ssize_t>(_cellStarts.size()) - 1;
  if (!_dataSource || idx < 0 || idx >= n) return;
  if (TableViewCell* old = cellAtIndex(idx)) {
    _cellsUsed.erase(std::find(_cellsUsed.begin(), _cellsUsed.end(), old));
    // Recycled before the request, so the data source may get this very cell back from
    // dequeueCell().
    recycleCell(old);
  }
  TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
  if (!cell) return;
  // Visibility is not tested; a cell placed outside the view is recycled by the next fill.
  placeCell(cell, idx);
}

void TableView::insertCellAtIndex(ssize_t) {
  // The index is not used: all cells are dropped and the content measured again, so the data
  // source must already report the new count.
  Vec2 keep = getContentOffset();
  std::vector<TableViewCell*> used;
  used.swap(_cellsUsed);
  for (TableViewCell* c : used) recycleCell(c);
  updateContentSize();
  // Undoes the jump to the start made by updateContentSize(), clamps the old offset to the new
  // size and refills the view through onScrolled().
  setContentOffset(keep);
}

void TableView::removeCellAtIndex(ssize_t idx) { insertCellAtIndex(idx); }

// The copied pointers carry no references, so a caller that keeps them must retain the cells.
std::vector<TableViewCell*> TableView::getCellsInUse() const { return _cellsUsed; }

TableViewCell* TableView::cellAtPoint(const Vec2& worldPoint) const {
  if (!_container) return nullptr;
  Vec2 local = _container->convertToNodeSpace(worldPoint);
  ssize_t idx = indexFromOffset(local);
  // Null as well when the row exists but has no cell placed.
  return idx >= 0 ? cellAtIndex(idx) : nullptr;
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
  if (!ScrollView::onTouchBegan(touch, event)) return false;
  _touchedCell = cellAtPoint(touch->getLocation());
  if (_touchedCell && _tableDelegate) _tableDelegate->tableCellHighlight(this, _touchedCell);
  return true;
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
  if (touch != _activeTouch) return;
  TableViewCell* cell = _touchedCell;
  // Cleared before the delegate is called, so a reload from there finds no touch left to handle.
  _touchedCell = nullptr;
  // A tap needs a finger that stayed within the move threshold and was lifted over the cell it
  // first touched.
  bool tapped = cell && !_touchMoved && cellAtPoint(touch->getLocation()) == cell;
  // Ends the drag first, so the delegate sees a table with no active touch.
  ScrollView::onTouchEnded(touch, event);
  if (!cell || !_tableDelegate) return;
  // The delegate may reload the table or remove it; keep both alive through the calls.
  RefPtr<TableView> self(this);
  RefPtr<TableViewCell> keep(cell);
  _tableDelegate->tableCellUnhighlight(this, cell);
  if (tapped) _tableDelegate->tableCellTouched(this, cell);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
  if (touch != _activeTouch) return;
  // A cancelled touch only removes the highlight; it never counts as a tap.
  if (_touchedCell && _tableDelegate) _tableDelegate->tableCellUnhighlight(this, _touchedCell);
  _touchedCell = nullptr;
  ScrollView::onTouchCancelled(touch, event);
}

}  // namespace engine
