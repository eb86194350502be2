#pragma once
// TfrmProcureManagement, "查找历史单据(采购)": finds stored purchase stock-in
// bills and purchase returns by date range and search words, and opens,
// starts, audits, un-audits, voids, deletes and exports them. The lists are
// the four definitions of ProcureFinderQueries on the bill finder.

#include "ProcureFinderQueries.h"
#include "window/BillFinder.h"

class TfrmProcureManagement : public BillFinder {
    Q_OBJECT
public:
    explicit TfrmProcureManagement(QWidget* parent = nullptr);
};
