#pragma once
// "物料分类": adds a sub-class of products under a chosen top class, or renames
// one and may file it under another top class. The opener tests the
// permission, reads l_IFOK and writes the log.

#include "ConfirmDialog.h"

class QLineEdit;
class QTreeWidget;

class TfrmAddModel : public ConfirmDialog {
    Q_OBJECT
public:
    explicit TfrmAddModel(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString l_ClassID;  // the sub-class being edited
    QString l_Name;     // its current name
    QString l_ParentID; // its current top class, chosen in the tree at show

    QLineEdit* edModel;
    QTreeWidget* tvproduct; // the top classes

    void FormShow() override;
    void btnYESClick() override;
};
