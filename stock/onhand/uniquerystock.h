#pragma once
// Tfrmquerystock, "仓库存货查询": the stock query window of the main
// window's "存货查询", an MDI child with the value columns (the stock
// query's right 20), the fuzzy model switch and the layout menu.

#include "StockOnHandPanel.h"

#include <QWidget>

class Tfrmquerystock : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmquerystock(QWidget* parent = nullptr);

    StockOnHandPanel* panel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool m_shown = false;
};
