#pragma once
// TfrmSaleBatch "批量签回与打印": the delivery notes of a date range as a
// ticked list, printed in one go (l_TYPE 1) or signed back in one go
// (l_TYPE 2). The sales finder opens it with its dates, the mode and an empty
// customer; the list and the sign back are SaleBatch's, the printing is
// BillPrinter's (direct on ONLYMODULE) or the print chooser's (l_IDs).

#include "SaleBatch.h"

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class StringGrid;
class Tfrmbillprintselect;
namespace report {
class Report;
}

class TfrmSaleBatch : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSaleBatch(QWidget* parent = nullptr);

    // ---- set by the opener before the window shows
    int l_TYPE = 1; // 1 batch printing, 2 batch signing back
    QString l_cs;   // put into the customer box when the window opens

    // ---- controls
    QLabel* ltitle = nullptr;
    QDateEdit* dtpfrom = nullptr;
    QDateEdit* dtpto = nullptr;
    QComboBox* edcs = nullptr;
    QPushButton* sbsearch = nullptr;
    StringGrid* advgrid = nullptr;
    QPushButton* sballyes = nullptr;
    QPushButton* sballno = nullptr;
    QPushButton* sbexcel = nullptr;
    QWidget* pprint = nullptr;
    QPushButton* sbbatchprint = nullptr;
    QWidget* pqianhui = nullptr;
    QPushButton* sbbatchqianhui = nullptr;

    // The list's columns.
    enum Column {
        ColNo = 0,
        ColInterId,
        ColCheck,
        ColDate,
        ColBillNo,
        ColStatus,
        ColCustomer,
        ColQty,
        ColUnit,
        ColAmount,
        ColMemo,
        ColumnCount
    };

    // ---- handlers
    void FormShow();
    void sbsearchClick();
    void advgridDblClick();
    void sballyesClick();
    void sballnoClick();
    void sbexcelClick();
    void sbbatchprintClick();
    void sbbatchqianhuiClick();

    void PrepareBatchGrid();
    void QueryBills();
    // The ticked notes' ids, top to bottom.
    QList<qint64> checkedIds() const;

    // Tests drive the chooser and catch the direct prints through these;
    // empty: the chooser runs modally, the direct print goes to the printer.
    std::function<void(Tfrmbillprintselect&)> runChooser;
    std::function<bool(report::Report&)> directSink;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QHBoxLayout* buildFilterBar();
    QWidget* buildGrid();
    QHBoxLayout* buildCommandBar();
    void connectHandlers();
    salebatch::Mode mode() const;
    void fitColumns();
    bool m_shown = false;
};
