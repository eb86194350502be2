#pragma once
// "更改资料分类": puts one partner record into another class.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

class TfrmChangeCustomerClass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangeCustomerClass(QWidget* parent = nullptr);

    QString l_ItemID;    // the record's FItemID
    bool l_IFOK = false; // true after the move

    QLabel* lbName;
    QTreeWidget* tvclass;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};
