#pragma once
// TfrmImportOrder "将订单内容引入到送货单，快捷生成送货单": the modal picker of
// open sales-order lines (SourceLinePicker), filtered by search words. The
// user ticks lines of one customer and presses "引入(&I)"; the caller then
// reads bOK and the two parallel lists of the chosen lines' order ids and
// line ids, in grid order. It changes no data.

#include "SourceLinePicker.h"

class QComboBox;

class TfrmImportOrder : public SourceLinePicker {
    Q_OBJECT
public:
    explicit TfrmImportOrder(QWidget* parent = nullptr);

    QComboBox* edsearchcontent = nullptr;

    void FormShow() override;
    void SetupOrderLineGrid() { SetupLineGrid(); }
    void QueryOpenOrderLines() { QueryLines(); }

protected:
    std::shared_ptr<const orderimport::PagedPickerRows> listRows() override;
    QStringList customersOf(const QList<qint64>& interIds) override;
};
