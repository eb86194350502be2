#pragma once
// "新增用户" / "编辑用户": one account's code, name, type, validity and
// description; the password only when the user is new.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmUserEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserEdit(QWidget* parent = nullptr);

    QString l_UserID = QStringLiteral("0"); // "0": a new user

    QLineEdit* edusercode;
    QLineEdit* edusername;
    QComboBox* cbtype;
    QCheckBox* cbvalid;
    QLineEdit* eddescription;
    QLineEdit* edpw1;
    QLineEdit* edpw2;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
