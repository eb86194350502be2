/*
 * The public l_ fields carry data both ways: the caller fills them before the dialog is shown, and
 * once l_IFOK is true l_ClassID and l_ParentID hold the saved ids.
 */
#pragma once
// "公司文档分类": new or edited sub-class, filed under a chosen top class.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

class TfrmAddDOCClass2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddDOCClass2(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    QString l_ClassID;
    QString l_ParentID;
    QString l_Name;
    bool l_IFOK = false;

    QLineEdit* edModel;
    QTreeWidget* tvproduct;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
