#pragma once
// "物料分类": adds a sub-class of products under a chosen top class, or renames
// one and may file it under another top class. The opener tests the
// permission, reads l_IFOK and writes the log.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTreeWidget;

class TfrmAddModel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddModel(QWidget* parent = nullptr);

    bool l_IFOK = false;
    bool l_IFNEW = true;
    QString l_ClassID;  // the sub-class being edited
    QString l_Name;     // its current name
    QString l_ParentID; // its current top class, chosen in the tree at show

    QLineEdit* edModel;
    QTreeWidget* tvproduct; // the top classes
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
