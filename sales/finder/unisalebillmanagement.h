#pragma once
// Tfrmsalebillmanagement, "查找历史单据(销售)": finds stored delivery notes,
// returns and orders by date range and search words, and opens, starts,
// audits, un-audits, voids, deletes, signs back, prints and exports them.
// The lists are the six definitions of SaleFinderQueries; the window is the
// bill finder with the delivery note's printing and signing back.

#include "SaleFinderQueries.h"
#include "window/BillFinder.h"

class QAction;

class Tfrmsalebillmanagement : public BillFinder {
    Q_OBJECT
public:
    explicit Tfrmsalebillmanagement(QWidget* parent = nullptr);

    void nprintClick();
    void nqianhuiClick();
    void nbatchprintClick();
    void nbatchqianhuiClick();
    void aptitleDblClick();

    QAction* nprint = nullptr;
    QAction* nqianhui = nullptr;
    QAction* nbatchprint = nullptr;
    QAction* nbatchqianhui = nullptr;

protected:
    void updateCommands() override;

private:
    salefinder::Kind kind() const;
};
