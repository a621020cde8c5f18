#pragma once
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QTableWidget;
class QTableWidgetItem;

// A grid of texts in the numbering the handlers use: columns and rows count
// from 0, the cell is addressed column first, and with one fixed row (the
// default) row 0 is the header row, counted by RowCount and shown as the
// table's header. Fixed columns are the leftmost columns, drawn in the
// fixed colours and not selectable. Cells outside the grid raise
// std::out_of_range.
class StringGrid : public QWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    int RowCount() const;
    void SetRowCount(int rows); // at least the fixed rows
    int ColCount() const;
    void SetColCount(int cols);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int rows); // 0 or 1
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int cols);

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);

    // Per-cell font colour; an invalid colour returns the cell to the grid's colours.
    QColor FontColor(int col, int row) const;
    void SetFontColor(int col, int row, const QColor &color);
    // The grid's colours: fixed cells (font and background) and normal cells' font.
    void SetFixedColors(const QColor &font, const QColor &background);
    void SetNormalFontColor(const QColor &font);

    // The selected row and column in the grid's numbering.
    int Row() const;
    void SetRow(int row);
    int Col() const;

    // Fits every column to its texts, header included. While the fitted
    // columns together are wider than the grid, none of them takes more than
    // a third of the grid's width, so one long text cannot push the other
    // columns out of view; the widths follow the grid as it is resized.
    void AutoSizeColumns();
    int ColWidth(int col) const;
    void SetColWidth(int col, int width); // the column keeps this width: it is no longer fitted

    // Exchanges the cells (texts and font colours) of two rows in the
    // columns fromCol..toCol; the other columns stay where they are.
    void SwapRows(int rowA, int rowB, int fromCol, int toCol);

    // Empties every cell, header included, and drops cell colours; the
    // grid keeps its size.
    void Clear();

    QTableWidget *table() const { return m_table; }

signals:
    void ClickCell(int row, int col);
    void DblClickCell(int row, int col);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply_fitted_widths();
    int fitted_text_width(const QFontMetrics &metrics, const QString &text, int margins);
    void check_cell(int col, int row) const;
    QTableWidgetItem *cell_item(int col, int row) const;
    QTableWidgetItem *ensure_item(int col, int row);
    void apply_look(QTableWidgetItem *item, int col, int row);
    void apply_look_everywhere();

    QTableWidget *m_table;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    QColor m_fixedFont;
    QColor m_fixedBackground;
    QColor m_normalFont;
    QList<int> m_fittedWidths; // per column: the width its texts need; -1 for a column not fitted
    // Texts measured before, in m_measuredFont: a grid reloaded after each
    // change mostly shows the texts it showed, and shaping them is most of a fit.
    QHash<QString, int> m_measuredWidths;
    QFont m_measuredFont;
    bool m_settingWidths = false;
};
