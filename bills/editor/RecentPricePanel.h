#pragma once
// "pjinqijiage": the small floating panel over a bill grid that shows the
// recent prices of the current line's product (RecentPricesText). The user
// moves it by its title bar, folds it to the title bar and closes it. It
// follows the grid's current cell and the end of every cell edit; the window
// places it at the grid's lower right corner.

#include "RecentPrices.h"

#include <QFrame>
#include <QPoint>
#include <QSize>

#include <functional>

class QLabel;
class QToolButton;

namespace bills {

class BillGrid;

class RecentPricePanel : public QFrame {
    Q_OBJECT
public:
    // `customer`: the customer box's text when asked.
    RecentPricePanel(BillGrid* grid, const QString& table, std::function<QString()> customer);

    QLabel* l5price;
    QToolButton* foldButton;
    QToolButton* closeButton;

    // Settings read at each refresh (tests set them through SysParas).
    std::function<QString()> customerMode;
    std::function<QString()> priceround;
    // A failing read shows the error box; otherwise the panel stays empty.
    bool reportErrors = false;

    // ShowRecentPrices for grid row `row`: nothing when its model and
    // specification are both empty (the panel keeps its text).
    void showForRow(int row);
    void ShowRecentPrices(const QString& model, const QString& spec, const QString& price);
    // 5 pixels from the grid's right edge, 20 above its bottom edge.
    void place();
    bool folded() const { return m_folded; }
    void setFolded(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    BillGrid* m_grid;
    QString m_table;
    std::function<QString()> m_customer;
    QWidget* m_titleBar = nullptr;
    QPoint m_dragFrom;
    bool m_dragging = false;
    bool m_folded = false;
    QSize m_open; // the unfolded size, grown to the prices shown
    // Grows the panel so every date and price shows whole; the lower right
    // corner stays where it was.
    void fitToText();
};

} // namespace bills
