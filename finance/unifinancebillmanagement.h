#pragma once
// Tfrmfinancebillmanagement, "查找历史单据(财务)": lists the income and
// expense vouchers, sales receipts or supplier payments of a date range and
// opens, starts, deletes, un-audits, voids and exports them. The list is the
// kind's recent-list definition (FinanceStore) on the report window; the
// state commands are the bill framework's table.
//
// The window remembers which kind its rows belong to: after a refused search
// for another kind the list is emptied, so no action ever takes a key of one
// table for a key of another.

#include "BillStates.h"
#include "FinanceKinds.h"
#include "ReportDef.h"
#include "window/ReportWindow.h"

#include <optional>

class QAction;
class QMenu;
class QPushButton;

class Tfrmfinancebillmanagement : public ReportWindow {
    Q_OBJECT
public:
    explicit Tfrmfinancebillmanagement(QWidget* parent = nullptr);

    void FormShow();
    void edtypeChange();
    void sbsearchClick();
    void advgridDblClick();
    void sbnewbillClick();
    void sbdeleteClick();
    void sbexcelClick();
    void sbmoreClick();
    void nfanshenClick();
    void nzuofeiClick();

    QPushButton* sbnewbill = nullptr;
    QPushButton* sbdelete = nullptr;
    QPushButton* sbmore = nullptr;
    QMenu* pmmore = nullptr;
    QAction* nfanshen = nullptr;
    QAction* nzuofei = nullptr;

    // The kind in the kind box, and the kind of the rows listed (none after
    // a refused search).
    const finance::FinanceKind& kind() const;
    const finance::FinanceKind* listedKind() const { return m_listed; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showEmptyList();
    // The key of the selected row of the listed kind; nullopt: nothing to act on.
    std::optional<qint64> selectedKey() const;
    void runStateCommand(bills::StateCommand command);

    const finance::FinanceKind* m_listed = nullptr;
    report::Definition m_def;
    bool m_shown = false;
};
