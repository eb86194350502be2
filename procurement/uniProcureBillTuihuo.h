#pragma once
// "采购退货单": the purchase return editor, kind 114 of the bill-editor
// framework (cqcgbill ftype 2, layout "cqcgbill", permissions 1203xx): the
// purchase stock-in editor with its figures stored negative and shown
// positive, material stock-out rows (CTHAUTO) and no payment panel.

#include "ProcureBillEditor.h"

class TfrmProcureBillTuihuo : public ProcureBillEditor {
    Q_OBJECT
public:
    // interId 0: a new return; otherwise the stored return of that id.
    explicit TfrmProcureBillTuihuo(QWidget* parent = nullptr, qint64 interId = 0);
};
