#pragma once
// TfrmRptSale11 "客户销售对账单": every non-void delivery and return line of
// a period matching the search words, laid out by the layout "销售对账单",
// printed as a statement of account through the print chooser (function
// 1001) with the data of the last search.

#include "SalesReportDefs.h"
#include "window/ReportWindow.h"

#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class Tfrmbillprintselect;

class TfrmRptSale11 : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptSale11(QWidget* parent = nullptr);

    void FormShow();
    void sbsearchClick();
    void FillStatement(const report::Filters& f);
    void sbprintClick();
    void sbexcelClick();
    void ngridsettingClick();
    void nsavegridpropertyClick();
    void advgridDblClick();

    QLabel* ptitle = nullptr;
    QPushButton* sbprint = nullptr;
    QPushButton* sbmore = nullptr;
    QMenu* pmmore = nullptr;

    // The filter values of the last search; empty before any.
    std::optional<report::Filters> l_Query;

    // Runs the chooser (tests look at it instead of showing it).
    std::function<void(Tfrmbillprintselect&)> runChooser;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
