#pragma once
// "用户权限管理": the accounts that may log in. Administrators add, edit and
// delete users, clear a password, switch users valid or invalid, export the
// list, and open the permission windows of an ordinary user.

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class StringGrid;

class TfrmUser : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUser(QWidget* parent = nullptr);

    QLabel* lbTitle;
    QPushButton* snnew;
    QPushButton* sbdelete;
    QPushButton* sbexcel;
    QPushButton* sbexit;
    QMenuBar* menu;
    QAction* N4;
    QAction* N6;
    QAction* N7;
    QAction* N9;
    QAction* nfenpeiper;
    QAction* ncopyper;
    QAction* nmodiusername;
    StringGrid* advgrid;

    void LoadUsers();
    void snnewClick();
    void sbdeleteClick();
    void sbexcelClick();
    void N4Click();
    void N6Click();
    void N7Click();
    void nfenpeiperClick();
    void ncopyperClick();
    void nmodiusernameClick();

    // The current row's user id and name; empty on the header row or an
    // empty row.
    QString currentId() const;
    QString currentName() const;

private:
    void setValid(bool valid);
    void guarded(void (TfrmUser::*handler)());
};
