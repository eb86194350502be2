#pragma once
// The class dialog of the partner and contact browsers: one box for the
// class name, "确定" saves, "取消" closes. The two dialogs differ only in
// their table and caption.

#include "FlatClasses.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class ClassNameDialog : public QDialog {
    Q_OBJECT
public:
    ClassNameDialog(flatclasses::Table table, const QString& caption, QWidget* parent);

    bool l_IFNEW = true;  // a new class, or the name of class l_ClassID
    QString l_ClassID;
    QString l_Name;       // its current name
    bool l_IFOK = false;  // true after a save

    QLineEdit* edClass;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    flatclasses::Table m_table;
    QString m_caption;
    bool m_shown = false;
};
