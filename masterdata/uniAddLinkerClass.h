#pragma once
// "联系人分类": name of a new or an existing contact class.

#include "ClassNameDialog.h"

class TfrmAddLinkerClass : public ClassNameDialog {
    Q_OBJECT
public:
    explicit TfrmAddLinkerClass(QWidget* parent = nullptr)
        : ClassNameDialog(flatclasses::Table::Linker, QStringLiteral("联系人分类"), parent)
    {
    }
};
