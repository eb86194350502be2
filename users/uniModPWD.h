#pragma once
// "更改密码": the logged-in user changes his own password.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmModPWD : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModPWD(QWidget* parent = nullptr);

    QLineEdit* edusername;
    QLineEdit* foldpw;
    QLineEdit* edpw1;
    QLineEdit* edpw2;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void btnYESClick();
};
