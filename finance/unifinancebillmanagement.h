#pragma once
// Tfrmfinancebillmanagement, "查找历史单据(财务)": lists the income and
// expense vouchers, sales receipts or supplier payments of a date range and
// opens, starts, deletes, un-audits, voids and exports them. The window is
// the bill finder over the four finance kinds: each list is the kind's
// recent-list definition (FinanceStore), one row per bill whatever
// BILLSHOWSTYLE, and a bill is opened only with the kind's view right.

#include "FinanceKinds.h"
#include "ReportDef.h"
#include "window/BillFinder.h"

class Tfrmfinancebillmanagement : public BillFinder {
    Q_OBJECT
public:
    explicit Tfrmfinancebillmanagement(QWidget* parent = nullptr);

    // The kind in the kind box, and the kind of the rows listed (none after
    // a refused search).
    const finance::FinanceKind& kind() const;
    const finance::FinanceKind* listedKind() const;

protected:
    bool mayOpen(const QString& id) override;
    const report::Definition* listDefinition() override;

private:
    // The list of the last search: it reads the kind's layout as it is now.
    report::Definition m_def;
};
