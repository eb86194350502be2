#pragma once
// "商户分类": name of a new or an existing partner class.

#include "ClassNameDialog.h"

class TfrmAddCustomerClass : public ClassNameDialog {
    Q_OBJECT
public:
    explicit TfrmAddCustomerClass(QWidget* parent = nullptr)
        : ClassNameDialog(flatclasses::Table::Customer, QStringLiteral("商户分类"), parent)
    {
    }
};
