#pragma once
// A second header row over a StringGrid: bands whose captions span several
// columns ("销售" over 数量 and 金额), drawn above the grid's own header and
// kept in step with the columns' widths, order and scrolling. Columns that
// no band covers show an empty cell in the band row.

#include <QList>
#include <QString>
#include <QWidget>

class StringGrid;

struct HeaderBand {
    int firstCol = 1; // grid columns, both included
    int lastCol = 1;
    QString caption;
};

class GridHeaderBands : public QWidget {
    Q_OBJECT
public:
    // Puts itself above the grid's view; the grid owns it.
    explicit GridHeaderBands(StringGrid& grid);

    void setBands(const QList<HeaderBand>& bands);
    const QList<HeaderBand>& bands() const { return m_bands; }
    // Where a band is drawn, in this widget's coordinates (empty when all
    // its columns are out of sight).
    QRect bandRect(int index) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    StringGrid& m_grid;
    QList<HeaderBand> m_bands;
};
