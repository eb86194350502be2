#pragma once
// "物料大类": adds a top class of products or renames one. The opener tests
// the permission, reads l_IFOK and writes the log.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TfrmAddClass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddClass(QWidget* parent = nullptr);

    bool l_IFOK = false;
    bool l_IFNEW = true;
    QString l_ClassID; // the class being edited
    QString l_Name;    // its current name

    QLineEdit* edClass;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void FormShow();
    void btnYESClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
