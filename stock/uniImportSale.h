#pragma once
// TfrmImportSale "将送货单(或退货单)内容引入到出仓单，快捷生成出仓单": the modal
// picker of open delivery-note lines (SourceLinePicker) that the product and
// material stock-out editors start a bill from, filtered by customer. The
// caller may set l_type (the ftype of the lines offered: 1 delivery notes,
// 2 returns) before showing it, then reads bOK, sInterID and sEntryID. It
// changes no data.

#include "SourceLinePicker.h"

class QComboBox;

class TfrmImportSale : public SourceLinePicker {
    Q_OBJECT
public:
    explicit TfrmImportSale(QWidget* parent = nullptr);

    int l_type = 1;
    QComboBox* edcs = nullptr;

    void FormShow() override;

protected:
    std::shared_ptr<const orderimport::PagedPickerRows> listRows() override;
    QStringList customersOf(const QList<qint64>& interIds) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
