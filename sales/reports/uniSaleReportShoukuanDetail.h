#pragma once
// TfrmSaleReportShoukuanDetail, "应收款收款明细表(按客户)": how one
// customer's receivable developed over a period — the balance brought
// forward, every delivery note and return, every receipt, a rolling balance
// and the totals. Its twin for a contract number is
// TfrmSaleReportShoukuanDetail2 (uniSaleReportShoukuanDetail2.h). Opened by
// the statistics window's "点击查看", on top of the other windows.

#include "SaleReportQueries.h"
#include "window/ReportWindow.h"

#include <QDate>

class QPushButton;

class TfrmSaleReportShoukuanDetail : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmSaleReportShoukuanDetail(QWidget* parent = nullptr);

    salereport::StatementKey keyKind() const { return m_kind; }

    // Handlers, by control.
    void FormCreate();
    void FormShow();
    void sbsearchClick();
    void InitStatementGrid();
    void FillStatement(const QDate& from, const QDate& to, const QString& key);
    void advgridDblClick();
    void sbexcelClick();
    void SpeedButton1Click();

    QPushButton* SpeedButton1 = nullptr;

    // A statement window of either kind, stay-on-top, with its key and days
    // set; it builds its statement when shown.
    static TfrmSaleReportShoukuanDetail* create(salereport::StatementKey kind, const QString& key, const QDate& from,
                                                const QDate& to);

protected:
    TfrmSaleReportShoukuanDetail(salereport::StatementKey kind, QWidget* parent);
    void showEvent(QShowEvent* e) override;

private:
    salereport::StatementKey m_kind;
    bool m_shown = false;
};
