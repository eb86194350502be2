#pragma once
// "公司文档大类": new or renamed top class of the document store.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmAddDOCClass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddDOCClass(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString l_ClassID;
    QString l_Name;
    bool l_IFOK = false;

    QLineEdit* edClass;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
