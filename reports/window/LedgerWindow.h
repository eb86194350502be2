#pragma once
// The ledger window of a partner (a customer's receivables, a supplier's
// payables): the partner box, the period, "生成报表", "导出", "退出", and the
// ledger grid — the balance brought forward, the bills, the money rows and a
// running balance. A double-click opens the bill or money row behind a line.
// What differs between the sides is a LedgerSpec.

#include "ReportRunner.h"
#include "window/ReportWindow.h"

#include <QDate>
#include <QSize>
#include <QString>

#include <functional>

class QPushButton;

struct LedgerSpec {
    QString objectName;  // "frmRptSale08_Det"
    QString caption;     // the window's caption, the log module
    QString label;       // the partner box's label
    QString partnerType; // picuslink.FTYPE of the names listed in the box
    QString outCaption;  // header of the bills' amounts
    QString inCaption;   // header of the money rows' amounts
    QString emptyKey;    // the message of an empty partner box
    int exportId = 0;
    QSize size = QSize(674, 516);
    std::function<report::Table(const QString& name, const QDate& from, const QDate& to, const report::Patterns&)>
        build;
    // Open the bill (TYPE "1") or the money row (TYPE "2") of a line by its id.
    std::function<void(QWidget* parent, const QString& id)> openBill;
    std::function<void(QWidget* parent, const QString& id)> openMoney;
};

class TfrmRptLedger : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptLedger(LedgerSpec spec, QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void sbsearchClick();
    bool FillReport();
    void advgridDblClick();
    void sbexcelClick();
    void SpeedButton1Click();

    QPushButton* SpeedButton1 = nullptr;

    const LedgerSpec& spec() const { return m_spec; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QList<report::Column> columns() const;

    LedgerSpec m_spec;
    bool m_shown = false;
};

// "<name>(<from>至<to>)", the sheet of a detail window's export.
QString PeriodSheet(const QString& name, const QDate& from, const QDate& to);
