#pragma once
// "更改资料分类": files one product in another class (any class, a top class
// too). The opener tests the permission, reads l_IFOK and writes the log.

#include "ConfirmDialog.h"

class QLabel;
class QTreeWidget;

class TfrmChangeProductClass : public ConfirmDialog {
    Q_OBJECT
public:
    explicit TfrmChangeProductClass(QWidget* parent = nullptr);

    QString l_ItemID; // FModelID of the product to move

    QLabel* lbName;
    QTreeWidget* tvproduct; // every class

    void FormShow() override;
    void btnYESClick() override;
};
