#pragma once
// The class dialog of the partner and contact browsers: one box for the
// class name, "确定" saves, "取消" closes. The two dialogs differ only in
// their table and caption.

#include "ConfirmDialog.h"
#include "FlatClasses.h"

class QLineEdit;

class ClassNameDialog : public ConfirmDialog {
    Q_OBJECT
public:
    ClassNameDialog(flatclasses::Table table, const QString& caption, QWidget* parent);

    bool l_IFNEW = true; // a new class, or the name of class l_ClassID
    QString l_ClassID;
    QString l_Name; // its current name

    QLineEdit* edClass;

    void FormShow() override;
    void btnYESClick() override;

private:
    flatclasses::Table m_table;
    QString m_caption;
};
