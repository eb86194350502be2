#pragma once
// "更改资料分类": puts one partner record into another class.

#include "ConfirmDialog.h"

class QLabel;
class QTreeWidget;

class TfrmChangeCustomerClass : public ConfirmDialog {
    Q_OBJECT
public:
    explicit TfrmChangeCustomerClass(QWidget* parent = nullptr);

    QString l_ItemID; // the record's FItemID

    QLabel* lbName;
    QTreeWidget* tvclass;

    void FormShow() override;
    void btnYESClick() override;
};
