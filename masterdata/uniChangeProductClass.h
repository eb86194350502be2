#pragma once
// "更改资料分类": files one product in another class (any class, a top class
// too). The opener tests the permission, reads l_IFOK and writes the log.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

class TfrmChangeProductClass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangeProductClass(QWidget* parent = nullptr);

    bool l_IFOK = false;
    QString l_ItemID; // FModelID of the product to move

    QLabel* lbName;
    QTreeWidget* tvproduct; // every class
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
