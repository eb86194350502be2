#pragma once
// TfrmSaleReport, "销售统计报表": four pages over the delivery notes and
// receipts of a period — the delivery lines in blocks per bill, the seven
// delivery summaries, the receipts, and the receivable of every customer or
// contract with "点击查看" opening its statement. Reads the database only.

#include "SaleReportQueries.h"
#include "window/ReportWindow.h"

#include <QList>

class QLabel;
class QRadioButton;

class TfrmSaleReport : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmSaleReport(QWidget* parent = nullptr);

    enum Page { DeliveryPage = 0, SummaryPage = 1, ReceiptPage = 2, ReceivablePage = 3 };

    // Handlers, by control.
    void FormShow();
    void pcChange();
    void rbcs2Click();
    void rbht2Click();
    void sbsearchClick();
    void sbexcelClick();
    void advgrid1DblClick();
    void advgrid5DblClick();
    void advgrid7ButtonClick(int row);

    // The builds of the pages.
    void FillDeliveryRecords();
    void FillSummary(salereport::Summary which);
    void FillReceiptRecords();
    void FillReceivables(bool byContract);

    QLabel* ptitle = nullptr; // the banner
    StringGrid* advgrid1 = nullptr;
    StringGrid* advgrid2 = nullptr;
    StringGrid* advgrid5 = nullptr;
    StringGrid* advgrid7 = nullptr;
    QList<QRadioButton*> summaryButtons; // rbcs, rbcp, rbcscp, rbcpcs, rbcsht, rbcskp, rbcsfp
    QRadioButton* rbcs2 = nullptr;
    QRadioButton* rbht2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    salereport::Summary checkedSummary() const;
    void fillCustomerList(bool contracts);
    void setTitle();

    bool m_shown = false;
};
