#pragma once
// "物料大类": adds a top class of products or renames one. The opener tests
// the permission, reads l_IFOK and writes the log.

#include "ConfirmDialog.h"

class QLineEdit;

class TfrmAddClass : public ConfirmDialog {
    Q_OBJECT
public:
    explicit TfrmAddClass(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString l_ClassID; // the class being edited
    QString l_Name;    // its current name

    QLineEdit* edClass;

    void FormShow() override;
    void btnYESClick() override;
};
