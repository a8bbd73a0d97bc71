/*
 * Lets callers number a grid's rows and columns with the fixed ones included, while a QTableWidget
 * numbers its body cells alone. Subtracting the fixed count turns one numbering into the other,
 * and -1 then stands for a header. Cell reads and writes go on to a header item, a body item or
 * corner_. The selection lives in the table: its current cell is one corner of the block, and the
 * far corner is worked out from the selected ranges. A filter on the viewport notes the pointer's
 * cell before the table acts on the event.
 */
#include "platform/gui/GridAdapter.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {

// Every row, the fixed one too, as high as the original grid's.
constexpr int kRowHeightTwips = 240;

}  // namespace

GridAdapter::GridAdapter(QWidget* parent, const QString& name)
    : QObject(parent), table_(new QTableWidget(parent)) {
    setObjectName(name);
    table_->setObjectName(name);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table_->horizontalHeader()->setVisible(false);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionsClickable(false);
    table_->verticalHeader()->setSectionsClickable(false);
    // A header holds its sections to a minimum that otherwise comes from style and font and could
    // be taller than this height.
    table_->verticalHeader()->setMinimumSectionSize(twips(kRowHeightTwips));
    table_->verticalHeader()->setDefaultSectionSize(twips(kRowHeightTwips));
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setFixedHeight(twips(kRowHeightTwips));
    // A cell too narrow for its text cuts it at its edge, as the original
    // grid did, rather than putting an ellipsis over its last characters.
    table_->setTextElideMode(Qt::ElideNone);
    table_->setWordWrap(false);
    // The viewport, not the table, receives the mouse events over the cells, and its coordinates
    // are the ones rowAt and columnAt expect.
    table_->viewport()->installEventFilter(this);
    connect(table_, &QTableWidget::cellClicked, this, [this] { emit Click(); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { emit DblClick(); });
}

int GridAdapter::Rows() const {
    return table_->rowCount() + fixedRows_;
}
// With one fixed row, 5 rows make 4 table rows. A total below the fixed count leaves no table
// rows, and Rows() then gives the fixed count.
void GridAdapter::SetRows(int rows) {
    table_->setRowCount(std::max(0, rows - fixedRows_));
}
int GridAdapter::Cols() const {
    return table_->columnCount() + fixedCols_;
}
void GridAdapter::SetCols(int cols) {
    table_->setColumnCount(std::max(0, cols - fixedCols_));
}

// Keeps the total: it is read under the old fixed count and set again under the new one. Going
// from 0 to 1 with 5 rows leaves 4 table rows. Texts do not move along: what was grid row 0 is now
// read as row 1, and the last row's cells are dropped, so fix the row before filling the grid.
void GridAdapter::SetFixedRows(int fixed) {
    const int rows = Rows();
    fixedRows_ = std::clamp(fixed, 0, 1);
    table_->horizontalHeader()->setVisible(fixedRows_ == 1);
    SetRows(rows);
}

void GridAdapter::SetFixedCols(int fixed) {
    const int cols = Cols();
    fixedCols_ = std::clamp(fixed, 0, 1);
    table_->verticalHeader()->setVisible(fixedCols_ == 1);
    SetCols(cols);
}

// Null for the corner, which has no item in the table, and for a cell nothing was written to yet.
QTableWidgetItem* GridAdapter::Item(int row, int col) const {
    const int r = TableRow(row), c = TableCol(col);
    if (r < 0 && c < 0)
        return nullptr;
    if (r < 0)
        return table_->horizontalHeaderItem(c);
    if (c < 0)
        return table_->verticalHeaderItem(r);
    return table_->item(r, c);
}

QString GridAdapter::TextMatrix(int row, int col) const {
    if (TableRow(row) < 0 && TableCol(col) < 0)
        return corner_;
    const QTableWidgetItem* item = Item(row, col);
    return item ? item->text() : QString();
}

void GridAdapter::SetTextMatrix(int row, int col, const QString& text) {
    const int r = TableRow(row), c = TableCol(col);
    // Writes past the last row or column are ignored. This must come before an item is made, since
    // the table takes ownership only of an item it has a place for.
    if (r >= table_->rowCount() || c >= table_->columnCount())
        return;
    if (r < 0 && c < 0) {
        corner_ = text;
        return;
    }
    // Reusing the item keeps the picture and alignment already set on it.
    if (QTableWidgetItem* item = Item(row, col)) {
        item->setText(text);
        return;
    }
    auto* item = new QTableWidgetItem(text);
    if (r < 0)
        table_->setHorizontalHeaderItem(c, item);
    else if (c < 0)
        table_->setVerticalHeaderItem(r, item);
    else
        table_->setItem(r, c, item);
}

void GridAdapter::SetCellPicture(int row, int col, const QPixmap& picture) {
    if (TableRow(row) >= table_->rowCount() || TableCol(col) >= table_->columnCount())
        return;
    // An empty cell has no item to carry a picture, so writing an empty text makes one.
    if (!Item(row, col))
        SetTextMatrix(row, col, QString());
    if (QTableWidgetItem* item = Item(row, col))
        item->setData(Qt::DecorationRole, picture);
}

void GridAdapter::SetFixedAlignment(int col, Qt::Alignment alignment) {
    // Without a fixed row, row 0 is an ordinary body row and must keep its own alignment.
    if (fixedRows_ == 0)
        return;
    if (!Item(0, col))
        SetTextMatrix(0, col, QString());
    if (QTableWidgetItem* item = Item(0, col))
        item->setTextAlignment(alignment);
}

// With a fixed column, column 0 is the row header's width and column 3 is table column 2. The
// table holds pixels, so a width may come back slightly different from the twips it was set with.
int GridAdapter::ColWidth(int col) const {
    const int c = TableCol(col);
    return ToTwips(c < 0 ? table_->verticalHeader()->width() : table_->columnWidth(c));
}

void GridAdapter::SetColWidth(int col, int widthTwips) {
    const int c = TableCol(col);
    if (c < 0)
        table_->verticalHeader()->setFixedWidth(twips(widthTwips));
    else
        table_->setColumnWidth(c, twips(widthTwips));
}

// The selected block that holds the current cell, in table numbers. When none does, the current
// cell alone counts as the block, so RowSel and ColSel then equal Row and Col.
QTableWidgetSelectionRange GridAdapter::CurrentRange() const {
    const int r = table_->currentRow(), c = table_->currentColumn();
    for (const QTableWidgetSelectionRange& range : table_->selectedRanges()) {
        if (r >= range.topRow() && r <= range.bottomRow() && c >= range.leftColumn() &&
            c <= range.rightColumn())
            return range;
    }
    return QTableWidgetSelectionRange(r, c, r, c);
}

int GridAdapter::Row() const {
    return table_->currentRow() + fixedRows_;
}
int GridAdapter::Col() const {
    return table_->currentColumn() + fixedCols_;
}

// The current cell sits on one edge of the block, so the far row is the other edge. With one fixed
// row, table rows 2 to 4 selected and table row 4 current, Row() is 5 and RowSel() is 3.
int GridAdapter::RowSel() const {
    const QTableWidgetSelectionRange range = CurrentRange();
    const int r = table_->currentRow();
    return (range.topRow() == r ? range.bottomRow() : range.topRow()) + fixedRows_;
}

int GridAdapter::ColSel() const {
    const QTableWidgetSelectionRange range = CurrentRange();
    const int c = table_->currentColumn();
    return (range.leftColumn() == c ? range.rightColumn() : range.leftColumn()) + fixedCols_;
}

void GridAdapter::Select(int row, int col, int rowSel, int colSel) {
    const int r = TableRow(row), c = TableCol(col);
    table_->clearSelection();
    // Setting the current cell must not select on its own: the block below
    // is the whole selection.
    table_->setCurrentCell(r, c, QItemSelectionModel::NoUpdate);
    const int r2 = TableRow(rowSel), c2 = TableCol(colSel);
    // Headers cannot be part of the selected block, so a corner in the fixed row or column leaves
    // nothing selected.
    if (r < 0 || c < 0 || r2 < 0 || c2 < 0)
        return;
    table_->setRangeSelected(
        QTableWidgetSelectionRange(std::min(r, r2), std::min(c, c2), std::max(r, r2), std::max(c, c2)), true);
}

// With no current cell yet, the first cell past the fixed ones stands in.
void GridAdapter::SetRow(int row) {
    const int col = std::max(Col(), fixedCols_);
    Select(row, col, row, col);
}

void GridAdapter::SetCol(int col) {
    const int row = std::max(Row(), fixedRows_);
    Select(row, col, row, col);
}
// The other three values are read before Select clears the selection they come from. Set Row and
// Col first: either of them collapses the block again.
void GridAdapter::SetRowSel(int row) {
    Select(Row(), Col(), row, ColSel());
}
void GridAdapter::SetColSel(int col) {
    Select(Row(), Col(), RowSel(), col);
}

void GridAdapter::SetSelectionByRow(bool byRow) {
    table_->setSelectionBehavior(byRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

// Runs ahead of the table's own handling and lets the event through, so MouseRow and MouseCol are
// already up to date when Click or DblClick arrives, and MouseUp comes before Click.
bool GridAdapter::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const int r = table_->rowAt(at.y()), c = table_->columnAt(at.x());
    // The -1 for no cell must not be shifted: with one fixed row it would turn into 0, the fixed
    // row's number.
    mouseRow_ = r < 0 ? -1 : r + fixedRows_;
    mouseCol_ = c < 0 ? -1 : c + fixedCols_;
    if (type == QEvent::MouseButtonRelease)
        emit MouseUp(mouse->button(), mouse->modifiers());
    return false;
}

}  // namespace varsen
