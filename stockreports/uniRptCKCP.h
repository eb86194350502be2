#pragma once
// The stock report windows: TfrmRptCKCP01 "物料收发存汇总表", the four
// statistics TfrmRptCKCP02/03/05/06 (product stock-in and stock-out,
// material stock-in and stock-out) and TfrmRptCKCP04 "产品库存存货警戒".
// They share the model and specification boxes (leaving the model box
// narrows the specification list) and search under the busy pointer as
// every report window does, their rows written as the grid shows them; none
// opens a bill.

#include "StockReportDefs.h"
#include "window/ReportWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;

// The part the stock reports share.
class TfrmRptStock : public ReportWindow {
    Q_OBJECT
public:
    void edxinghaoExit();
    virtual void sbsearchClick() = 0;
    virtual void sbexcelClick() = 0;

    QLabel* ptitle = nullptr;
    QComboBox* edxinghao = nullptr;
    QComboBox* edguige = nullptr;

protected:
    TfrmRptStock(const Options& options, const QString& listTable, const QString& modelLabel, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    virtual void FormShow() = 0;
    // The model and specification lists, both from the whole list table.
    void fillItemLists();
    report::Filters itemFilters() const;
    // Lays the grid out from the definition's columns and fills it lazily.
    void showStock(const report::Definition& def, const report::Filters& f);
    void exportTo(int permission);
    // Today minus the days the settings give, to the month's last day.
    void defaultPeriod();

private:
    QString m_listTable;
    bool m_shown = false;
};

class TfrmRptCKCP01 : public TfrmRptStock {
    Q_OBJECT
public:
    explicit TfrmRptCKCP01(QWidget* parent = nullptr);

    void FormShow() override;
    void sbsearchClick() override;
    void sbexcelClick() override;

    QComboBox* edstock = nullptr;
    QCheckBox* cb11 = nullptr;
};

// The statistics of one stock bill kind.
class TfrmRptCKCP02 : public TfrmRptStock {
    Q_OBJECT
public:
    // `kind`: the stock kind's type id.
    explicit TfrmRptCKCP02(int kind, QWidget* parent = nullptr);

    void FormShow() override;
    void sbsearchClick() override;
    void sbexcelClick() override;
    // The kinds ticked in cmbStock, or every entry when none is.
    QVariantList kindList();

    QComboBox* cmbStock = nullptr;
    QCheckBox* cb21 = nullptr;
    QCheckBox* cb22 = nullptr;

    int kind() const { return m_kind; }

private:
    int m_kind;
};

class TfrmRptCKCP04 : public TfrmRptStock {
    Q_OBJECT
public:
    explicit TfrmRptCKCP04(QWidget* parent = nullptr);

    void FormShow() override;
    void sbsearchClick() override;
    void sbexcelClick() override;

    QComboBox* edxx = nullptr;
};

namespace stockrpt {
// Registers the stock report windows under their window keys.
void RegisterStockReportWindows();
} // namespace stockrpt
