#pragma once
// "允许查看该目录的用户": the viewer list of one document class. An empty list
// lets every user view the class; administrators view every class anyway.

#include <QDialog>

class QPushButton;
class StringGrid;

class TfrmUserPermissionDOC : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserPermissionDOC(QWidget* parent = nullptr);

    qint32 l_ClassID = 0;
    bool l_IFOK = false;

    StringGrid* NONPRICEGRID;    // every non-administrator user
    StringGrid* ALLEMPLOYEEGRID; // the users allowed to view the class
    QPushButton* btnYES;
    QPushButton* btnNO;

    void FormShow();
    void NONPRICEGRIDDblClick(int row);
    void ALLEMPLOYEEGRIDDblClick(int row);
    void btnYESClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
