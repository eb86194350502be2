#pragma once
// "公告": the editor of one announcement, its title, text, validity and the
// users it is for (nobody ticked: every user).

#include <QDialog>
#include <QString>

class CheckListEdit;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmggADD : public QDialog {
    Q_OBJECT
public:
    explicit TfrmggADD(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString l_ItemID = QStringLiteral("0");
    bool l_IFOK = false;

    QLineEdit* edCaption;
    QPlainTextEdit* edcontent;
    CheckListEdit* edusers;
    QCheckBox* edvalid;
    QDateEdit* edbegdate;
    QDateEdit* edenddate;
    QLineEdit* edfilename;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
