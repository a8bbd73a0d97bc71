#pragma once
// A read-only grid spoken to in the words the windows' layouts use: Rows and
// Cols count every row and column, fixed ones included; TextMatrix(row, col)
// reads and writes any cell; ColWidth is in twips; Row/Col is the current
// cell and RowSel/ColSel the opposite corner of the selected block.
//
// A QTableWidget does the drawing. One fixed row is its column header and one
// fixed column its row header, so they stay in place while the rest scrolls;
// a grid has at most one of each.
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QTableWidget>

namespace varsen {

class GridAdapter : public QObject {
    Q_OBJECT
public:
    // Makes the table as a child of `parent`, named `name` (the control's
    // name, also its objectName).
    GridAdapter(QWidget* parent, const QString& name);

    QTableWidget* Table() const { return table_; }

    int Rows() const;
    void SetRows(int rows);
    int Cols() const;
    void SetCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int fixed);  // 0 or 1
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int fixed);  // 0 or 1

    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);

    // A picture drawn in a cell, beside its text.
    void SetCellPicture(int row, int col, const QPixmap& picture);
    // How the text of the fixed row's cell of a column stands in it.
    void SetFixedAlignment(int col, Qt::Alignment alignment);

    int ColWidth(int col) const;  // twips
    void SetColWidth(int col, int widthTwips);

    // The current cell; setting either collapses the selection onto it.
    int Row() const;
    int Col() const;
    void SetRow(int row);
    void SetCol(int col);
    // The far corner of the selection; setting either extends it from Row/Col.
    int RowSel() const;
    int ColSel() const;
    void SetRowSel(int row);
    void SetColSel(int col);
    // Whole rows are selected when the user picks a cell.
    void SetSelectionByRow(bool byRow);

    // The cell under the pointer at the last mouse event over the grid;
    // -1 when the pointer was outside the cells.
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }

signals:
    void Click();
    void DblClick();
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Grid row/column numbers to the table's own and back.
    int TableRow(int row) const { return row - fixedRows_; }
    int TableCol(int col) const { return col - fixedCols_; }
    QTableWidgetItem* Item(int row, int col) const;
    void Select(int row, int col, int rowSel, int colSel);
    QTableWidgetSelectionRange CurrentRange() const;

    QTableWidget* table_;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    QString corner_;  // the cell where the fixed row and column meet
    int mouseRow_ = -1;
    int mouseCol_ = -1;
};

}  // namespace varsen
