#pragma once
// Tfrmckcpbillmanagement, "查找历史单据" (仓存历史单据): lists the stock bills
// of one of the four stock kinds over a date range, narrowed by warehouse,
// model and specification, and opens, starts, audits, un-audits, voids,
// deletes and exports them. The lists are the eight definitions of
// StockFinderQueries on the bill finder; what the stock finder has more is
// here: the three filter boxes in place of the search words, and a listed
// bill whose stored kind changed meanwhile is refused, never opened in
// another kind's editor.

#include "StockFinderQueries.h"
#include "window/BillFinder.h"

class QComboBox;

class Tfrmckcpbillmanagement : public BillFinder {
    Q_OBJECT
public:
    explicit Tfrmckcpbillmanagement(QWidget* parent = nullptr);

    report::Filters filters() const override;

    QComboBox* edstock = nullptr;
    QComboBox* edxinghao = nullptr;
    QComboBox* edguige = nullptr;

    // The kind of the rows listed; nullptr before the first search and
    // after a refused one.
    const FinderKind* listedKind() const;

protected:
    void fillLists() override;
    bool mayOpen(const QString& id) override;
};
